/*
 * Turns each activation of the main window into a comparison of the document's file stamp on disk
 * with the one the editor holds for that path. The answer from change_ decides between doing
 * nothing, reporting the loss of the file, and asking whether to load it again. Loading runs
 * through the frame's run and then brings the document's format, modified mark and caret panel in
 * line with the editor.
 */
#include "shell/ReloadOnChange.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include "platform/editor/TSynEdit.h"
#include "shell/FrameContext.h"
#include "shell/PageRecovery.h"
#include "shell/StatusTexts.h"

using namespace pw;

namespace {
const QString kChanged = QStringLiteral("Файл \"%1\" изменён другой программой. Загрузить его заново?");
const QString kEditsLost = QStringLiteral("\n\nИзменения, сделанные в редакторе и не сохранённые, будут потеряны.");
const QString kMissing = QStringLiteral("Файл \"%1\" удалён или перемещён другой программой. "
                                        "Текст остаётся в редакторе; сохраните его, чтобы не потерять.");
} // namespace

ReloadOnChange::ReloadOnChange(FrameContext& ctx) : QObject(&ctx.window), ctx_(ctx)
{
    setObjectName(QStringLiteral("ReloadOnChange"));
    ctx.window.installEventFilter(this);
}

bool ReloadOnChange::eventFilter(QObject* watched, QEvent* event)
{
    // The zero timer lets the activation finish before a dialog can open; the event itself still
    // goes on to the window.
    if (watched == &ctx_.window && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { check(); });
    return QObject::eventFilter(watched, event);
}

void ReloadOnChange::check()
{
    DocumentModel& doc = ctx_.document;
    // A dialog of the program (or a menu) is open: asked once it is closed,
    // when the window is active again.
    if (asking_ || !doc.hasFile() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    const QString path = doc.path();
    const QString shown = QDir::toNativeSeparators(path);
    switch (change_.next(ctx_.editor.knownStamp(path), FileStamp::of(path))) {
    case DiskChange::Action::None:
        return;
    case DiskChange::Action::ReportMissing:
        doc.markModified();
        ctx_.services.dialogs->error(kMissing.arg(shown));
        return;
    case DiskChange::Action::AskReload:
        break;
    }
    // Held through the question and the loading: closing a dialog activates the window again, and
    // that check must return at once. The old value comes back on an exception too.
    const QScopedValueRollback<bool> busy(asking_, true);
    const bool modified = doc.modified();
    const Dialogs::Answer a = ctx_.services.dialogs->question(
        pw::kAppTitle, kChanged.arg(shown) + (modified ? kEditsLost : QString()),
        modified ? Dialogs::Buttons::YesNoDefaultNo : Dialogs::Buttons::YesNo);
    if (a == Dialogs::Answer::Yes)
        ctx_.run([&] { reload(path); });
}

void ReloadOnChange::reload(const QString& path)
{
    TSynEdit& ed = ctx_.editor;
    // Read before the load replaces the text, and put back after it.
    const int line = ed.caretY();
    const int top = ed.firstVisibleLine();
    // The other program may be a copy of this one killed during its save.
    offerInterruptedSave(path, *ctx_.services.dialogs);
    ed.loadFromFile(path);
    ctx_.document.setFormat(ed.encoding(), ed.lineBreak());
    ctx_.document.clearModified();
    ed.setCaretY(line);
    ed.setFirstVisibleLine(top);
    ctx_.refreshCaretPanel();
}

void pw::installReloadOnChange(FrameContext& ctx)
{
    // The window is the parent and deletes it.
    new ReloadOnChange(ctx);
}
