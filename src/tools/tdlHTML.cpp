/*
 * Runs the To-Do window: a toolbar, a rich-text box and a status bar around one list that is
 * loaded at construction and written on demand. Snippet commands pass their text through the
 * clipboard to the caret, while the heading is appended at the end of the document. Text changes
 * enable the save action and a successful save disables it. The runner given to the constructor
 * shows PwError messages, and the window also uses it for plain notices. The name under which an
 * unreadable or damaged old file must be kept travels from loading to the first successful save in
 * setAsideAs_.
 */
#include "tools/tdlHTML.h"

#include "platform/core/PwError.h"
#include "authoring/ClipboardPut.h"
#include "platform/services/DialogButtons.h"
#include "platform/services/Services.h"
#include "tools/QtRichText.h"
#include "tools/QtToolIcons.h"
#include "tools/RtfWriter.h"
#include "tools/ToDoList.h"

#include <QAction>
#include <QDir>
#include <QFont>
#include <QMimeData>
#include <QMenu>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace pw;

namespace {
constexpr int kClientWidth = 688;
constexpr int kClientHeight = 446;

enum FormatToggle { Bold, Italic, Underline };

// Inserts what a clipboard or a drop holds as the rich-text box does.
class MimeInsert : public QTextEdit {
public:
    void take(const QMimeData* source) { insertFromMimeData(source); }
};

// The list's box. Pasted and dropped rich text comes in only in the formats
// its file keeps (bold, italic, underline, strike-out, size, colour, font):
// what the box shows is what it shows again after a save and a restart.
class ToDoTextBox : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        // Content with none of these forms goes the ordinary way and is not filtered.
        const bool rich = source->hasHtml() || source->hasImage()
            || source->hasFormat(QStringLiteral("application/x-qrichtext"))
            || source->hasFormat(QStringLiteral("text/markdown"));
        if (!rich) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        // The scratch box does the conversion of HTML and other forms, so the list's own document
        // never holds formats that are about to be dropped.
        MimeInsert scratch;
        scratch.setAcceptRichText(true);
        scratch.take(source);
        // Uses the same default font family as the save, so pasted runs are judged by the same
        // measure as the file's.
        const QList<RtfRun> runs = normalizedRtfRuns(documentRuns(*scratch.document()), TForm12::fontFamily());
        QTextCursor c = textCursor();
        // Removing the selection and inserting the runs form one undo step.
        c.beginEditBlock();
        c.removeSelectedText();
        for (const RtfRun& r : runs)
            c.insertText(r.text, charFormatOf(r.format));
        c.endEditBlock();
        // textCursor() returned a copy; setting it back puts the visible caret behind the inserted
        // text.
        setTextCursor(c);
        ensureCursorVisible();
    }
};
} // namespace

TForm12::TForm12(Clipboard& clipboard, const Clock& clock, QString authorName, CommandRunner run,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      clipboard_(clipboard), clock_(clock), author_(std::move(authorName)), run_(std::move(run))
{
    setObjectName(QStringLiteral("Form12"));
    pw::enterPressesFocusedButton(*this);
    setWindowTitle(QStringLiteral("To-Do лист"));
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TBXDock1 = new QWidget(this);
    TBXDock1->setObjectName(QStringLiteral("TBXDock1"));
    auto* dockLayout = new QHBoxLayout(TBXDock1);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    TBXToolbar1 = new QToolBar(TBXDock1);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->setAccessibleName(QStringLiteral("Панель To-Do листа"));
    TBXToolbar1->setIconSize(QSize(16, 16));
    TBXToolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    dockLayout->addWidget(TBXToolbar1);
    dockLayout->addStretch();
    layout->addWidget(TBXDock1);

    TBXItem11 = addItem("TBXItem11", QStringLiteral("Сохранить To-Do лист"), int(ToDoIcon::Save));
    // Nothing to save yet; RichEdit1Change turns it on.
    TBXItem11->setEnabled(false);
    TBXToolbar1->addSeparator();
    TBXItem1 = addItem("TBXItem1", QStringLiteral("Вставить заголовок"), int(ToDoIcon::Heading));
    TBXToolbar1->addSeparator();
    TBXItem3 = addItem("TBXItem3", QStringLiteral("Вставить текущую дату"), int(ToDoIcon::Date));
    TBXItem2 = addItem("TBXItem2", QStringLiteral("Вставить текущее время"), int(ToDoIcon::Time));
    TBXToolbar1->addSeparator();

    auto* smileys = new QMenu(this);
    smileys->setObjectName(QStringLiteral("TBXSubmenuItem1Menu"));
    // Pairs each action member with its object name and caption; the order of the rows is the
    // order in the menu.
    const struct {
        QAction** item;
        const char* name;
        const char* caption;
    } smileyItems[] = {
        {&TBXItem4, "TBXItem4", ":)"},   {&TBXItem5, "TBXItem5", ":("}, {&TBXItem6, "TBXItem6", ":/"},
        {&TBXItem8, "TBXItem8", ":\\"},  {&TBXItem7, "TBXItem7", "8)"}, {&TBXItem9, "TBXItem9", ":["},
        {&TBXItem10, "TBXItem10", "%)"},
    };
    for (const auto& s : smileyItems) {
        const QString caption = QString::fromLatin1(s.caption);
        QAction* a = smileys->addAction(caption);
        a->setObjectName(QString::fromLatin1(s.name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        *s.item = a;
        // This entry has a method of its own. The others capture their caption by value, because
        // the loop variable is gone when the action fires.
        if (s.item == &TBXItem4)
            connect(a, &QAction::triggered, this, [this] { TBXItem4Click(); });
        else
            connect(a, &QAction::triggered, this, [this, caption] { run_([&] { insertSnippet(caption); }); });
    }
    TBXSubmenuItem1 = smileys->menuAction();
    TBXSubmenuItem1->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    TBXSubmenuItem1->setText(QStringLiteral("Вставить смайлик"));
    TBXSubmenuItem1->setToolTip(QStringLiteral("Вставить смайлик"));
    TBXSubmenuItem1->setIcon(toDoIcon(ToDoIcon::Smiley));
    TBXToolbar1->addAction(TBXSubmenuItem1);
    // The button exists only once the action is in the toolbar, so this has to follow addAction.
    if (auto* b = qobject_cast<QToolButton*>(TBXToolbar1->widgetForAction(TBXSubmenuItem1))) {
        b->setObjectName(QStringLiteral("TBXSubmenuItem1"));
        // A click opens the menu at once; the default mode would wait for the button to be held
        // down.
        b->setPopupMode(QToolButton::InstantPopup);
    }
    TBXToolbar1->addSeparator();
    TBXItem12 = addItem("TBXItem12", QStringLiteral("Очистить лист"), int(ToDoIcon::Clear));

    connect(TBXItem11, &QAction::triggered, this, [this] { TBXItem11Click(); });
    connect(TBXItem1, &QAction::triggered, this, [this] { TBXItem1Click(); });
    connect(TBXItem3, &QAction::triggered, this, [this] { TBXItem3Click(); });
    connect(TBXItem2, &QAction::triggered, this, [this] { TBXItem2Click(); });
    connect(TBXItem12, &QAction::triggered, this, [this] { TBXItem12Click(); });

    RichEdit1 = new ToDoTextBox(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("To-Do лист"));
    RichEdit1->setAcceptRichText(true);
    // Tab types a tab character in the list and does not leave the box.
    RichEdit1->setTabChangesFocus(false);
    QFont font(fontFamily());
    font.setStyleHint(QFont::TypeWriter);
    // A size in pixels does not vary with the screen's logical resolution, as one in points would.
    font.setPixelSize(kFontPixels);
    RichEdit1->setFont(font);
    RichEdit1->document()->setDefaultFont(font);
    layout->addWidget(RichEdit1, 1);

    // The rich-text box's own keys for the character formats.
    const struct {
        const char* name;
        QKeySequence keys;
        int toggle;
    } formatKeys[] = {
        {"BoldKey", QKeySequence::Bold, Bold},
        {"ItalicKey", QKeySequence::Italic, Italic},
        {"UnderlineKey", QKeySequence::Underline, Underline},
    };
    for (const auto& k : formatKeys) {
        auto* a = new QAction(RichEdit1);
        a->setObjectName(QString::fromLatin1(k.name));
        a->setShortcut(k.keys);
        // The keys act only while the box itself has the focus, which is also why the action is
        // added to RichEdit1.
        a->setShortcutContext(Qt::WidgetShortcut);
        const int toggle = k.toggle;
        connect(a, &QAction::triggered, this, [this, toggle] { toggleFormat(toggle); });
        RichEdit1->addAction(a);
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // Runs before textChanged is connected: filling the box would otherwise enable saving for a
    // list the user has not touched.
    FormCreate();
    connect(RichEdit1, &QTextEdit::textChanged, this, [this] { RichEdit1Change(); });
}

QAction* TForm12::addItem(const char* name, const QString& hint, int icon)
{
    QAction* a = TBXToolbar1->addAction(toDoIcon(ToDoIcon(icon)), hint);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    // The toolbar creates the button when the action is added; it gets the same object name, so
    // both can be found by it.
    if (QWidget* b = TBXToolbar1->widgetForAction(a))
        b->setObjectName(QString::fromLatin1(name));
    return a;
}

void TForm12::FormCreate()
{
    const ToDoContents contents = loadToDoFile(toDoFilePath());
    setDocumentRuns(*RichEdit1->document(), contents.runs);
    // Otherwise the first undo could take away the loaded list.
    RichEdit1->document()->clearUndoRedoStacks();
    RichEdit1->moveCursor(QTextCursor::Start);
    // Kept before the notice is shown, so the next save knows of the old file whatever the user
    // does with the message.
    setAsideAs_ = contents.setAsideAs;
    // The throw is only a way to hand the text to the runner's error box; the list stays as loaded
    // and the window goes on.
    if (!contents.notice.isEmpty())
        run_([&] { throw PwError(contents.notice); });
}

void TForm12::RichEdit1Change()
{
    // Follows changes, not differences: undoing back to the saved text leaves saving enabled.
    TBXItem11->setEnabled(true);
}

void TForm12::TBXItem11Click()
{
    run_([&] {
        const QString keptAs =
            writeToDoFile(toDoSavePath(), documentRuns(*RichEdit1->document()), fontFamily(), setAsideAs_);
        // Reached only when the write succeeded. Clearing the name lets later saves replace the
        // file, which is now the list's own. After a failure the name and the enabled action both
        // remain, so the user can try again.
        const QString announced = std::exchange(setAsideAs_, QString());
        TBXItem11->setEnabled(false);
        // The load notice has already named the announced file, so a message is due only when
        // another name had to be used. The list is saved by then, although the text travels as an
        // error.
        if (!keptAs.isEmpty() && keptAs != announced)
            throw PwError(QStringLiteral("Прежний файл To-Do листа сохранён как \"%1\".")
                              .arg(QDir::toNativeSeparators(keptAs)));
    });
}

void TForm12::TBXItem1Click()
{
    run_([&] {
        const QStringList lines = toDoHeading(author_, clock_.now());
        QTextDocument* doc = RichEdit1->document();
        QTextCursor c(doc);
        c.beginEditBlock();
        for (const QString& line : lines) {
            // Repeated for each line, so the heading goes to the end wherever the caret is. In an
            // empty list the first line fills the existing paragraph and two are added; after a
            // last paragraph "x" all three are added below it.
            c.movePosition(QTextCursor::End);
            // Each line is a paragraph of its own below the last one; an
            // empty last paragraph takes the first line.
            if (!doc->lastBlock().text().isEmpty())
                c.insertBlock(QTextBlockFormat(), QTextCharFormat());
            // An existing empty paragraph can carry formatting left from earlier text; the heading
            // must not inherit it.
            c.setCharFormat(QTextCharFormat());
            c.insertText(line, QTextCharFormat());
        }
        c.endEditBlock();
    });
}

void TForm12::TBXItem3Click()
{
    run_([&] { insertSnippet(toDoDate(clock_.now().date())); });
}

void TForm12::TBXItem2Click()
{
    run_([&] { insertSnippet(toDoTime(clock_.now().time())); });
}

void TForm12::TBXItem4Click()
{
    run_([&] { insertSnippet(QStringLiteral(":)")); });
}

void TForm12::TBXItem12Click()
{
    // Undoable, unlike a reset of the box.
    QTextCursor c(RichEdit1->document());
    // Groups the removal and both resets, so one undo brings the whole list back.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    // Removing all text still leaves one paragraph with its old formats, which are reset here.
    c.setBlockFormat(QTextBlockFormat());
    c.setCharFormat(QTextCharFormat());
    c.endEditBlock();
    // The box keeps a format for the text typed next; without this, typing after the clearing
    // could continue in bold or colour.
    RichEdit1->setCurrentCharFormat(QTextCharFormat());
}

void TForm12::insertSnippet(const QString& text)
{
    // Comes first because the insertion below reads the text back from the clipboard. Each snippet
    // command thus also replaces what the user had copied.
    clipboardPut(clipboard_, text, QString(), TextEncoding::Cp1251);
    QTextCursor c = RichEdit1->textCursor();
    // Replaces the selection if there is one.
    c.insertText(clipboard_.text());
    RichEdit1->setTextCursor(c);
}

void TForm12::toggleFormat(int which)
{
    const QTextCharFormat current = RichEdit1->currentCharFormat();
    // Holds only the one property being toggled, so merging leaves font, colour and the other
    // styles alone.
    QTextCharFormat change;
    switch (which) {
    case Bold:
        // The limit is DemiBold, not Bold: weight 600 counts as bold and becomes Normal, while
        // Medium, 500, becomes Bold.
        change.setFontWeight(current.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
        break;
    case Italic:
        change.setFontItalic(!current.fontItalic());
        break;
    case Underline:
        change.setFontUnderline(!current.fontUnderline());
        break;
    }
    // Changes the selected text, or with no selection the text typed next.
    RichEdit1->mergeCurrentCharFormat(change);
}
