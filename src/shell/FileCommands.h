#pragma once
// New, Open, Save (menu and toolbar), Save As and Exit, the save question
// shared by Exit and the closing of the window.
#include <QString>

class EditCommands;
class FrameContext;
class TfrmMain;

class FileCommands {
public:
    enum class QuestionResult { GoOn, Stay };
    enum class SaveOutcome {
        SavedToFile,      // written to the document's own file
        SavedToNewFile,   // written to a path chosen in the save dialog
        Cancelled,        // the save dialog was cancelled
        OverwriteRefused, // No to the overwrite question
    };

    // Installs the nine items; both Save items start disabled.
    FileCommands(TfrmMain& frame, FrameContext& ctx, EditCommands& edit);

    void NewDocument();
    void OpenDocument();
    // Files dropped on the window: each opens as Open opens a page, in a
    // window of its own.
    void OpenDropped(const QStringList& paths);
    void SaveMenu();    // TBXItem27Click
    void SaveToolbar(); // TBXItem9Click
    void SaveAs();      // TBXItem126Click
    void ExitCommand(); // TBXItem34Click, TBXItem6Click

    // Asks before unsaved changes are lost: GoOn when the window may close.
    QuestionResult saveQuestion();

    // The one save routine: to the document's file, or through the save
    // dialog when it has none or when askForPath is set.
    SaveOutcome save(bool askForPath);

    // The file-type filter of the open and save dialogs.
    static QString dialogFilter();

private:
    // Writes the text. Asks first when another program changed the file
    // since it was loaded or saved; a character outside code page 1251 asks
    // whether to save as UTF-8, as 1251 with character references, or not.
    // A No or Cancel ends the command as a failed save does.
    void writeTo(const QString& path);
    void afterDialogSave();

    TfrmMain& frame_;
    FrameContext& ctx_;
    EditCommands& edit_;
    // The folder of the last page opened or saved through a dialog here.
    QString lastFolder_;
};
