#pragma once
// Fakes of the tools' platform services: system information, screen
// capture, program start and the clipboard watch. A capture or start
// nobody scripted fails the test, and so does a scripted one never asked for.
#include "platform/services/ClipboardWatch.h"
#include "platform/services/ProgramStarter.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/SystemInfo.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FakeSystemInfo : public pw::SystemInfo {
public:
    QString name = QStringLiteral("Linux");
    QString release = QStringLiteral("6.1.0-18-amd64");
    QString version = QStringLiteral("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)");
    QByteArray osReleaseFile = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n";
    quint64 memory = 536870912;
    QString separator = QStringLiteral(",");

    QString kernelName() const override { return name; }
    QString kernelRelease() const override { return release; }
    QString kernelVersion() const override { return version; }
    QByteArray osRelease() const override { return osReleaseFile; }
    quint64 totalPhysicalMemory() const override { return memory; }
    QString thousandsSeparator() const override { return separator; }
};

class FakeScreenCapture : public pw::ScreenCapture {
public:
    // One answer per expected capture; an empty one is a screen that
    // cannot be read.
    std::deque<QByteArray> captures;
    int calls = 0;

    ~FakeScreenCapture() override
    {
        EXPECT_TRUE(captures.empty()) << captures.size() << " screen capture(s) never asked for";
    }

    QByteArray primaryScreenBmp() override
    {
        ++calls;
        if (captures.empty()) {
            ADD_FAILURE() << "unexpected screen capture";
            return QByteArray();
        }
        QByteArray b = captures.front();
        captures.pop_front();
        return b;
    }
};

class FakeProgramStarter : public pw::ProgramStarter {
public:
    struct Answer {
        bool started = true;
        QString why;
    };
    // One answer per expected start.
    std::deque<Answer> answers;
    QStringList started;  // every program asked for, in order

    ~FakeProgramStarter() override
    {
        EXPECT_TRUE(answers.empty()) << answers.size() << " program start(s) never asked for";
    }

    bool start(const QString& program, QString* why) override
    {
        started << program;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected start of " << program.toStdString();
            return false;
        }
        const Answer a = answers.front();
        answers.pop_front();
        if (!a.started && why)
            *why = a.why;
        return a.started;
    }
};

class FakeClipboardWatch : public pw::ClipboardWatch {
public:
    const QMimeData* contents() const override { return data_.get(); }
    void onChange(std::function<void()> changed) override { handlers_.push_back(std::move(changed)); }

    // New contents (nullptr: the clipboard emptied), then the notice.
    void set(QMimeData* data)
    {
        data_.reset(data);
        notify();
    }
    void setText(const QString& text)
    {
        auto* d = new QMimeData;
        d->setText(text);
        set(d);
    }
    void setFormat(const QString& format, const QByteArray& bytes)
    {
        auto* d = new QMimeData;
        d->setData(format, bytes);
        set(d);
    }
    void notify()
    {
        for (size_t i = 0; i < handlers_.size(); ++i)
            handlers_[i]();
    }
    size_t watchers() const { return handlers_.size(); }

private:
    std::unique_ptr<QMimeData> data_;
    std::vector<std::function<void()>> handlers_;
};
