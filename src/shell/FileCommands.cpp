#include "shell/FileCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "platform/core/PwError.h"
#include "platform/editor/TSynEdit.h"
#include "shell/EditCommands.h"
#include "shell/FrameContext.h"
#include "shell/uMain.h"

using namespace items;

namespace {
const QString kFileCaption = QStringLiteral("Сохранение файла");
const QString kOverwrite = QStringLiteral("Файл с таким именем существует. Перезаписать?");
const QString kSaveChanges = QStringLiteral("Файл был изменен. Сохранить?");
} // namespace

FileCommands::FileCommands(TfrmMain& frame, FrameContext& ctx, EditCommands& edit)
    : frame_(frame), ctx_(ctx), edit_(edit)
{
    ActionRegistry& a = ctx_.actions;
    a.on(TBXItem14, [this] { NewDocument(); });
    a.on(New, [this] { NewDocument(); });
    a.on(TBXItem24, [this] { OpenDocument(); });
    a.on(TBXItem5, [this] { OpenDocument(); });
    a.on(TBXItem27, [this] { SaveMenu(); });
    a.on(TBXItem9, [this] { SaveToolbar(); });
    a.on(TBXItem126, [this] { SaveAs(); });
    a.on(TBXItem34, [this] { ExitCommand(); });
    a.on(TBXItem6, [this] { ExitCommand(); });
    a[TBXItem27].setEnabled(false);
    a[TBXItem9].setEnabled(false);
}

QString FileCommands::dialogFilter()
{
    return QStringLiteral("HTML-файлы (*.htm, *.html, *.phtml, *.shtml) (*.htm *.html *.phtml *.shtml);;"
                          "Все файлы (*.*) (*);;"
                          "PHP-файлы (*.php) (*.php);;"
                          "Perl-скрипты (*.pl) (*.pl);;"
                          "XML-файлы (*.xml) (*.xml)");
}

void FileCommands::NewDocument()
{
    ctx_.services.launcher->startDetached(QCoreApplication::applicationFilePath(),
                                          {QStringLiteral("1"), QStringLiteral("1")});
}

void FileCommands::OpenDocument()
{
    const QString path = ctx_.services.dialogs->openFile(QStringLiteral("Открыть HTML-документ"), dialogFilter(),
                                                         QDir::currentPath());
    if (path.isEmpty())
        return;
    ctx_.services.launcher->startDetached(QCoreApplication::applicationFilePath(), {path, QStringLiteral("1")});
}

void FileCommands::writeTo(const QString& path)
{
    TSynEdit& editor = ctx_.editor;
    try {
        editor.saveToFile(path, true);
    } catch (const UnmappableCharError& e) {
        const UnmappableChar& u = e.where();
        const QString question =
            QStringLiteral("В документе есть символы, которых нет в кодировке Windows-1251 "
                           "(первый: «%1», строка %2, столбец %3). Сохранить файл в кодировке UTF-8?")
                .arg(QString::fromUcs4(&u.codePoint, 1))
                .arg(u.line)
                .arg(u.column);
        if (ctx_.services.dialogs->question(kFileCaption, question, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
            throw PwError(QStringLiteral("Файл \"%1\" не сохранен.").arg(QDir::toNativeSeparators(path)));
        const TextEncoding old = editor.encoding();
        auto restore = qScopeGuard([&] { editor.setEncoding(old); });
        editor.setEncoding(TextEncoding::Utf8);
        editor.saveToFile(path, true);
        restore.dismiss();
    }
    ctx_.document.setFormat(editor.encoding(), editor.lineBreak());
}

FileCommands::SaveOutcome FileCommands::save(bool askForPath)
{
    DocumentModel& doc = ctx_.document;
    if (!askForPath && doc.hasFile()) {
        writeTo(doc.path());
        doc.clearModified();
        return SaveOutcome::SavedToFile;
    }
    Dialogs& dialogs = *ctx_.services.dialogs;
    const QString path = dialogs.saveFile(QStringLiteral("Сохранить HTML-документ"), dialogFilter(),
                                          QDir::currentPath(), QStringLiteral("htm"));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    if (QFileInfo::exists(path)
        && dialogs.question(kFileCaption, kOverwrite, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return SaveOutcome::OverwriteRefused;
    writeTo(path);
    doc.setFile(path);
    doc.clearModified();
    return SaveOutcome::SavedToNewFile;
}

void FileCommands::afterDialogSave()
{
    frame_.setTitleForFile();
    ctx_.actions[TBXItem9].setEnabled(false);
    ctx_.actions[TBXItem27].setEnabled(false);
    edit_.syncUndoRedoItems();
}

void FileCommands::SaveMenu()
{
    if (save(false) == SaveOutcome::SavedToNewFile)
        afterDialogSave();
}

void FileCommands::SaveToolbar()
{
    switch (save(false)) {
    case SaveOutcome::SavedToFile:
        ctx_.actions[TBXItem9].setEnabled(false);
        break;
    case SaveOutcome::SavedToNewFile:
        afterDialogSave();
        break;
    case SaveOutcome::Cancelled:
    case SaveOutcome::OverwriteRefused:
        break;
    }
}

void FileCommands::SaveAs()
{
    if (save(true) == SaveOutcome::SavedToNewFile)
        afterDialogSave();
}

FileCommands::QuestionResult FileCommands::saveQuestion()
{
    for (;;) {
        if (!ctx_.document.modified())
            return QuestionResult::GoOn;
        const Dialogs::Answer a =
            ctx_.services.dialogs->question(kFileCaption, kSaveChanges, Dialogs::Buttons::YesNoCancel);
        if (a == Dialogs::Answer::Cancel)
            return QuestionResult::Stay;
        if (a == Dialogs::Answer::No)
            return QuestionResult::GoOn;
        // A save through the dialog here leaves the title as it is; a
        // cancelled dialog saves nothing and still lets the window close.
        if (save(false) == SaveOutcome::OverwriteRefused)
            continue;
        ctx_.document.clearModified();
        return QuestionResult::GoOn;
    }
}

void FileCommands::ExitCommand()
{
    if (saveQuestion() == QuestionResult::Stay)
        return;
    ctx_.document.clearModified();
    frame_.close();
}
