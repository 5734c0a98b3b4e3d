#include "shell/FileCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/core/CharsetDeclaration.h"
#include "platform/core/FileWrite.h"
#include "platform/core/PwError.h"
#include "platform/editor/TSynEdit.h"
#include "shell/CommandLine.h"
#include "shell/EditCommands.h"
#include "shell/FrameContext.h"
#include "shell/uMain.h"

using namespace pw;

using namespace items;

namespace {
const QString kFileCaption = QStringLiteral("Сохранение файла");
const QString kOverwrite = QStringLiteral("Файл с таким именем существует. Перезаписать?");
const QString kSaveChanges = QStringLiteral("Файл был изменен. Сохранить?");
const QString kChangedOnDisk = QStringLiteral("Файл \"%1\" изменён другой программой после открытия. Перезаписать его?");

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Ends a save that the user declined, as a failed save ends.
PwError notSaved(const QString& path)
{
    return PwError(QStringLiteral("Файл \"%1\" не сохранен.").arg(shownPath(path)));
}

QString unmappableQuestion(const UnmappableChar& u)
{
    return QStringLiteral("В документе есть символы, которых нет в кодировке Windows-1251 "
                          "(первый: «%1», строка %2, столбец %3). Сохранить файл в кодировке UTF-8?\n\n"
                          "Да — сохранить в UTF-8; объявление кодировки на странице тоже станет UTF-8.\n"
                          "Нет — сохранить в Windows-1251, записав такие символы числовыми ссылками "
                          "(«%1» как &#%4;): браузер покажет страницу без потерь.\n"
                          "Отмена — не сохранять.")
        .arg(QString::fromUcs4(&u.codePoint, 1))
        .arg(u.line)
        .arg(u.column)
        .arg(uint(u.codePoint));
}

// The page's own charset declaration, if it names another charset, made to
// name UTF-8, as one undoable edit, so that the bytes saved as UTF-8 and the
// declaration agree.
void declareUtf8(TSynEdit& editor)
{
    const CharsetDeclaration d = findCharsetDeclaration(editor.textBytes(0, kCharsetScanLimit));
    if (d.charset == DeclaredCharset::None || d.charset == DeclaredCharset::Utf8)
        return;
    editor.replaceRange(long(d.begin), long(d.end), QStringLiteral("utf-8"));
}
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
    // A typed name of a file that does not exist is taken too: the new
    // window reports it.
    const QString path = ctx_.services.dialogs->openFile(QStringLiteral("Открыть HTML-документ"), dialogFilter(),
                                                         QDir::currentPath(), QString(), false);
    if (path.isEmpty())
        return;
    lastFolder_ = QFileInfo(path).absolutePath();
    startPageWindow(*ctx_.services.launcher, PageArgument{path});
}

void FileCommands::OpenDropped(const QStringList& paths)
{
    for (const QString& path : paths)
        startPageWindow(*ctx_.services.launcher, PageArgument{path});
}

void FileCommands::writeTo(const QString& path)
{
    TSynEdit& editor = ctx_.editor;
    Dialogs& dialogs = *ctx_.services.dialogs;
    const auto overwriteAnyway = [&] {
        if (dialogs.question(kFileCaption, kChangedOnDisk.arg(shownPath(path)), Dialogs::Buttons::YesNo)
            != Dialogs::Answer::Yes)
            throw notSaved(path);
    };
    // Nothing is watched in the background: the time and size the file had
    // at the last load or save are compared just before writing over it,
    // and the file as it is then must still be there when the new contents
    // take its place; another copy of the program that saved it in between
    // brings the question back.
    if (editor.changedOnDisk(path))
        overwriteAnyway();
    FileStamp expected = FileStamp::of(path);
    const auto write = [&](bool refuseUnmappable) {
        for (;;) {
            try {
                editor.saveToFile(path, refuseUnmappable, expected);
                return;
            } catch (const FileChangedError&) {
                overwriteAnyway();
                expected = FileStamp::of(path);
            }
        }
    };
    try {
        write(true);
    } catch (const UnmappableCharError& e) {
        switch (dialogs.question(kFileCaption, unmappableQuestion(e.where()), Dialogs::Buttons::YesNoCancel)) {
        case Dialogs::Answer::Yes:
            // The page stays UTF-8 from now on, also if this write fails.
            declareUtf8(editor);
            editor.setEncoding(TextEncoding::Utf8);
            ctx_.document.setFormat(editor.encoding(), editor.lineBreak());
            write(true);
            break;
        case Dialogs::Answer::No:
            write(false);    // "&#N;" for each such character
            break;
        case Dialogs::Answer::Cancel:
        case Dialogs::Answer::Ok:
            throw notSaved(path);
        }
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
    // An untitled page starts where the author last opened or saved a page,
    // not in whatever folder the program was started from.
    const QString folder = doc.hasFile() ? QDir::currentPath() : lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
    const QString path = dialogs.saveFile(QStringLiteral("Сохранить HTML-документ"), dialogFilter(), folder,
                                          QStringLiteral("htm"));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    if (QFileInfo::exists(path)
        && dialogs.question(kFileCaption, kOverwrite, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return SaveOutcome::OverwriteRefused;
    writeTo(path);
    lastFolder_ = QFileInfo(path).absolutePath();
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
