#pragma once
// The preview file temp.htm in the program directory: the editor's whole
// text, written through the cheap scratch write (private, in place, no flush
// to the disk).
//
// After a change of the text, a page below kDeferFrom bytes is written at
// once, as part of the change event. A larger page is written when typing
// pauses (kPauseMs without a change), so that a keystroke costs no rewrite
// of megabytes. A failure of these writes is reported once, when it first
// happens; the ones after it stay quiet until a write succeeds again, so
// that a full disk does not raise a box at every keystroke. Whenever the
// program shows the file, hands it to another program or closes, write() or
// flush() brings it up to date first.
#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class TSynEdit;

namespace pw {

class PreviewFile : public QObject {
    Q_OBJECT
public:
    static constexpr long kDeferFrom = 2 * 1024 * 1024;
    static constexpr int kPauseMs = 300;

    // run: the window's error path, for the write that runs on its own.
    PreviewFile(TSynEdit& editor, std::function<void(const std::function<void()>&)> run, QObject* parent);

    static QString path();

    // The text changed. Throws PwError when a write at once fails and no
    // failure has been reported since the last write that succeeded.
    void textChanged();
    // Writes the file now. Throws PwError naming the file at every failure.
    void write();
    // Writes the file now if a change has not reached it yet; a failure is
    // thrown as by textChanged().
    void flush();
    bool pending() const { return pending_; }

private:
    void writeReportingOnce();

    TSynEdit& editor_;
    std::function<void(const std::function<void()>&)> run_;
    QTimer* pause_ = nullptr;
    bool pending_ = false;
    bool failureReported_ = false;   // since the last write that succeeded
};

} // namespace pw
