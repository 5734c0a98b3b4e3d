#pragma once
// Fakes of the platform services: they record calls and play back scripted
// answers, so windows can be driven without real dialogs or processes. A
// dialog that asks something (a question, a file dialog, an input box) must
// have its answer scripted: an unscripted one fails the test, and so does a
// scripted answer that was never asked for.
#include <gtest/gtest.h>

#include "FakeBeep.h"
#include "FakeRegistry.h"
#include "FakeToolServices.h"

#include "platform/services/Services.h"
#include "FakeGraphicsDialogs.h"
#include "FakePrinter.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMimeData>
#include <QPair>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Also the clipboard page's watch: each committed session and each
// setText() is a change.
class FakeClipboard : public pw::Clipboard, public pw::ClipboardWatch {
public:
    // Name of the step that fails next ("open", "empty", "html", "markup", "plain", "close"), or empty.
    QString failAt;
    QString selection;   // the primary selection
    // What lastError() gives after the step named in failAt has failed; errorText() then turns 5
    // into "Fake error 5".
    int failCode = 5;
    // A failing step is listed too, and the list runs on over later sessions until a test clears
    // it.
    QStringList steps;           // steps performed in this session
    bool isOpen = false;

    QMap<QString, QByteArray> items;   // committed items: "HTML Format", "text/html", "text/plain" (UTF-8)
    QMap<QString, QByteArray> pending;

    bool open() override { return step("open", [&] { isOpen = true; pending = items; }); }
    bool empty() override { return step("empty", [&] { pending.clear(); }); }
    bool setHtmlFormat(const QByteArray& f) override { return step("html", [&] { pending["HTML Format"] = f; }); }
    bool setHtmlMarkup(const QString& m) override { return step("markup", [&] { pending["text/html"] = m.toUtf8(); }); }
    bool setPlainText(const QString& t) override { return step("plain", [&] { pending["text/plain"] = t.toUtf8(); }); }
    bool close() override
    {
        // Whatever was put stays, even when the close itself fails.
        items = pending;
        isOpen = false;
        const bool closed = step("close", [] {});
        changed();
        return closed;
    }
    int lastError() const override { return lastError_; }
    QString errorText(int code) const override { return QStringLiteral("Fake error %1").arg(code); }
    QString text() const override { return QString::fromUtf8(items.value("text/plain")); }
    void setText(const QString& t) override
    {
        items.clear();
        items["text/plain"] = t.toUtf8();
        changed();
    }
    QString selectionText() const override { return selection; }
    QStringList formats() const override { return items.keys(); }
    QByteArray data(const QString& f) const override { return items.value(f); }

    // The object belongs to the fake and is rebuilt on a call that finds items, which invalidates
    // the pointer returned before. An empty clipboard gives nullptr, not an empty object.
    const QMimeData* contents() const override
    {
        if (items.isEmpty())
            return nullptr;
        mime_ = std::make_unique<QMimeData>();
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            if (it.key() == QLatin1String("text/plain"))
                mime_->setText(QString::fromUtf8(it.value()));
            else
                mime_->setData(it.key(), it.value());
        }
        return mime_.get();
    }
    void onChange(std::function<void()> handler) override { watchers_.push_back(std::move(handler)); }

private:
    // Fails once and then disarms itself: with failAt "html", open and empty succeed, the first
    // html returns false with failCode as the last error, and a second html succeeds. Any later
    // successful step resets the error to 0, so it must be read before the next step.
    template <typename F> bool step(const char* name, F f)
    {
        steps << QString::fromLatin1(name);
        if (failAt == QLatin1String(name)) {
            failAt.clear();
            lastError_ = failCode;
            return false;
        }
        lastError_ = 0;
        f();
        return true;
    }
    // Handlers run in the order of registration, inside the call that made the change.
    void changed()
    {
        for (size_t i = 0; i < watchers_.size(); ++i)
            watchers_[i]();
    }
    int lastError_ = 0;
    // Mutable because contents() is const yet has to keep the object alive for its caller.
    mutable std::unique_ptr<QMimeData> mime_;
    std::vector<std::function<void()>> watchers_;
};

class FakeLauncher : public pw::Launcher {
public:
    struct Call { QString program; QStringList args; };
    QList<Call> detached;
    QList<Call> waited;
    // Affects runAndWait() only; startDetached() has no result to report a failure with.
    bool canStart = true;
    // Runs in place of the child of runAndWait (e.g. writes a report).
    std::function<void(const QStringList&)> child;
    // How often runAndWait() calls its between callback before the child runs; the callback stands
    // for the waiting, and no real time passes.
    int slicesToWait = 0;

    void startDetached(const QString& p, const QStringList& a) override { detached.append({p, a}); }
    // The call is logged even when canStart is false; then neither between nor child runs. The
    // unnamed int is ignored.
    bool runAndWait(const QString& p, const QStringList& a, int, const std::function<void()>& between) override
    {
        waited.append({p, a});
        if (!canStart)
            return false;
        for (int i = 0; i < slicesToWait; ++i)
            if (between)
                between();
        // Runs after the last slice, so what the child writes is not there yet while between is
        // called.
        if (child)
            child(a);
        return true;
    }
};

class FakeShell : public pw::Shell {
public:
    QStringList opened;
    void openDefault(const QString& t) override { opened << t; }
};

class FakeDialogs : public pw::Dialogs {
public:
    struct Question { QString caption, text; Buttons buttons; };
    // Paths the file dialogs return; an empty path is a cancelled dialog.
    std::deque<QString> openAnswers, saveAnswers;
    // Texts the input box returns; nullopt is a cancelled box (it returns the initial text).
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<Answer> questionAnswers;
    // Runs while a question is open, as what happens meanwhile.
    std::function<void(const Question&)> whileAsking;
    QList<Question> questions;
    QStringList errors;
    QStringList openTitles, saveTitles, openFilters, saveFilters, saveDirs, saveSuffixes;
    QStringList openSuffixes;
    QList<bool> openExistingOnly;

    // Non-fatal checks, so one leftover queue does not hide the others.
    ~FakeDialogs() override
    {
        EXPECT_TRUE(openAnswers.empty()) << openAnswers.size() << " open dialog answer(s) never asked for";
        EXPECT_TRUE(saveAnswers.empty()) << saveAnswers.size() << " save dialog answer(s) never asked for";
        EXPECT_TRUE(inputAnswers.empty()) << inputAnswers.size() << " input box answer(s) never asked for";
        EXPECT_TRUE(questionAnswers.empty()) << questionAnswers.size() << " question answer(s) never asked for";
    }

    QString openFile(const QString& title, const QString& filter, const QString&, const QString& suffix,
                     bool existingOnly = true) override
    {
        openSuffixes << suffix;
        openExistingOnly << existingOnly;
        openTitles << title;
        openFilters << filter;
        return next(openAnswers, "open dialog", title);
    }
    QString saveFile(const QString& title, const QString& filter, const QString& dir, const QString& suffix) override
    {
        saveTitles << title;
        saveFilters << filter;
        saveDirs << dir;
        saveSuffixes << suffix;
        return next(saveAnswers, "save dialog", title);
    }
    Answer question(const QString& caption, const QString& text, Buttons b) override
    {
        questions.append({caption, text, b});
        if (whileAsking)
            whileAsking(questions.last());
        if (questionAnswers.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
            return Answer::Cancel;
        }
        Answer a = questionAnswers.front();
        questionAnswers.pop_front();
        return a;
    }
    void error(const QString& text) override { errors << text; }
    QString inputBox(const QString& caption, const QString&, const QString& initial) override
    {
        if (inputAnswers.empty()) {
            ADD_FAILURE() << "unscripted input box: " << caption.toStdString();
            return initial;
        }
        const std::optional<QString> a = inputAnswers.front();
        inputAnswers.pop_front();
        return a ? *a : initial;
    }

private:
    // An unscripted dialog gives the same empty path as a cancelled one, so the caller follows its
    // cancel path after the failure is recorded.
    static QString next(std::deque<QString>& q, const char* what, const QString& title)
    {
        if (q.empty()) {
            ADD_FAILURE() << "unscripted " << what << ": " << title.toStdString();
            return QString();
        }
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

class FakeClock : public pw::Clock {
public:
    // Stands still until a test assigns t. Month, day, hour, minute and second all have one digit,
    // so missing zero padding shows in formatted output.
    QDateTime t = QDateTime(QDate(2006, 3, 5), QTime(9, 5, 3));
    QDateTime now() const override { return t; }
};

struct FakeServices {
    FakeClipboard clipboard;
    FakeLauncher launcher;
    FakeShell shell;
    FakeDialogs dialogs;
    FakeClock clock;
    FakePrinter printer;
    FakeBeep beep;
    FakeGraphicsDialogs graphics;
    FakeSystemInfo systemInfo;
    FakeScreenCapture screenCapture;
    FakeProgramStarter programStarter;
    FakeRegistry registry;
    // The result points into this object, which must outlive the code using it and must not be
    // moved or copied in its place.
    pw::Services services()
    {
        pw::Services s;
        s.clipboard = &clipboard;
        s.launcher = &launcher;
        s.shell = &shell;
        s.dialogs = &dialogs;
        s.clock = &clock;
        s.printer = &printer;
        s.beep = &beep;
        s.graphics = &graphics;
        s.systemInfo = &systemInfo;
        s.screenCapture = &screenCapture;
        s.programStarter = &programStarter;
        // The same object as s.clipboard, so a session committed there notifies the handlers
        // registered here.
        s.clipboardWatch = &clipboard;
        s.registry = &registry;
        return s;
    }
};
