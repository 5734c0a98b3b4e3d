/*
 * Carries out the insert commands and the page templates of the main window. installInserts() ties
 * item names to one shared runner, and a triggered action looks its name up in the command tables,
 * builds the text and hands it to one of the editor writes. Texts either travel over the clipboard
 * and are pasted, or are written directly into the line list. Templates take a separate path that
 * replaces the whole document.
 */
#include "authoring/InsertRunner.h"

#include <QAction>
#include <QDir>

#include "authoring/EditorWrites.h"
#include "authoring/InsertCommands.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "shell/FrameContext.h"

namespace pw {

using namespace pw;

// The main window is the parent and deletes the runner; the installed actions hold a bare pointer
// to it.
InsertRunner::InsertRunner(FrameContext& ctx) : QObject(&ctx.window), ctx_(ctx)
{
    setObjectName(QStringLiteral("InsertRunner"));
}

// itemName must name a row of templateSnippets(); runInsert() checks this before it calls.
void InsertRunner::runSnippet(const QString& itemName)
{
    const SnippetRow* r = findTemplateSnippet(itemName);
    TSynEdit& editor = ctx_.editor;
    Clipboard& clipboard = *ctx_.services.clipboard;
    // The computed kinds write their text and return here, so a row's way counts for Fixed rows
    // alone.
    switch (r->kind) {
    case SnippetKind::Fixed:
        break;
    case SnippetKind::AuthorMeta: {
        const QString t = authorMeta(ctx_.settings.userName);
        snippetTransfer(editor, clipboard, t, t);
        return;
    }
    case SnippetKind::DateMeta: {
        const QString t = dateMeta(ctx_.statusPanel(3), ctx_.statusPanel(2));
        snippetTransfer(editor, clipboard, t, t);
        return;
    }
    case SnippetKind::ScriptBlock:
        appendLines(editor, scriptBlockLines());
        // A direct write raises no change event, so the status has to be updated by hand. The
        // paste in snippetTransfer() raises one, so those branches have no such call.
        ctx_.directWriteStatusUpdate();
        return;
    case SnippetKind::SimpleList:
        InsertString(editor, simpleListText());
        ctx_.directWriteStatusUpdate();
        return;
    }
    switch (r->way) {
    case Way::ClipboardBoth:
        snippetTransfer(editor, clipboard, r->text, r->text);
        break;
    case Way::ClipboardPlain:
        // With empty HTML, clipboardPut() leaves out the text/html item, and programs that prefer
        // HTML can fall back to the plain text.
        snippetTransfer(editor, clipboard, r->text, QString());
        break;
    case Way::CaretLine:
        InsertString(editor, r->text);
        ctx_.directWriteStatusUpdate();
        break;
    case Way::EndOfText:
        appendLines(editor, r->text.split(QLatin1Char('\n')));
        ctx_.directWriteStatusUpdate();
        break;
    }
}

void InsertRunner::runInsert(const QString& itemName)
{
    if (findTemplateSnippet(itemName)) {
        runSnippet(itemName);
        return;
    }
    const InsertMenuRow* r = findInsertMenuRow(itemName);
    if (!r)
        return;
    Dialogs& dialogs = *ctx_.services.dialogs;
    const QString open = QStringLiteral("Открыть");
    QString text;
    switch (r->kind) {
    case InsertKind::Comment:
        // There is no early return as after the file dialogs: an empty answer still inserts a
        // comment, with just two blanks inside.
        text = commentText(dialogs.inputBox(kCommentBoxCaption, kCommentBoxPrompt, QString()));
        break;
    case InsertKind::FileName:
    case InsertKind::FullFileName: {
        const QString path = dialogs.openFile(open, kFileNameFilter, QString());
        if (path.isEmpty())
            return;
        // Qt paths use forward slashes. On Windows "C:/site/a.html" gives "a.html" for FileName
        // and the same path with backslashes for FullFileName.
        text = r->kind == InsertKind::FileName ? fileNameText(path) : QDir::toNativeSeparators(path);
        break;
    }
    case InsertKind::FlashMovie: {
        const QString path = dialogs.openFile(open, kFlashFilter, QString(), kFlashSuffix);
        if (path.isEmpty())
            return;
        text = flashBlock(QDir::toNativeSeparators(path), ctx_.settings.flash.codebase, ctx_.settings.flash.pluginsPage);
        break;
    }
    case InsertKind::CssLink: {
        const QString path = dialogs.openFile(open, kCssFilter, QString(), kCssSuffix);
        if (path.isEmpty())
            return;
        text = cssLink(QDir::toNativeSeparators(path));
        break;
    }
    case InsertKind::Charset:
        text = r->text;
        break;
    default:
        return;
    }
    // All texts built above go out as plain text with empty HTML; the row's way is not read here.
    snippetTransfer(ctx_.editor, *ctx_.services.clipboard, text, QString());
}

void InsertRunner::loadTemplate(const QString& fileName)
{
    // A template that cannot be read raises before anything is cleared; one
    // that is read is one undo step, so the author's page is not lost.
    ctx_.editor.loadFromFile(programFile(fileName), TSynEdit::LoadUndo::Step);
    // Has to follow the load: it copies the encoding and line break the editor has afterwards to
    // the document. If the load throws, the document keeps its old format.
    ctx_.document.setFormat(ctx_.editor.encoding(), ctx_.editor.lineBreak());
    ctx_.directWriteStatusUpdate();
}

namespace {
// The rows of "&Вставка" that write text; the others open windows.
bool writesText(InsertKind kind)
{
    // Keep this list in step with the switch in runInsert(). A kind added only there gets no
    // action, and one added only here gets an action that returns without writing.
    switch (kind) {
    case InsertKind::Comment:
    case InsertKind::FileName:
    case InsertKind::FullFileName:
    case InsertKind::FlashMovie:
    case InsertKind::CssLink:
    case InsertKind::Charset:
        return true;
    default:
        return false;
    }
}
} // namespace

void installInserts(FrameContext& ctx)
{
    auto* runner = new InsertRunner(ctx);
    auto install = [&ctx, runner](const QString& name) {
        const ItemId* id = items::byName(name);
        // The action captures the name and not the row, so the tables are searched again on each
        // trigger.
        ctx.actions.on(id ? *id : ItemId{""}, [runner, name] { runner->runInsert(name); });
    };
    for (const SnippetRow& r : templateSnippets())
        install(r.item);
    for (const InsertMenuRow& r : insertMenuRows())
        if (writesText(r.kind))
            install(r.item);

    struct Style { ItemId item; const char* file; };
    static const Style styles[] = {{items::TBXItem121, "styles/standart.jsl"}, {items::TBXItem125, "styles/prost.jsl"},
                                   {items::TBXItem124, "styles/gray.jsl"}, {items::TBXItem123, "styles/gray_table.jsl"},
                                   {items::TBXItem122, "styles/profi.jsl"}};
    for (const Style& s : styles) {
        const QString file = QString::fromLatin1(s.file);
        // The path is resolved by programFile() when the action runs, so a missing template shows
        // up then and not at installation.
        ctx.actions.on(s.item, [runner, file] { runner->loadTemplate(file); });
    }
}

} // namespace pw
