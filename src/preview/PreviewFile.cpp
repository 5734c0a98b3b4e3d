/*
 * Keeps the scratch file in step with the editor and remembers whether a change is still owed to
 * it. Each change sets pending_, and only a successful write() clears it; small texts go there
 * directly, large ones through the timer and flush(). Failures travel as exceptions, thinned out
 * by failureReported_.
 */
#include "preview/PreviewFile.h"

#include <QTimer>

#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/editor/TSynEdit.h"

#include <utility>

namespace pw {

PreviewFile::PreviewFile(TSynEdit& editor, std::function<void(const std::function<void()>&)> run, QObject* parent)
    : QObject(parent), editor_(editor), run_(std::move(run))
{
    setObjectName(QStringLiteral("PreviewFile"));
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, [this] { run_([this] { flush(); }); });
}

QString PreviewFile::path()
{
    return userFile(QStringLiteral("temp.htm"));
}

void PreviewFile::textChanged()
{
    pending_ = true;
    // The length is in bytes; a text of exactly 2097152 already waits.
    if (editor_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) < kDeferFrom) {
        pause_->stop();
        writeReportingOnce();
    } else {
        pause_->start();    // restarted by every change: waits for a pause
    }
}

void PreviewFile::write()
{
    pause_->stop();
    pending_ = true;    // until the write has succeeded
    try {
        editor_.saveToScratchFile(path());
    } catch (const PwError&) {
        failureReported_ = true;
        throw;
    }
    pending_ = false;
    failureReported_ = false;
}

void PreviewFile::writeReportingOnce()
{
    // Read before write(), which sets failureReported_ itself when it fails; read afterwards, the
    // first failure would be swallowed too.
    const bool reported = failureReported_;
    try {
        write();
    } catch (const PwError&) {
        if (!reported)
            throw;
    }
}

void PreviewFile::flush()
{
    if (pending_)
        writeReportingOnce();
}

} // namespace pw
