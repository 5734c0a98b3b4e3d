#pragma once
// The editor control: the one class through which the program uses
// QScintilla. Lines are counted from 0 in the line list and from 1 for the
// caret; caret column 1 stands before the first character of a line.
//
// Line-list writes (putLine, addLine, setLines) raise no change event, keep
// the caret and collapse the selection. Each is kept in the undo history as
// one step of its own (and empties the redo list), so that Undo takes it back
// first and then the user's earlier edits, each at its right place. Loading
// a file (loadFromFile) puts the caret at 1, 1 and empties the undo and redo
// lists, or, loading a text in place of the old one, is one such step too.
// After every line-list write or load, historyChanged() is raised.
//
// The change event (changed) is raised exactly once after every edit that
// the editor records for undo: typing, deleting, cut, paste, undo, redo,
// replacing. Each keystroke is an undo step of its own. Edits made through
// QsciScintilla's own calls outside these operations (its replace())
// raise one change event when control returns to the event loop.
// QsciScintilla's textChanged() comes with changed(); SCN_MODIFIED carries
// only the notices sent before an edit (SC_MOD_BEFOREINSERT/BEFOREDELETE).
//
// The middle button pastes the primary selection at the pointer; dropped
// text goes in at the drop point, dropped files are handed on.
//
// Ctrl+X, Ctrl+C, Ctrl+V, Shift+Del, Ctrl+Ins, Shift+Ins, Ctrl+Z and Ctrl+Y
// are left to the window's shortcuts; without one the editor runs them
// itself (through the clipboard below). Shift+Enter and F1 do nothing.

#include <QColor>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "DocumentText.h"
#include "TextSearch.h"
#include "StyleTable.h"
#include "FileWrite.h"
#include <QHash>

namespace pw { class Clipboard; }
class QMimeData;
class QPrinter;
class QTimer;
class SynLexerAdapter;
class TextSearchCache;
namespace lex { class Highlighter; }

class TSynEdit : public QsciScintilla {
    Q_OBJECT
public:
    enum StatusChange {
        scAll = 0x01,
        scCaretX = 0x02,
        scCaretY = 0x04,
        scLeftChar = 0x08,
        scTopLine = 0x10,
        scSelection = 0x20,
        scModified = 0x40,
        scInsertMode = 0x80,
    };
    Q_DECLARE_FLAGS(StatusChanges, StatusChange)

    explicit TSynEdit(QWidget* parent = nullptr);
    ~TSynEdit() override;

    // Clipboard used by cut, copy and paste (keyboard and calls alike).
    // Without one the system clipboard (QGuiApplication) is used.
    void setClipboard(pw::Clipboard* clipboard);

    // --- line list -------------------------------------------------------
    // A line break ends the line before it: "a\r\nb\r\n" holds the lines
    // "a" and "b" (the caret may still stand on the empty line after them).
    // Writes outside [0, lineCount()] throw PwError.
    int lineCount() const;                          // an empty text has 0 lines
    QString getLine(int index) const;               // "" outside the list
    void putLine(int index, const QString& text);   // index == lineCount() appends
    void addLine(const QString& text);
    void setLines(const QStringList& lines);        // replace the whole text
    QStringList lines() const;
    QString text() const;                           // whole text, lines joined by "\n"
    using QsciScintilla::text;                      // text(line), text(start, end)

    // --- files -----------------------------------------------------------
    // How a load meets the undo history.
    enum class LoadUndo {
        Empty,   // a document opened: undo and redo emptied
        Step,    // a text in place of the old one: one undo step brings the old one back
    };
    // The whole text replaced by the file's lines; caret to 1, 1. Throws
    // PwError naming the file when it cannot be read, changing nothing.
    // With LoadUndo::Empty the file becomes the one this editor last loaded
    // (its stamp below).
    void loadFromFile(const QString& path, LoadUndo undo = LoadUndo::Empty);
    // All lines written with the encoding and line-break style of the last
    // load (code page 1251 and CR LF for a new text), through the one
    // atomic write (FileWrite.h): the file keeps its owner, group, mode and
    // links, a symbolic link is written through. Throws PwError naming the
    // file and the system's reason on failure (the old file is intact, or
    // the message names the backup that holds it). With refuseUnmappable, a
    // character the encoding cannot hold throws UnmappableCharError instead
    // of being written as "&#N;". With unchangedSince, the write goes on
    // only while the file still has that stamp (or is gone), checked just
    // before the new contents take the old ones' place; otherwise it throws
    // pw::FileChangedError and the file stays as another program left it.
    void saveToFile(const QString& path, bool refuseUnmappable = false,
                    const std::optional<pw::FileStamp>& unchangedSince = std::nullopt) const;
    // The same bytes into a private scratch file (the preview file): mode
    // 0600, written in place, no flush to the disk. Throws as saveToFile.
    void saveToScratchFile(const QString& path) const;

    // The modification time and size of a file as this editor last loaded
    // or saved it (exists == false for a file it never did), so that a
    // command can ask before overwriting a file another program changed. A
    // save takes it from the file it wrote (its descriptor), so a file that
    // another copy of the program put there just after is not taken for it.
    pw::FileStamp knownStamp(const QString& path) const;
    // True when the file exists and its time or size are no longer those
    // of the last load or save through this editor.
    bool changedOnDisk(const QString& path) const;

    pw::TextEncoding encoding() const { return encoding_; }
    void setEncoding(pw::TextEncoding e) { encoding_ = e; }
    pw::LineBreak lineBreak() const { return lineBreak_; }

    // --- caret -----------------------------------------------------------
    int caretX() const;         // column, from 1
    int caretY() const;         // line, from 1
    void setCaretX(int x);      // other coordinate kept; clamped to the line
    void setCaretY(int y);      // clamped to the text

    // --- editing ---------------------------------------------------------
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();  // plain text at the caret, replacing the selection; one undo step
    // The middle button: the primary selection's text inserted at the
    // character nearest the point (viewport coordinates), as one undo step
    // and one change event; the caret ends after it. Text dropped on the
    // editor goes in the same way at the drop point. The editor's own
    // selection goes to the primary selection as the user selects.
    void pastePrimarySelection(const QPoint& at);
    // The files a drop carries (from a file manager): its addresses when
    // every one is a local file, else none.
    static QStringList droppedFiles(const QMimeData* mime);
    // The text between two positions (UTF-8 byte offsets, as textBytes
    // counts them) replaced as one undo step; raises the change event.
    void replaceRange(long from, long to, const QString& text);
    // The text's UTF-8 bytes [from, to), clamped to the text.
    QByteArray textBytes(long from, long to) const;
    bool canUndo() const;
    bool canRedo() const;
    void undoStep();
    void redoStep();
    void giveFocus();

    // Active-line colour: a colour paints the caret line's background;
    // nullopt (the initial state) removes it.
    void setActiveLineColor(std::optional<QColor> color);
    std::optional<QColor> activeLineColor() const { return activeLine_; }

    // --- highlighting ----------------------------------------------------
    // The highlighter colours at once; a disabled one shows plain text. The
    // highlighter is not owned: it must outlive its use here (set another
    // one, destroy the editor, or retire() it first; a lex::HighlighterSet
    // retires its members when destroyed). The states of large texts are
    // lexed in the background; what is shown is coloured as it is shown.
    void setHighlighter(const lex::Highlighter* h);
    const lex::Highlighter* highlighter() const { return highlighter_; }
    void enableHighlighter(bool on);         // switch of the current highlighter
    bool highlighterEnabled() const;         // its state (false without one)

    // The editor's style table: the style of every attribute of every
    // highlighter (in use or not) and every highlighter's switch.
    const lex::StyleTable& styles() const;
    void setStyles(const lex::StyleTable& styles);   // shown at once
    // The foreground of attribute `attrName` of `h` (e.g. hs.html,
    // "KeyAttri"), shown at once; false, and nothing changed, when `h` has
    // no such attribute. Reading gives nullopt for such a name.
    bool setAttributeForeground(const lex::Highlighter& h, std::string_view attrName, lex::Color colour);
    std::optional<lex::Color> attributeForeground(const lex::Highlighter& h, std::string_view attrName) const;
    void setAttributeStyle(lex::LexerId lexer, int attr, const lex::Style& style);   // shown at once
    // Applies the whole style table again and colours the text anew.
    void refreshHighlighting();

    // --- completion list -------------------------------------------------
    // Items offered by Ctrl+Space and after typing "<"; the chosen item
    // replaces the word before the caret (a word ends at a blank or at one
    // of "()[].").
    void setCompletionList(const QStringList& items);
    QStringList completionList() const { return completion_; }
    void showCompletion();

    // --- printing (TSynEditPrint.cpp) -------------------------------------
    // The whole text, whatever the selection, on `printer` (already pointed
    // at its destination) with this editor's font, tab width and
    // highlighter, as a job titled `title`. Throws PwError on failure.
    void print(const QString& title, QPrinter& printer) const;

    // --- search and replace (TextSearch.cpp) -----------------------------
    void setSearchEngine(SearchEngine engine) { searchEngine_ = engine; }
    SearchEngine searchEngine() const { return searchEngine_; }
    // Searches `search` with the options and the current engine, or replaces
    // it by `replace`. The scope is the whole text, or the selection with
    // SelectedOnly; the search starts at the caret unless EntireScope.
    // A find selects the occurrence (caret at its end, at its start when
    // backwards) and gives 1. Replace-all replaces every occurrence of the
    // scope as one undo step and one change event and gives their number;
    // Replace alone replaces the next occurrence. 0: nothing found or an
    // empty search text, and the text and the selection are left as they are.
    // Regular expressions: Perl syntax; ^ and $ match at line breaks; \w,
    // \b and letter case know Cyrillic. The replacement may use $1, \1,
    // ${1}, ${name}, $& (or $0), \n (a line break), \t, \U, \L, \u, \l, \E,
    // and \\ or \$ for the character itself. An invalid expression, or one
    // stopped by the match limit or the time budget, throws SearchError and
    // changes nothing.
    int searchReplace(const QString& search, const QString& replace, SearchOptions options);
    // Longest time one regular-expression search or replace may take.
    void setSearchTimeBudget(int ms) { searchBudgetMs_ = ms; }
    int searchTimeBudget() const { return searchBudgetMs_; }

    // Selection ends: the earlier and the later (without a selection both
    // are the caret).
    CaretPos selStart() const;
    CaretPos selEnd() const;
    void setSelStart(CaretPos p);   // collapses the selection onto p
    void setSelEnd(CaretPos p);     // selection from its start to p, caret at p
    CaretPos caretXY() const;
    void setCaretXY(CaretPos p);    // clamped to the text; no selection left

    // QsciScintilla's own copy/cut/paste slots, routed through the clipboard above.
    void cut() override;
    void copy() override;
    void paste() override;
    void undo() override;
    void redo() override;

signals:
    void changed();                          // OnChange
    // After a line-list write or a load, which raise no change event: the
    // undo and redo lists may have changed.
    void historyChanged();
    void statusChanged(TSynEdit::StatusChanges changes);   // OnStatusChange
    void clicked();                          // OnClick
    void highlighterChanged();               // setHighlighter gave another one
    // Files dropped on the editor (from a file manager), to be opened; the
    // text is not changed.
    void filesDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // A new palette (a dark desktop theme) recolours the text, the gutter,
    // the caret and the selection.
    void changeEvent(QEvent* e) override;
    // The wheel scrolls, with or without Ctrl: the text is not zoomed by it.
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class TSynEditPrint;   // reads the base font of the highlighter adapter
    void onModified(int position, int modificationType, const char* text, int length,
                    int linesAdded, int line, int foldNow, int foldPrev, int token,
                    int annotationLinesAdded);
    void onUpdateUi(int updated);
    void onUserListChosen(int id, const QString& item);
    void styleCompletionList();
    void emitChangeIfPending();
    // The text at the character nearest the point, as one edit.
    void insertAtPoint(const QPoint& at, const QString& text);
    // A line-list write: one undo step of its own, or, with keepHistory
    // false, no step and the undo and redo lists emptied.
    void writeLinesDirect(const std::function<void()>& write, bool wholeText = false, bool caretHome = false,
                          bool keepHistory = true);
    // Runs one edit action: modifications made inside raise one change event at its end.
    void runEdit(const std::function<void()>& action);
    void checkStatus(StatusChanges extra = {});
    void updateGutterWidth();
    // The system colours, the default ink and paper, the gutter, caret and
    // selection from the editor's palette.
    void applyPalette();
    void insertNewLine();
    bool smartTab();
    long tokenStart() const;
    QByteArray toDocumentBreaks(const QString& text) const;
    // The file's bytes for the text: runs of the editor's own buffer where
    // no conversion is needed, else one encoded copy in `owned`.
    struct FileBytes {
        QByteArray owned;
        pw::ByteParts parts;
    };
    FileBytes fileBytes(const QString& path, bool refuseUnmappable) const;
    pw::Clipboard* activeClipboard() const;
    int sciLineCount() const;

    // Characters from the start of a line to a position in it, and the
    // position `chars` characters after the line's start (clamped to
    // `lineEnd`). Both count on from the point of the line asked for last
    // where that is nearer than the line's start, so that the caret's column
    // on a line of megabytes costs what the distance moved costs.
    long charsFrom(long lineStart, long pos) const;
    long positionAfterChars(long lineStart, long lineEnd, long chars) const;
    long positionAt(int line, int column) const;   // line from 0, column from 1
    // A position at or before `pos` (after `lineStart`, within a few bytes)
    // at which counting characters from the line's start always arrives:
    // the line's start, or one whose byte is ASCII. -1 when there is none.
    long countingPoint(long lineStart, long pos, long limit) const;
    // An edit at `position` is about to be made: a mark after it moves
    // before it.
    void columnMarkBeforeEdit(long position);
    struct ColumnMark {
        long lineStart = -1;
        long pos = -1;     // a counting point of the line
        long chars = 0;    // characters from the line's start to pos
    };
    mutable ColumnMark columnMark_;

    // search (TextSearch.cpp)
    TextSearchCache& searchCache();
    long positionOf(CaretPos p) const;
    CaretPos caretPosAt(long pos) const;
    void showFound(long anchor, long caret);

    std::shared_ptr<TextSearchCache> searchCache_;
    SearchEngine searchEngine_ = SearchEngine::Plain;
    int searchBudgetMs_ = 3000;

    QTimer* changeTimer_ = nullptr;
    QStringList completion_;
    int gutterDigits_ = 0;
    long lastSelStart_ = -1, lastSelEnd_ = -1;
    int lastTopLine_ = 0, lastLeftChar_ = 0;
    bool lastModified_ = false, lastOverwrite_ = false;

    pw::Clipboard* clipboard_ = nullptr;
    const lex::Highlighter* highlighter_ = nullptr;
    SynLexerAdapter* adapter_ = nullptr;
    std::optional<QColor> activeLine_;
    pw::TextEncoding encoding_ = pw::TextEncoding::Cp1251;
    pw::LineBreak lineBreak_ = pw::LineBreak::CrLf;
    int editDepth_ = 0;        // inside an edit action: changes are collected
    bool changePending_ = false;
    bool directWrite_ = false; // inside a line-list write: no change event
    int lastCaretX_ = 1, lastCaretY_ = 1;
    mutable QHash<QString, pw::FileStamp> stamps_;   // by absolute path
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TSynEdit::StatusChanges)

// Thrown by saveToFile(path, true) for a character the encoding cannot hold.
#include "PwError.h"
class UnmappableCharError : public pw::PwError {
public:
    UnmappableCharError(QString message, pw::UnmappableChar where)
        : pw::PwError(std::move(message)), where_(where) {}
    const pw::UnmappableChar& where() const { return where_; }

private:
    pw::UnmappableChar where_;
};
