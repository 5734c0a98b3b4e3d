/*
 * Presents a QScintilla editor as a list of lines with 1-based caret coordinates, file loading and
 * saving, and status and change signals. The text is held as UTF-8 and positions are byte offsets
 * into it, while caret columns count characters. Text changes take one of two routes:
 * writeLinesDirect() replaces lines without announcing an edit, and runEdit() gathers what the
 * user does into one changed(). Both pass through onModified() before the buffer is touched, where
 * the column mark and the highlighting adapter are told of the change. A load sets encoding_ and
 * lineBreak_; text brought in later is converted to lineBreak_, and fileBytes() uses both when
 * saving.
 */
#include "TSynEdit.h"
#include "FixedFont.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCursor>
#include <QScrollBar>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QPalette>
#include <QToolTip>
#include <QWheelEvent>
#include <QTimer>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <algorithm>
#include <cstring>

#include "DocumentStream.h"
#include "FileWrite.h"
#include "Services.h"
#include "SynLexerAdapter.h"
#include "TSynEditAccessible.h"
#include "TextFile.h"
#include "EditorKeys.h"

using namespace pw;

namespace {

using Sci = QsciScintillaBase;
// Comes back with the user's choice, so that onUserListChosen() can ignore lists shown under
// another number.
constexpr int kCompletionListId = 1;
// setCompletionList() strips this and the type separator from the items, so the joined list splits
// back into the same entries. Scintilla's default type separator is a question mark, which would
// cut an item containing one.
constexpr char kCompletionSeparator = '\n';
constexpr char kCompletionTypeSeparator = '\x1e';
constexpr int kTabWidth = 8;

int sciEolMode(LineBreak lb)
{
    switch (lb) {
    case LineBreak::Lf: return Sci::SC_EOL_LF;
    case LineBreak::Cr: return Sci::SC_EOL_CR;
    case LineBreak::CrLf: break;
    }
    return Sci::SC_EOL_CRLF;
}

// True when every line break of the bytes is already `lb`.
bool breaksAre(QByteArrayView in, LineBreak lb)
{
    // An empty view may have a null pointer, which must not reach memchr(). Text without any break
    // passes for all three kinds.
    const char* p = in.data();
    const std::size_t n = static_cast<std::size_t>(in.size());
    if (n == 0)
        return true;
    switch (lb) {
    case LineBreak::Lf:
        // One CR is enough to fail: it is either a lone CR or half of a CR LF, and neither is an
        // LF break.
        return std::memchr(p, '\r', n) == nullptr;
    case LineBreak::Cr:
        return std::memchr(p, '\n', n) == nullptr;
    case LineBreak::CrLf:
        break;
    }
    // Two passes are needed for CR LF. The first wants a CR before each LF, the second an LF after
    // each CR: "\r\r\n" passes the first and fails the second. Once q reaches the end the length
    // left is 0, and memchr() ends the loop.
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', n - static_cast<std::size_t>(q - p)))); ++q)
        if (q == p || q[-1] != '\r')
            return false;
    // A CR in the last byte counts as a lone one, and q[1] is not read there. fileBytes() relies
    // on this when the buffer's gap falls between a CR and its LF.
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', n - static_cast<std::size_t>(q - p)))); ++q)
        if (q + 1 == p + n || q[1] != '\n')
            return false;
    return true;
}

// CR LF, CR and LF all become `lb`.
QByteArray withBreaks(const QByteArray& in, LineBreak lb)
{
    if (breaksAre(in, lb))
        return in;   // shared, not copied
    const char* eol = lineBreakBytes(lb);
    const qsizetype eolLen = static_cast<qsizetype>(std::strlen(eol));
    QByteArray out;
    // Going from LF to CR LF adds one byte per break. The extra sixteenth covers lines of 16 bytes
    // or more on average; with shorter ones append() just grows the array.
    out.reserve(in.size() + in.size() / 16 + 16);
    const char* p = in.data();
    const qsizetype n = in.size();
    qsizetype run = 0;
    // Stretches between breaks are copied whole. For "a\r\nb\rc" and LF: at i = 1 "a" and an LF go
    // out and run becomes 3, at i = 4 "b" and an LF go out and run becomes 5, and the rest "c"
    // follows the loop, giving "a\nb\nc".
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(p + run, i - run);
        out.append(eol, eolLen);
        // Takes CR LF as one break. The reverse order, LF then CR, stays two breaks.
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        run = i + 1;
    }
    out.append(p + run, n - run);
    return out;
}

QString fullPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The key under which a file's stamp is kept. Making the path absolute and clean lets "a/./b" and
// "a/b" share one entry; letter case and symbolic links are not resolved. A relative path depends
// on the current directory at the time of the call.
QString stampKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString editorFontFamily()
{
    return pw::fixedPitchFamily({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
}

// The buffer for a loaded text of `size` bytes. Room is left for typing:
// a buffer filled to the last byte is copied whole (text and styles) at
// the first keystroke, which on a large page both stalls that key and
// holds the page twice.
qint64 withTypingRoom(qint64 size)
{
    // A text of 1 MiB gets 32 KiB + 64 KiB on top. The proportional part stops growing at 8 MiB,
    // reached with a text of 256 MiB, and an empty text still gets 64 KiB.
    return size + std::min<qint64>(size / 32, 8 << 20) + (64 << 10);
}

// Groups the edits of its lifetime into one undo step.
struct UndoStep {
    // Scintilla counts nested begin and end calls, so a step opened inside another
    // (insertNewLine() within keyPressEvent()) joins the outer one. The destructor also closes the
    // step when the edit throws.
    explicit UndoStep(QsciScintillaBase* ed) : ed_(ed) { ed_->SendScintilla(Sci::SCI_BEGINUNDOACTION); }
    ~UndoStep() { ed_->SendScintilla(Sci::SCI_ENDUNDOACTION); }
    // A copy would send a second end for a single begin and upset that count.
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;
    QsciScintillaBase* ed_;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The factory of our accessible interface is in place before the QScintilla
// base is built. The interface QScintilla gives instead counts the
// characters from the start of the text at every caret move.
QWidget* installAccessibleFirst(QWidget* parent)
{
    TSynEditAccessible::install();
    return parent;
}
} // namespace

// The base class argument is evaluated before the base constructor runs, which is what puts the
// accessibility factory in place in time. The body then works in order: the adapter must exist
// before applyPalette(), and the signals are connected once the setup is through.
TSynEdit::TSynEdit(QWidget* parent) : QsciScintilla(installAccessibleFirst(parent))
{
    setUtf8(true);

    // Serves changes that arrive outside runEdit(). With an interval of 0 it fires at the next
    // turn of the event loop, when Scintilla has finished the modification, and being single-shot
    // it merges several changes into one changed().
    changeTimer_ = new QTimer(this);
    changeTimer_->setSingleShot(true);
    changeTimer_->setInterval(0);
    connect(changeTimer_, &QTimer::timeout, this, &TSynEdit::emitChangeIfPending);

    const QString family = editorFontFamily();
    QFont font(family);
    font.setPointSize(9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Set ahead of setLexer(), because QsciScintilla ignores setFont() while a lexer is installed.
    // From then on the fonts come from the adapter, which is why it is given the same one first.
    QsciScintilla::setFont(font);

    adapter_ = new SynLexerAdapter(this);
    adapter_->setBaseFont(font);
    setLexer(adapter_);

    QFont gutterFont(family);
    gutterFont.setPointSize(8);
    gutterFont.setStyleHint(QFont::TypeWriter);
    setMarginsFont(gutterFont);
    setMarginLineNumbers(0, true);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    // Comes after the margin font is set, since the width is measured from a string of digits in
    // that font.
    updateGutterWidth();
    applyPalette();

    setAutoIndent(false);   // Enter is handled here (indent and trimming in one step)
    setIndentationsUseTabs(false);
    setTabWidth(kTabWidth);
    setIndentationWidth(kTabWidth);
    setTabIndents(true);
    setBackspaceUnindents(false);
    // Scroll hint: dragging the scroll box shows the line that will be on top.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        // The scroll bar's value is the zero-based top line, while lines are shown counted from 1.
        QToolTip::showText(QCursor::pos(), QStringLiteral("Строка: %1").arg(value + 1), this);
    });
    setEolMode(EolWindows);
    setWrapMode(WrapNone);
    setBraceMatching(NoBraceMatch);
    setAutoCompletionSource(AcsNone);
    setCallTipsStyle(CallTipsNone);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, static_cast<unsigned long>(SCVS_NONE));
    SendScintilla(SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(SC_TIME_FOREVER));
    // Keep the layout of every shown line, so a keystroke lays out one line.
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));

    // The editor's own keys; the clipboard, undo and redo keys are handled in
    // keyPressEvent, so that they go through the injected clipboard and the
    // window's own shortcuts win.
    setUpEditorKeys(*standardCommands());

    // Dropped text goes in at the drop point; dropped files are handed on
    // (filesDropped). Text is not dragged out of the editor.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Редактор"));

    // Should an interface have been made while the base was being built, it
    // is QScintilla's own; drop it so that ours is made when one is asked for.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
        iface && !dynamic_cast<TSynEditAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));

    // Only the notices sent before an insertion or deletion are taken.
    // QScintilla answers the ones sent after it by counting the characters
    // from the start of the text (for accessibility), which made every
    // keystroke in a large page cost tens of milliseconds.
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    // Given the event mask above, onModified() hears of a change while the old text is still in
    // the buffer. It can look at what is about to change, but not at the result.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &TSynEdit::onModified);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TSynEdit::onUpdateUi);
    connect(this, &QsciScintilla::userListActivated, this, &TSynEdit::onUserListChosen);
}

TSynEdit::~TSynEdit()
{
    // The adapter is a child object and would be deleted by QObject's destructor, after the
    // QsciScintilla part is gone. It is detached here while both are still whole.
    setLexer(nullptr);
}

// Called by the constructor and again on a palette change. The Active colour group is used
// throughout, so the colours stay the same when the window loses focus.
void TSynEdit::applyPalette()
{
    const QPalette pal = palette();
    adapter_->setSystemPalette(pal);
    setCaretForegroundColor(pal.color(QPalette::Active, QPalette::Text));
    setSelectionBackgroundColor(pal.color(QPalette::Active, QPalette::Highlight));
    setSelectionForegroundColor(pal.color(QPalette::Active, QPalette::HighlightedText));
    // The gutter a shade darker than a button face, as the default grey is.
    setMarginsBackgroundColor(pal.color(QPalette::Active, QPalette::Button).darker(107));
    setMarginsForegroundColor(pal.color(QPalette::Active, QPalette::ButtonText));
}

void TSynEdit::changeEvent(QEvent* e)
{
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        applyPalette();
}

// Null is allowed: cut, copy, paste and the primary selection then use Qt's own clipboard.
void TSynEdit::setClipboard(Clipboard* clipboard)
{
    clipboard_ = clipboard;
}

// --- line list -------------------------------------------------------------

int TSynEdit::sciLineCount() const
{
    // Scintilla's own count: 1 for an empty text, and an empty last line after a final break is
    // included. Caret lines and the gutter go by this count, the line list by lineCount().
    return static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
}

// The number of lines as a list. "a\r\nb\r\n" has 3 lines for Scintilla and 2 here, "a\r\nb" has 2
// in both, and an empty text has 1 there and 0 here. The caret may therefore stand one line beyond
// this count.
int TSynEdit::lineCount() const
{
    const long len = SendScintilla(SCI_GETLENGTH);
    if (len == 0)
        return 0;
    const int n = sciLineCount();
    const char last = static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(len - 1)));
    // A final line break ends the last line; it opens no line of its own.
    return (last == '\n' || last == '\r') ? n - 1 : n;
}

// The zero-based line without its break. An index out of range gives a null string, not an
// exception as in putLine().
QString TSynEdit::getLine(int index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
    if (end <= start)
        return QString();
    // The pointer goes into Scintilla's buffer and holds only until the text changes, so the bytes
    // are turned into a QString at once.
    const char* p = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return QString::fromUtf8(p, end - start);
}

// The character pointer is taken once, which makes the buffer contiguous. It stays valid through
// the loop because the calls in it only ask for positions.
QStringList TSynEdit::lines() const
{
    QStringList out;
    const int n = lineCount();
    out.reserve(n);
    const char* text = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    for (int i = 0; i < n; ++i) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(i));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(i));
        out.append(QString::fromUtf8(text + start, end - start));
    }
    return out;
}

// Joined with LF whatever break the document uses, and without a final one: "a" and "a\r\n" both
// give "a". It hides the base class's text(), so the range version is called by its qualified name
// elsewhere.
QString TSynEdit::text() const
{
    return lines().join(QLatin1Char('\n'));
}

// Text is passed through here before it enters the buffer, so that the document keeps one kind of
// break and fileBytes() can hand out the buffer without converting it. Lengths must be taken from
// the result, as it may differ in size from the input.
QByteArray TSynEdit::toDocumentBreaks(const QString& text) const
{
    return withBreaks(text.toUtf8(), lineBreak_);
}

// Runs `write` as a change made by the program: directWrite_ keeps onModified() from announcing an
// edit, though the adapter and the column mark are still told. Afterwards the caret returns to its
// old line and column, or with `caretHome` to the top left. `wholeText` reports all status flags
// as changed, and `keepHistory` chooses between one undo step and an emptied history.
// historyChanged() is emitted on either outcome, changed() on neither.
void TSynEdit::writeLinesDirect(const std::function<void()>& write, bool wholeText, bool caretHome,
                                bool keepHistory)
{
    // Read first, as the write may move the caret or remove its line.
    const int y = caretY();
    const int x = caretX();
    directWrite_ = true;
    // Kept in the history, the write lets every earlier step apply at its
    // own positions; left out of it, it would shift them, so they go.
    const auto end = [this, keepHistory] {
        if (keepHistory) {
            SendScintilla(SCI_ENDUNDOACTION);
        } else {
            SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
            SendScintilla(SCI_EMPTYUNDOBUFFER);
        }
        directWrite_ = false;
    };
    if (keepHistory)
        SendScintilla(SCI_BEGINUNDOACTION);
    else
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    // end() must run on failure too, or undo collection would stay off, or the undo group open,
    // and directWrite_ would go on silencing later edits.
    try {
        write();
    } catch (...) {
        end();
        emit historyChanged();
        throw;
    }
    end();

    long pos = 0;
    if (!caretHome) {
        const int line = std::clamp(y, 1, sciLineCount()) - 1;
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        pos = positionAfterChars(start, end, x - 1);
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
    } else {
        SendScintilla(SCI_SETEMPTYSELECTION, 0UL);
        SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
        SendScintilla(SCI_SETXOFFSET, 0UL);
    }
    // Choosing the caret's x lays out its whole line, which takes seconds for
    // a line of megabytes; at the start of the text there is nothing to choose.
    if (!caretHome)
        SendScintilla(SCI_CHOOSECARETX);
    // Needed here because a direct write does not go through emitChangeIfPending(), which adjusts
    // the gutter for ordinary edits.
    updateGutterWidth();
    checkStatus(wholeText ? StatusChanges(scAll) : StatusChanges());
    emit historyChanged();
}

// Replaces the text of a line and leaves its break alone. In a list of 3 lines, indexes 0 to 2
// replace, 3 appends and others throw. Breaks inside `text` make several lines of it.
void TSynEdit::putLine(int index, const QString& text)
{
    const int n = lineCount();
    if (index == n) {
        addLine(text);
        return;
    }
    if (index < 0 || index > n)
        throw PwError(QStringLiteral("List index out of bounds (%1)").arg(index));
    const QByteArray bytes = toDocumentBreaks(text);
    writeLinesDirect([&] {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    });
}

// The line is always ended with a break. When the last line has none yet, one is put before the
// new text: with CR LF, adding "b" to "a" gives "a\r\nb\r\n". An empty document gets no leading
// break.
void TSynEdit::addLine(const QString& text)
{
    const QByteArray eol(lineBreakBytes(lineBreak_));
    QByteArray bytes;
    const long len = SendScintilla(SCI_GETLENGTH);
    if (len > 0) {
        const char last = static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(len - 1)));
        if (last != '\n' && last != '\r')
            bytes += eol;
    }
    bytes += toDocumentBreaks(text);
    bytes += eol;
    writeLinesDirect([&] {
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    });
}

// Each entry is ended by a break, so plain entries come back as the same number of lines, and an
// empty list leaves an empty text.
void TSynEdit::setLines(const QStringList& list)
{
    const QByteArray eol(lineBreakBytes(lineBreak_));
    QByteArray bytes;
    for (const QString& l : list) {
        bytes += toDocumentBreaks(l);
        bytes += eol;
    }
    writeLinesDirect(
        [&] {
            SendScintilla(SCI_CLEARALL);
            SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
            // The lexer states stored per line belong to the text just cleared and must be
            // forgotten.
            adapter_->restart();
        },
        true);
}

// --- files -----------------------------------------------------------------

void TSynEdit::loadFromFile(const QString& path, LoadUndo undo)
{
    // Taken before the read: a change while reading shows as a change later.
    const FileStamp stamp = FileStamp::of(path);
    // The first pass reads the whole file: a file that cannot be read
    // changes nothing.
    const DocumentScan scan = scanDocumentFile(path);

    // The length is passed along with the bytes, so a piece needs no terminating zero.
    const auto append = [this](QByteArrayView piece) {
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(piece.size()), piece.data());
    };
    const bool asStep = undo == LoadUndo::Step;
    // A load wanted as an undo step takes the other branch even when the editor is empty, since
    // this one drops the history.
    if (!asStep && SendScintilla(SCI_GETLENGTH) == 0) {
        // Into an empty editor the text goes straight into its buffer, piece
        // by piece: no copy of the page is held beside it.
        writeLinesDirect(
            [&] {
                // Allocated for the whole text before the first piece arrives, so that the pieces
                // do not make the buffer grow and be copied again and again.
                SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(withTypingRoom(scan.textSize)));
                try {
                    readDocumentFile(path, scan, append);
                } catch (...) {
                    // Takes out the pieces that did arrive, so the editor is empty again as it was
                    // before. The exception then goes through writeLinesDirect(), which turns undo
                    // collection back on.
                    SendScintilla(SCI_CLEARALL);
                    throw;
                }
                // Sets the break that Scintilla's own commands insert. The edits made by this
                // class use lineBreak_ instead, so the two have to agree.
                SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(sciEolMode(scan.lineBreak)));
                adapter_->restart();
            },
            true, true, false);
    } else {
        // Over a text (or as an undo step) the new one is read whole first,
        // so that a failure leaves the old one and records nothing.
        QByteArray text;
        text.reserve(static_cast<qsizetype>(scan.textSize));
        readDocumentFile(path, scan, [&text](QByteArrayView piece) { text.append(piece); });
        writeLinesDirect(
            [&] {
                SendScintilla(SCI_CLEARALL);
                SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(sciEolMode(scan.lineBreak)));
                SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(withTypingRoom(text.size())));
                append(text);
                adapter_->restart();
            },
            true, true, asStep);
    }
    // Assigned after the text is in. An exception above leaves the old encoding and break in
    // place.
    encoding_ = scan.encoding;
    lineBreak_ = scan.lineBreak;
    // As an undo step the load counts as an edit: the save point stays where it was and no stamp
    // is recorded for the path.
    if (asStep)
        return;
    SendScintilla(SCI_SETSAVEPOINT);
    stamps_[stampKey(path)] = stamp;
}

// The bytes to write, as a list of views. They point into the editor's buffer or into `owned`, so
// they must be used before the text changes and while the returned object lives. Throws when a
// character has no place in code page 1251 and `refuseUnmappable` is set.
TSynEdit::FileBytes TSynEdit::fileBytes(const QString& path, bool refuseUnmappable) const
{
    FileBytes f;
    const long len = SendScintilla(SCI_GETLENGTH);
    if (encoding_ != TextEncoding::Cp1251) {
        // UTF-8 is written as the editor holds it, in the two runs around its
        // gap, so that the text is neither moved nor copied.
        const long gap = SendScintilla(SCI_GETGAPPOSITION);
        // Each run lies wholly on one side of the gap, so asking for its pointer moves nothing. An
        // empty run, such as the second when the gap is at the end, becomes an empty view.
        const auto range = [this](long from, long n) {
            if (n <= 0)
                return QByteArrayView();
            const char* p = reinterpret_cast<const char*>(
                SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), n));
            return QByteArrayView(p, n);
        };
        const QByteArrayView first = range(0, gap);
        const QByteArrayView second = range(gap, len - gap);
        // A gap between a CR and its LF makes the first run end in a lone CR. The check then fails
        // for CR LF and the text takes the longer way below, where it is looked at in one piece.
        if (breaksAre(first, lineBreak_) && breaksAre(second, lineBreak_)) {
            if (encoding_ == TextEncoding::Utf8Bom)
                f.parts.push_back(QByteArrayView("\xEF\xBB\xBF", 3));
            f.parts.push_back(first);
            f.parts.push_back(second);
            return f;
        }
    }
    // Makes the buffer contiguous, which may move the text after the gap. This way is taken for
    // code page 1251 and for breaks that differ from lineBreak_.
    const char* p = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    QByteArrayView text(p, len);
    // Declared outside the block because `text` may become a view of it and is read later by
    // encodeDocument().
    QByteArray normalised;
    if (!breaksAre(text, lineBreak_)) {
        normalised = withBreaks(text.toByteArray(), lineBreak_);
        text = normalised;
    }
    UnmappableChar bad;
    if (!encodeDocument(text, encoding_, refuseUnmappable, &f.owned, &bad))
        throw UnmappableCharError(
            QStringLiteral("Cannot save file \"%1\". The character U+%2 in line %3, column %4 "
                           "cannot be written in code page 1251.")
                .arg(fullPath(path))
                .arg(QString::number(static_cast<uint>(bad.codePoint), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                .arg(bad.line)
                .arg(bad.column),
            bad);
    // The part is a view of `owned`, so the two must be kept together.
    f.parts.push_back(f.owned);
    return f;
}

// The bytes are prepared before the file is touched, so an unmappable character is reported
// without writing. The save point is not moved here; the method is const and changes only the
// recorded stamp.
void TSynEdit::saveToFile(const QString& path, bool refuseUnmappable,
                          const std::optional<FileStamp>& unchangedSince) const
{
    const FileBytes bytes = fileBytes(path, refuseUnmappable);
    AtomicWriteOptions options;
    options.unchangedSince = unchangedSince;
    WriteOutcome written;
    try {
        // The parts are written straight from the views, so nothing between fileBytes() and this
        // call may alter the text.
        written = writeFileStamped(path, bytes.parts, options);
    } catch (const FileChangedError&) {
        // Caught before FileWriteError and passed on unchanged, so that a caller can tell a file
        // changed by someone else from a failed write, which becomes a PwError.
        throw;
    } catch (const FileWriteError& e) {
        throw PwError(fileCreateError(path, e.message()));
    }
    // The stamp comes from the write itself and not from a later look at the file, so a change
    // made by another program right after the save still shows in changedOnDisk().
    stamps_[stampKey(path)] = written.stamp;
}

// Writes a copy aside: no stamp is recorded, and characters outside the code page do not stop it.
void TSynEdit::saveToScratchFile(const QString& path) const
{
    const FileBytes bytes = fileBytes(path, false);
    try {
        writeScratchFile(path, bytes.parts);
    } catch (const FileWriteError& e) {
        throw PwError(fileCreateError(path, e.message()));
    }
}

// A path neither loaded nor saved here gives a default-constructed stamp.
FileStamp TSynEdit::knownStamp(const QString& path) const
{
    return stamps_.value(stampKey(path));
}

// False for a path without a recorded stamp, and also for a file that no longer exists: a missing
// file does not count as changed.
bool TSynEdit::changedOnDisk(const QString& path) const
{
    const auto known = stamps_.constFind(stampKey(path));
    if (known == stamps_.cend())
        return false;
    const FileStamp now = FileStamp::of(path);
    return now.exists && now != *known;
}

// --- caret -----------------------------------------------------------------

int TSynEdit::caretY() const
{
    // Scintilla counts lines from 0, the caret coordinates from 1.
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos))) + 1;
}

// Counts characters, not bytes or screen columns. After "a", a tab and one two-byte Cyrillic
// letter the result is 4, although the caret is 4 bytes into the line and far to the right on
// screen.
int TSynEdit::caretX() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return static_cast<int>(charsFrom(start, pos)) + 1;
}

// Counting characters from a counting point arrives where counting from the
// line's start does: an ASCII byte is never part of another character, so
// the count from the start passes every such byte, and it depends on
// nothing after it.
namespace {
// In bytes. Bounds the walk back through text with no ASCII byte in it, where each step is a call
// to Scintilla.
constexpr long kCountingPointReach = 64;
}

// The nearest position at or before `pos` that is the line's start or holds an ASCII byte, or -1
// when there is none down to `limit`. At the end of a line the break itself is such a byte. In "a"
// followed by two-byte letters at 1 and 3, asking at 3 walks back to 0.
long TSynEdit::countingPoint(long lineStart, long pos, long limit) const
{
    for (long p = pos; p >= std::max(lineStart, limit); --p)
        if (p == lineStart || static_cast<unsigned char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(p))) < 0x80)
            return p;
    return -1;
}

// Characters between the line's start and `pos`. columnMark_ remembers a position in one line with
// its count, so that a caret moving along a very long line does not count from the start each
// time. With a mark 50000 characters into an ASCII line and the caret 10 further on, 10 are
// counted instead of 50010. The mark then moves along to the new counting point.
long TSynEdit::charsFrom(long lineStart, long pos) const
{
    const auto count = [this](long from, long to) {
        return SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(from), to);
    };
    ColumnMark& m = columnMark_;
    const long point = countingPoint(lineStart, pos, pos - kCountingPointReach);
    // The mark helps only in the same line and when it is nearer to the counting point than the
    // line's start is to `pos`. Otherwise the full count below costs no more.
    if (m.lineStart == lineStart && point >= 0 && std::abs(point - m.pos) < pos - lineStart) {
        // The mark may lie on either side: moving right adds the characters in between, moving
        // left takes them away.
        const long chars = point >= m.pos ? m.chars + count(m.pos, point) : m.chars - count(point, m.pos);
        m = ColumnMark{lineStart, point, chars};
        return chars + count(point, pos);
    }
    const long chars = count(lineStart, pos);
    // The mark goes to the counting point, not to `pos`, so the characters between the two are
    // subtracted. Without a counting point the old mark is kept.
    if (point >= 0)
        m = ColumnMark{lineStart, point, chars - count(point, pos)};
    return chars;
}

// The reverse of charsFrom(): the position `chars` characters after the line's start, held within
// the line. A count of 0 or less gives the start, one past the end gives `lineEnd`.
long TSynEdit::positionAfterChars(long lineStart, long lineEnd, long chars) const
{
    if (chars <= 0)
        return lineStart;
    long from = lineStart;
    long n = chars;
    const ColumnMark& m = columnMark_;
    // Counting only goes forward here, so the mark is of use when it is at or before the wanted
    // character.
    if (m.lineStart == lineStart && m.pos <= lineEnd && m.chars <= chars) {
        from = m.pos;
        n = chars - m.chars;
    }
    if (n == 0)
        return from;
    // POSITIONRELATIVE gives 0 beyond the end of the text.
    const long pos = SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(from), n);
    // Since n is above 0, a real answer lies beyond `from`. The 0 for the end of the text and a
    // position in a later line both become the line's end.
    return pos <= from || pos > lineEnd ? lineEnd : pos;
}

// Keeps columnMark_ true across an edit at `position`; must run before the text changes. An edit
// after the mark leaves it alone, and a mark at the line's start with count 0 survives edits from
// that point on. An edit inside the counted stretch moves the mark back.
void TSynEdit::columnMarkBeforeEdit(long position)
{
    ColumnMark& m = columnMark_;
    if (m.lineStart < 0 || position > m.pos || (m.pos == m.lineStart && position >= m.lineStart))
        return;
    // The text is as it was before the edit: the mark goes back to a
    // counting point before it, whose count the edit cannot change.
    const long point = position > m.lineStart ? countingPoint(m.lineStart, position - 1, position - kCountingPointReach) : -1;
    // No counting point was found, or the edit is at or before the line's start, where it may
    // shift the line itself. The mark is dropped and the next charsFrom() counts afresh.
    if (point < 0) {
        m = ColumnMark{};
        return;
    }
    // Counts the stretch given up, between the new point and the old mark, so the count need not
    // start from the line's beginning. m.pos must still be the old one here.
    m.chars -= SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(point), m.pos);
    m.pos = point;
}

// `line` is zero-based as in Scintilla, `column` one-based as in caretX().
long TSynEdit::positionAt(int line, int column) const
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    return positionAfterChars(start, end, std::max(0, column - 1));
}

// A column past the end of the line puts the caret at its end. Choosing the x afterwards makes
// later moves up and down aim for this column.
void TSynEdit::setCaretX(int x)
{
    const long pos = positionAt(caretY() - 1, x);
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
    SendScintilla(SCI_CHOOSECARETX);
    checkStatus();
}

// Lines outside the text go to the first or last one. The column is kept as a number of characters
// and is cut to the new line's length.
void TSynEdit::setCaretY(int y)
{
    const int line = std::clamp(y, 1, sciLineCount()) - 1;
    const long pos = positionAt(line, caretX());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
    checkStatus();
}

// --- editing ---------------------------------------------------------------

Clipboard* TSynEdit::activeClipboard() const
{
    // May be null; the callers then turn to Qt's clipboard.
    return clipboard_;
}

// Runs an edit and reports it once it is complete. Calls may nest, as when a key press leads to
// onUserListChosen(): editDepth_ lets the outermost call alone report, so listeners do not see a
// half-finished edit.
void TSynEdit::runEdit(const std::function<void()>& action)
{
    ++editDepth_;
    try {
        action();
    } catch (...) {
        --editDepth_;
        // Part of the edit may have reached the text before the exception. The change is still
        // announced, but from the event loop and not while the exception is on its way.
        if (changePending_ && editDepth_ == 0)
            changeTimer_->start();
        throw;
    }
    if (--editDepth_ == 0) {
        // The status goes out before changed(), so listeners of the latter find the caret and
        // selection already reported.
        checkStatus();
        emitChangeIfPending();
    }
}

void TSynEdit::emitChangeIfPending()
{
    if (!changePending_)
        return;
    // Cleared before the signals are emitted: a handler that edits the text sets it again, and
    // that new change is announced in its turn.
    changePending_ = false;
    changeTimer_->stop();
    updateGutterWidth();
    emit textChanged();
    emit changed();
}

// Hears of insertions and deletions, undo and redo included, before they happen. The text must not
// be changed from here and changed() cannot be emitted yet, so the change is only noted for
// runEdit() or the timer to announce.
void TSynEdit::onModified(int position, int modificationType, const char* text, int length, int, int, int, int,
                          int, int)
{
    if ((modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) == 0 || length <= 0)
        return;
    // The mark and the adapter come ahead of the directWrite_ test, because direct writes shift
    // positions and lines just as typing does.
    columnMarkBeforeEdit(position);
    adapter_->textModified(position, length, (modificationType & SC_MOD_BEFOREINSERT) != 0, text);
    if (directWrite_)
        return;
    changePending_ = true;
    // Inside runEdit() the outermost call does the reporting; the timer is for changes that come
    // from elsewhere.
    if (editDepth_ == 0 && !changeTimer_->isActive())
        changeTimer_->start();
}

// Catches caret moves and scrolling done by Scintilla itself, which pass through none of the
// setters here.
void TSynEdit::onUpdateUi(int)
{
    checkStatus();
}

// Compares the present state with the one reported last and emits a single signal with a flag for
// each difference. Calling it when nothing has changed emits nothing, so it can be called after
// any action. `extra` forces flags that a comparison would miss, as after the whole text was
// replaced.
void TSynEdit::checkStatus(StatusChanges extra)
{
    StatusChanges f = extra;
    const int x = caretX();
    const int y = caretY();
    if (x != lastCaretX_)
        f |= scCaretX;
    if (y != lastCaretY_)
        f |= scCaretY;
    long a = SendScintilla(SCI_GETSELECTIONSTART);
    long b = SendScintilla(SCI_GETSELECTIONEND);
    // An empty selection moves along with the caret. Recording it as -1 keeps plain caret moves
    // from being reported as selection changes.
    if (a == b)
        a = b = -1;
    if (a != lastSelStart_ || b != lastSelEnd_)
        f |= scSelection;
    const int top = static_cast<int>(SendScintilla(SCI_GETFIRSTVISIBLELINE));
    if (top != lastTopLine_)
        f |= scTopLine;
    const int left = static_cast<int>(SendScintilla(SCI_GETXOFFSET));
    if (left != lastLeftChar_)
        f |= scLeftChar;
    const bool modified = SendScintilla(SCI_GETMODIFY) != 0;
    if (modified != lastModified_)
        f |= scModified;
    const bool over = SendScintilla(SCI_GETOVERTYPE) != 0;
    if (over != lastOverwrite_)
        f |= scInsertMode;
    // Stored before the signal goes out, so a handler that leads back here does not get the same
    // differences again.
    lastCaretX_ = x;
    lastCaretY_ = y;
    lastSelStart_ = a;
    lastSelEnd_ = b;
    lastTopLine_ = top;
    lastLeftChar_ = left;
    lastModified_ = modified;
    lastOverwrite_ = over;
    if (f)
        emit statusChanged(f);
}

void TSynEdit::updateGutterWidth()
{
    // Dividing by 10 counts the digits: 1000 goes to 100, 10 and 1 and gives 4. At least 2 are
    // allowed for, and the width has room for one more.
    int digits = 1;
    for (int n = sciLineCount(); n >= 10; n /= 10)
        ++digits;
    digits = std::max(2, digits);
    // This runs after each edit, while the width changes only when the line count gains or loses a
    // digit.
    if (digits == gutterDigits_)
        return;
    gutterDigits_ = digits;
    setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

// The clipboard is filled before the selection is deleted, so if that throws the text is still
// there.
void TSynEdit::cutToClipboard()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    const QString sel = selectedText();
    runEdit([&] {
        if (Clipboard* c = activeClipboard())
            c->setText(sel);
        else
            QGuiApplication::clipboard()->setText(sel);
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_REPLACESEL, 0UL, "");
        SendScintilla(SCI_ENDUNDOACTION);
    });
}

void TSynEdit::copyToClipboard()
{
    if (!hasSelectedText())
        return;
    const QString sel = selectedText();
    if (Clipboard* c = activeClipboard())
        c->setText(sel);
    else
        QGuiApplication::clipboard()->setText(sel);
}

// The converted text replaces the selection through the target in one operation, or is inserted at
// the caret when nothing is selected. An empty clipboard leaves the selection alone.
void TSynEdit::pasteFromClipboard()
{
    if (isReadOnly())
        return;
    const QString t = activeClipboard() ? activeClipboard()->text() : QGuiApplication::clipboard()->text();
    if (t.isEmpty())
        return;
    const QByteArray bytes = toDocumentBreaks(t);
    runEdit([&] {
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_TARGETFROMSELECTION);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
        // After a replacement the target spans the new text, so its end is where the caret
        // belongs.
        const long end = SendScintilla(SCI_GETTARGETEND);
        SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(end));
        SendScintilla(SCI_ENDUNDOACTION);
    });
}

// Pastes at the mouse position, not at the caret. On platforms without a primary selection the
// text stays empty and insertAtPoint() does nothing.
void TSynEdit::pastePrimarySelection(const QPoint& at)
{
    setFocus(Qt::MouseFocusReason);
    if (isListActive())
        cancelList();
    QString t;
    if (Clipboard* c = activeClipboard())
        t = c->selectionText();
    else if (QClipboard* cb = QGuiApplication::clipboard(); cb->supportsSelection())
        t = cb->text(QClipboard::Selection);
    insertAtPoint(at, t);
}

void TSynEdit::insertAtPoint(const QPoint& at, const QString& text)
{
    if (isReadOnly() || text.isEmpty())
        return;
    const QByteArray bytes = toDocumentBreaks(text);
    // At the character nearest the point. A selection is left in the text
    // (it is what the primary selection usually holds) but no longer shown.
    const long pos = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(std::max(0, at.x())),
                                   static_cast<long>(std::max(0, at.y())));
    runEdit([&] {
        UndoStep step(this);
        // Collapsing the selection first keeps the selected text from being replaced by what is
        // dropped or pasted.
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
        SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(pos), bytes.constData());
        SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos + bytes.size()));
    });
}

// `from` and `to` are byte offsets, brought into range before use: in a text of 8 bytes, 10 and 12
// become 8 and 8, an insertion at the end. A `to` before `from` also gives an insertion at `from`.
void TSynEdit::replaceRange(long from, long to, const QString& text)
{
    const long len = SendScintilla(SCI_GETLENGTH);
    from = std::clamp(from, 0L, len);
    to = std::clamp(to, from, len);
    const QByteArray bytes = toDocumentBreaks(text);
    runEdit([&] {
        UndoStep step(this);
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    });
}

QByteArray TSynEdit::textBytes(long from, long to) const
{
    const long len = SendScintilla(SCI_GETLENGTH);
    from = std::clamp(from, 0L, len);
    to = std::clamp(to, from, len);
    if (from == to)
        return QByteArray();
    // A copy of the range that leaves the buffer's gap where it is.
    QByteArray out(to - from + 1, '\0');
    // Scintilla writes a terminating zero after the range, hence the one byte more above and the
    // chop() below.
    SendScintilla(SCI_GETTEXTRANGE, from, to, out.data());
    out.chop(1);
    return out;
}

void TSynEdit::cut()
{
    cutToClipboard();
}

void TSynEdit::copy()
{
    copyToClipboard();
}

void TSynEdit::paste()
{
    pasteFromClipboard();
}

bool TSynEdit::canUndo() const
{
    return SendScintilla(SCI_CANUNDO) != 0;
}

bool TSynEdit::canRedo() const
{
    return SendScintilla(SCI_CANREDO) != 0;
}

void TSynEdit::undo()
{
    // The qualified name reaches the base class's undo() instead of calling this one again.
    // runEdit() makes an undo reach listeners as a change like any other.
    runEdit([this] { QsciScintilla::undo(); });
}

void TSynEdit::redo()
{
    runEdit([this] { QsciScintilla::redo(); });
}

void TSynEdit::undoStep()
{
    undo();
}

void TSynEdit::redoStep()
{
    redo();
}

void TSynEdit::giveFocus()
{
    setFocus(Qt::OtherFocusReason);
}

// No colour switches the marking of the caret's line off.
void TSynEdit::setActiveLineColor(std::optional<QColor> color)
{
    activeLine_ = color;
    if (color) {
        setCaretLineBackgroundColor(*color);
        setCaretLineVisible(true);
    } else {
        setCaretLineVisible(false);
    }
}

// --- highlighting ----------------------------------------------------------

void TSynEdit::setHighlighter(const lex::Highlighter* h)
{
    const bool other = h != highlighter_;
    highlighter_ = h;
    adapter_->setHighlighter(h);
    // The adapter is told even when the highlighter is the same, but the signal is kept for a real
    // change.
    if (other)
        emit highlighterChanged();
}

// The switch is kept in the style table under the highlighter's id, so it stays with that
// highlighter when another is chosen. Without a highlighter nothing happens.
void TSynEdit::enableHighlighter(bool on)
{
    if (highlighter_)
        adapter_->setEnabled(highlighter_->id(), on);
}

bool TSynEdit::highlighterEnabled() const
{
    return highlighter_ && adapter_->styles().enabled(highlighter_->id());
}

const lex::StyleTable& TSynEdit::styles() const
{
    return adapter_->styles();
}

void TSynEdit::setStyles(const lex::StyleTable& styles)
{
    adapter_->setStyles(styles);
}

// Works for any highlighter, not just the one in use. The whole style is read, given the new
// foreground and stored again, so the background and font flags stay as they were. An unknown name
// returns false and changes nothing.
bool TSynEdit::setAttributeForeground(const lex::Highlighter& h, std::string_view attrName, lex::Color colour)
{
    const int attr = h.attributeIndex(attrName);
    if (attr < 0)
        return false;
    lex::Style s = adapter_->styles().style(h.id(), attr);
    s.foreground = colour;
    adapter_->setStyle(h.id(), attr, s);
    return true;
}

std::optional<lex::Color> TSynEdit::attributeForeground(const lex::Highlighter& h, std::string_view attrName) const
{
    return adapter_->styles().foreground(h, attrName);
}

void TSynEdit::setAttributeStyle(lex::LexerId lexer, int attr, const lex::Style& style)
{
    adapter_->setStyle(lexer, attr, style);
}

void TSynEdit::refreshHighlighting()
{
    adapter_->refresh();
}

// --- keyboard, mouse -------------------------------------------------------

void TSynEdit::insertNewLine()
{
    // Breaks the line at the caret, drops the blanks before it and repeats the indentation, in one
    // undo step. With "    foo  " before the caret and "bar" after it, the two blanks after "foo"
    // go and "bar" starts the new line behind 4 spaces.
    SendScintilla(SCI_BEGINUNDOACTION);
    if (hasSelectedText())
        SendScintilla(SCI_REPLACESEL, 0UL, "");
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // Limited by the caret's column for a caret inside the indentation: at column 2 of 4, two
    // spaces are inserted and the two after the caret follow, so the text keeps its 4. The value
    // is in columns, so a tab of width 8 becomes 8 spaces.
    const long indent = std::min(SendScintilla(SCI_GETLINEINDENTATION, static_cast<unsigned long>(line)),
                                 SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos)));
    long trimFrom = pos;
    while (trimFrom > start && isBlank(static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(trimFrom - 1)))))
        --trimFrom;
    QByteArray ins(lineBreakBytes(lineBreak_));
    ins += QByteArray(static_cast<qsizetype>(std::max(0L, indent)), ' ');
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(trimFrom), pos);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(ins.size()), ins.constData());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
    SendScintilla(SCI_ENDUNDOACTION);
}

// Inserts spaces up to the start of the next word in the line above. With "int value" above and
// the caret at column 2, the rest of "int" and the blank are skipped, "value" starts at column 4,
// and 2 spaces go in. False means nothing was changed and the key is left to the base class.
bool TSynEdit::smartTab()
{
    if (hasSelectedText() || SendScintilla(SCI_GETOVERTYPE))
        return false;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long col = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos));
    for (long l = line - 1; l >= 0; --l) {
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(l));
        // Lines that end at or before the caret's column have no word to align with, so the search
        // goes on upwards.
        if (SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(end)) <= col)
            continue;
        // The nearest line above reaching past the caret: go to its next word.
        long p = SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(l), col);
        const auto at = [this](long q) { return static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(q))); };
        // Steps by whole characters, as a word may hold multi-byte ones. Blanks are single bytes,
        // so the loop after it can simply add 1.
        while (p < end && !isBlank(at(p)))
            p = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(p));
        while (p < end && isBlank(at(p)))
            ++p;
        // Just the nearest line that reaches far enough is used: if no word follows in it, lines
        // further up are not tried.
        if (p >= end)
            return false;
        const long target = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(p));
        if (target <= col)
            return false;
        const QByteArray spaces(static_cast<qsizetype>(target - col), ' ');
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(pos), spaces.constData());
        SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos + spaces.size()));
        SendScintilla(SCI_ENDUNDOACTION);
        return true;
    }
    return false;
}

// Where the word before the caret begins, looking no further back than the line's start. Blanks,
// control characters, brackets and dots end it, while "<" belongs to it: with the caret after
// "foo(<ta" the result is the position of "<".
long TSynEdit::tokenStart() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    long p = pos;
    while (p > start) {
        const auto c = static_cast<unsigned char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(p - 1)));
        // The comparison with a blank comes first and also catches a zero byte, which strchr()
        // would otherwise find as the end of its string.
        if (c <= ' ' || std::strchr("()[].", static_cast<char>(c)) != nullptr)
            break;
        --p;
    }
    return p;
}

void TSynEdit::setCompletionList(const QStringList& items)
{
    completion_.clear();
    for (QString item : items) {
        item.remove(QLatin1Char('\r'));
        item.remove(QLatin1Char('\n'));
        item.remove(QLatin1Char(kCompletionTypeSeparator));
        // An item may be empty once the separators are removed, and is then left out.
        if (!item.isEmpty())
            completion_.append(item);
    }
}

// Opens the list at the caret and selects the entry matching the word typed so far. The options
// are set before the list is shown, its look afterwards, when its widget exists.
void TSynEdit::showCompletion()
{
    if (completion_.isEmpty() || isReadOnly())
        return;
    const QByteArray list = completion_.join(QLatin1Char(kCompletionSeparator)).toUtf8();
    SendScintilla(SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(kCompletionSeparator));
    SendScintilla(SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned long>(kCompletionTypeSeparator));
    SendScintilla(SCI_AUTOCSETMAXHEIGHT, 6UL);
    // The items are shown in the order they were given; the list need not be sorted.
    SendScintilla(SCI_AUTOCSETORDER, static_cast<unsigned long>(SC_ORDER_CUSTOM));
    SendScintilla(SCI_AUTOCSETIGNORECASE, 1UL);
    // Scintilla leaves the list open when nothing matches; keyPressEvent() decides when to close
    // it.
    SendScintilla(SCI_AUTOCSETAUTOHIDE, 0UL);
    SendScintilla(SCI_USERLISTSHOW, static_cast<unsigned long>(kCompletionListId), list.constData());
    styleCompletionList();
    const long from = tokenStart();
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    if (pos > from) {
        const QByteArray word = QsciScintilla::text(static_cast<int>(from), static_cast<int>(pos)).toUtf8();
        SendScintilla(SCI_AUTOCSELECT, 0UL, word.constData());
    }
}

void TSynEdit::styleCompletionList()
{
    // The list is a list widget of its own: a sans-serif font, and the
    // selection in the inactive-caption colour.
    const auto lists = findChildren<QListWidget*>();
    for (QListWidget* list : lists) {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSize(8);
        list->setFont(f);
        QPalette pal = list->palette();
        const QColor caption = QPalette().color(QPalette::Inactive, QPalette::Highlight);
        pal.setColor(QPalette::Active, QPalette::Highlight, caption);
        pal.setColor(QPalette::Inactive, QPalette::Highlight, caption);
        list->setPalette(pal);
    }
}

// Scintilla inserts nothing itself for a user list. The word before the caret is worked out anew
// here, as typing may have gone on while the list was open, and is replaced by the chosen item.
void TSynEdit::onUserListChosen(int id, const QString& item)
{
    if (id != kCompletionListId)
        return;
    const QByteArray bytes = item.toUtf8();
    runEdit([&] {
        const long from = tokenStart();
        const long pos = SendScintilla(SCI_GETCURRENTPOS);
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), pos);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
        SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
        SendScintilla(SCI_ENDUNDOACTION);
    });
}

void TSynEdit::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is masked out, so Enter on the keypad counts as unmodified.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;

    // Accepted and dropped: neither the base class nor a parent widget gets to act on these keys.
    if ((key == Qt::Key_F1 && mods == Qt::NoModifier) || (enter && shift)) {
        e->accept();
        return;
    }
    // The commands are only picked here and run further down, once an open list is closed. They
    // stay outside the UndoStep used for typing, as undo and redo must not run within an open undo
    // group.
    std::function<void()> action;
    if ((ctrl && key == Qt::Key_X) || (shift && key == Qt::Key_Delete))
        action = [this] { cut(); };
    else if ((ctrl && key == Qt::Key_C) || (ctrl && key == Qt::Key_Insert))
        action = [this] { copy(); };
    else if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert))
        action = [this] { paste(); };
    else if ((ctrl && key == Qt::Key_Z) || (mods == Qt::AltModifier && key == Qt::Key_Backspace))
        action = [this] { undo(); };
    else if ((ctrl && key == Qt::Key_Y) || (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z))
        action = [this] { redo(); };
    else if (ctrl && key == Qt::Key_Space)
        action = [this] { showCompletion(); };
    if (action) {
        e->accept();
        if (isListActive())
            cancelList();
        action();
        return;
    }

    // Remembered before the key is handled, since the key itself may close the list. While it is
    // open, Enter and Tab go to the base class, which uses them for the list.
    const bool listOpen = isListActive();
    // The UndoStep ends with the lambda on each of its returns, before runEdit() emits changed(),
    // so listeners find the step closed.
    runEdit([&] {
        // Every keystroke is an undo step of its own: typed characters are not
        // merged into one step.
        UndoStep step(this);
        if (!listOpen && !isReadOnly() && enter && mods == Qt::NoModifier) {
            insertNewLine();
            e->accept();
            return;
        }
        if (!listOpen && !isReadOnly() && key == Qt::Key_Tab && mods == Qt::NoModifier && hasSelectedText()) {
            // No block indent: the selection becomes blanks up to the next tab stop.
            const long start = SendScintilla(SCI_GETSELECTIONSTART);
            const long col = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(start));
            const int width = std::max(1, tabWidth());
            // From column 10 with a width of 8 this gives 6 spaces, up to column 16. At a tab stop
            // it gives a full 8.
            const QByteArray spaces(static_cast<qsizetype>(width - col % width), ' ');
            SendScintilla(SCI_REPLACESEL, 0UL, spaces.constData());
            e->accept();
            return;
        }
        if (!listOpen && key == Qt::Key_Backtab && hasSelectedText()) {
            e->accept();   // no block unindent either
            return;
        }
        // smartTab() stands last in the condition because it already inserts the spaces when it
        // succeeds.
        if (!listOpen && !isReadOnly() && key == Qt::Key_Tab && mods == Qt::NoModifier && smartTab()) {
            e->accept();
            return;
        }
        QsciScintilla::keyPressEvent(e);
        if (e->text() == QLatin1String("<") && !isListActive()) {
            showCompletion();
        } else if (isListActive() && !e->text().isEmpty()) {
            // Follow the word typed so far; close the list once no item fits.
            const long from = tokenStart();
            const long pos = SendScintilla(SCI_GETCURRENTPOS);
            const QString word = pos > from ? QsciScintilla::text(static_cast<int>(from), static_cast<int>(pos)) : QString();
            // An empty word, as after typing a blank, also closes the list. Case is ignored, in
            // keeping with the list's own setting.
            const bool fits = !word.isEmpty() && std::any_of(completion_.cbegin(), completion_.cend(), [&](const QString& item) {
                return item.startsWith(word, Qt::CaseInsensitive);
            });
            if (fits)
                SendScintilla(SCI_AUTOCSELECT, 0UL, word.toUtf8().constData());
            else
                cancelList();
        }
    });
}

void TSynEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (e->commitString().isEmpty() && e->replacementLength() == 0) {
        // Only the text being composed changes: not an edit yet.
        const bool was = directWrite_;
        // Composed text goes through the buffer, so onModified() hears of it. The flag keeps it
        // from being announced as a change until it is committed; the former value is put back
        // afterwards, whatever it was.
        directWrite_ = true;
        try {
            QsciScintilla::inputMethodEvent(e);
        } catch (...) {
            directWrite_ = was;
            throw;
        }
        directWrite_ = was;
        return;
    }
    runEdit([&] {
        UndoStep step(this);
        QsciScintilla::inputMethodEvent(e);
    });
}

void TSynEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        pastePrimarySelection(e->position().toPoint());
        return;
    }
    // With Shift, Ctrl or Alt the press may extend the selection or mean something else, so the
    // selection is kept then.
    if (e->button() == Qt::LeftButton && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        && hasSelectedText()) {
        // Pressing inside a selection would start dragging it; text is not dragged here.
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
    }
    QsciScintilla::mousePressEvent(e);
    checkStatus();
}

void TSynEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        // The second press of a quick double click pastes again.
        e->accept();
        pastePrimarySelection(e->position().toPoint());
        return;
    }
    QsciScintilla::mouseDoubleClickEvent(e);
    checkStatus();
}

void TSynEdit::wheelEvent(QWheelEvent* e)
{
    // QsciScintilla zooms on Ctrl + wheel; the view's scale follows only the
    // display's, so the wheel goes to the scroll area as it is.
    QsciScintillaBase::wheelEvent(e);
}

void TSynEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The press of this button was handled here without the base class, so the release is kept
    // from it too.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QsciScintilla::mouseReleaseEvent(e);
    checkStatus();
    // Emitted last, when the caret and selection left by the click have been reported.
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

// All or nothing: one address that is not a local file empties the list, and the drop is then
// judged by its text alone. Null data gives an empty list.
QStringList TSynEdit::droppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return QStringList();
        files << url.toLocalFile();
    }
    return files;
}

namespace {
// Files are taken even when the editor is read-only, as they are handed on and do not alter the
// text. Text needs an editable document and must not be empty.
bool acceptsDrop(const QMimeData* mime, bool readOnly)
{
    return !TSynEdit::droppedFiles(mime).isEmpty() || (!readOnly && mime && mime->hasText() && !mime->text().isEmpty());
}
} // namespace

void TSynEdit::dragEnterEvent(QDragEnterEvent* e)
{
    // An enter event is a kind of move event, so both get the same answer.
    dragMoveEvent(e);
}

void TSynEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (!acceptsDrop(e->mimeData(), isReadOnly())) {
        e->ignore();
        return;
    }
    // Announced as a copy even if a move was proposed, so that the source does not remove its text
    // after the drop.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void TSynEdit::dragLeaveEvent(QDragLeaveEvent* e)
{
    e->accept();
}

// The data is checked again before it is taken. Files come before text when both are offered,
// because a list of files often carries its paths as text as well.
void TSynEdit::dropEvent(QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    if (!acceptsDrop(mime, isReadOnly())) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    const QStringList files = droppedFiles(mime);
    if (!files.isEmpty()) {
        emit filesDropped(files);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    insertAtPoint(e->position().toPoint(), mime->text());
}
