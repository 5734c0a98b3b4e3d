// Insert commands and templates through the real editor and a fake clipboard.
#include "MainWindowFixture.h"

#include "platform/core/CodePage.h"
#include "authoring/HtmlFragment.h"

#include <optional>

using namespace pw;

namespace {
// The literals in this file are UTF-8, while the settings, pages and templates are read as
// windows-1251. Cyrillic text meant for a file goes through here first, so one letter such as И
// becomes one byte instead of two.
QByteArray cp1251(const char* utf8)
{
    return codepage::toCp1251(QString::fromUtf8(utf8));
}
}

class MainInsertTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the settings file goes in. Tests call open()
        // afterwards, so the author name is already on disk when the window starts.
        MainWindowTest::SetUp();
        writeBytes(prog("Pagewrite.ini"), cp1251("[User]\r\nName=Иван Петров\r\n"));
    }
};

TEST_F(MainInsertTest, ClipboardBothPastesAndLeavesBothFormats)
{
    TfrmMain& w = open();
    // Old clipboard text is put there so that the checks below show it being replaced. Columns
    // count from 1, so column 2 lies between x and y.
    fakes.clipboard.setText("earlier");
    type("xy");
    ed()->setCaretX(2);
    act(items::TBXItem28)->trigger();   // Шрифт › <b> </b>
    EXPECT_EQ(ed()->getLine(0), "x<b> </b>y");
    // The caret ends up behind the snippet: column 2 plus the 8 characters of "<b> </b>" gives 10.
    EXPECT_EQ(ed()->caretX(), 10);
    EXPECT_EQ(fakes.clipboard.text(), "<b> </b>");
    EXPECT_EQ(fakes.clipboard.data("HTML Format"), htmlClipboardFragment("<b> </b>"));
    EXPECT_EQ(fakes.clipboard.data("text/html"), "<b> </b>");   // for Linux programs, without the header
    EXPECT_EQ(fakes.clipboard.formats(), (QStringList{"HTML Format", "text/html", "text/plain"}));
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(readBytes(prog("temp.htm")), "x<b> </b>y");   // through the change event
    act(items::TBXItem13)->trigger();   // one undo removes the whole snippet
    EXPECT_EQ(ed()->getLine(0), "xy");
}

TEST_F(MainInsertTest, ClipboardCommandReplacesSelection)
{
    open();
    ed()->setLines({"hello world"});
    // Selection arguments are zero-based with an exclusive end, unlike the caret. Offsets 6 to 11
    // cover "world" and leave the blank after "hello" in place.
    ed()->setSelection(0, 6, 0, 11);
    act(items::TBXItem76)->trigger();   // <br>
    EXPECT_EQ(ed()->getLine(0), "hello <br>");
}

TEST_F(MainInsertTest, ClipboardPlainLeavesEmptyHtmlFragment)
{
    open();
    act(items::TBXItem139)->trigger();
    const QString meta = "<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">";
    EXPECT_EQ(ed()->getLine(0), meta);
    EXPECT_EQ(fakes.clipboard.text(), meta);
    const QByteArray frag = fakes.clipboard.data("HTML Format");
    // The end offset equals the size of the whole block, 83 bytes, so nothing follows the header.
    // The fragment is empty although the plain text holds the full tag, and text/html is not
    // offered.
    EXPECT_EQ(frag.size(), 83);
    EXPECT_TRUE(frag.contains("EndFragment:000083"));
    EXPECT_EQ(fakes.clipboard.formats(), (QStringList{"HTML Format", "text/plain"}));
}

TEST_F(MainInsertTest, CaretLineInsertsAsOneUndoStepWithoutPreviewWrite)
{
    TfrmMain& w = open();
    ed()->setLines({"abc", "def"});
    ed()->setCaretY(2);
    ed()->setCaretX(2);
    ed()->setSelection(1, 0, 1, 2);
    ed()->setCaretY(2);
    ed()->setCaretX(2);
    act(items::TBXItem69)->trigger();   // Разное › Список
    // One character stays in front of column 2, giving "d", the snippet, then "ef". The "e" that
    // had been selected survives, so this kind of insert adds text and never replaces the
    // selection here.
    EXPECT_EQ(ed()->getLine(1), "d<ul type=\" \"> <li> </ul>ef");
    EXPECT_EQ(ed()->caretX(), 2);
    EXPECT_EQ(ed()->caretY(), 2);
    EXPECT_FALSE(ed()->hasSelectedText());
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 2, Строка:  2"));
    // Unlike the clipboard inserts, this one does not pass through the change event: the document
    // is marked modified, yet no preview file appears and the menu's save item stays disabled.
    EXPECT_FALSE(QFile::exists(prog("temp.htm")));
    EXPECT_FALSE(act(items::TBXItem27)->isEnabled());
    // The insert is an undo step of its own, and the Undo items say so.
    for (ItemId undo : {items::TBXItem19, items::TBXItem12})
        EXPECT_TRUE(act(undo)->isEnabled()) << undo;
    for (ItemId redo : {items::TBXItem20, items::TBXItem11})
        EXPECT_FALSE(act(redo)->isEnabled()) << redo;
    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({"abc", "def"}));
}

// The caret column counts a character outside the Basic Multilingual Plane
// as one, and the insert cuts the line by the same count: nothing is split,
// and the saved bytes hold every character whole.
TEST_F(MainInsertTest, CaretLineInsertBesideAnyCharacterKeepsItWhole)
{
    // In the first case column 3 means two characters in front, "a" and the emoji, which take
    // three UTF-16 units. Cutting at two units would split the surrogate pair. The literal is
    // broken before "b" because b is a hex digit and would otherwise extend the \x80 escape. The
    // cases also differ in encoding and line break, and both must come back unchanged from the
    // save.
    struct Case {
        const char* name;
        QByteArray file;
        int column;
        QByteArray saved;
    } cases[] = {
        {"after an emoji", "a\xF0\x9F\x98\x80" "b\r\n", 3,
         "a\xF0\x9F\x98\x80<ul type=\" \"> <li> </ul>b\r\n"},
        {"after a rare CJK character", "\xF0\xA0\x80\x8B\xD0\xB1\n", 2,
         "\xF0\xA0\x80\x8B<ul type=\" \"> <li> </ul>\xD0\xB1\n"},
        {"after a Cyrillic letter (1251)", cp1251("ая\r\n"), 2, cp1251("а<ul type=\" \"> <li> </ul>я\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(doc("page.htm"), c.file);
        TfrmMain& w = open({doc("page.htm"), "1"});
        ed()->setCaretX(c.column);
        // If the editor had moved the caret elsewhere, the byte comparison below would mean
        // nothing, so the case stops here.
        ASSERT_EQ(ed()->caretX(), c.column);
        act(items::TBXItem69)->trigger();
        EXPECT_EQ(ed()->caretX(), c.column);
        ASSERT_EQ(w.fileCommands().save(false), FileCommands::SaveOutcome::SavedToFile);
        EXPECT_EQ(readBytes(doc("page.htm")), c.saved);
        EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
        w.close();
        // The window is destroyed before the next case opens its own. The reference w is dead from
        // here on and is bound anew in the next round.
        win.reset();
    }
}

TEST_F(MainInsertTest, CaretLineIntoEmptyDocumentCreatesFirstLine)
{
    open();
    act(items::TBXItem69)->trigger();
    EXPECT_EQ(ed()->lineCount(), 1);
    EXPECT_EQ(ed()->getLine(0), "<ul type=\" \"> <li> </ul>");
}

TEST_F(MainInsertTest, ScriptAppendsThreeLinesAndKeepsCaret)
{
    TfrmMain& w = open();
    ed()->setLines({"abc"});
    ed()->setCaretX(3);
    act(items::TBXItem93)->trigger();
    // The block goes after the last line, not to the caret. With the caret at column 3, "abc"
    // would otherwise have been cut into "ab" and "c".
    EXPECT_EQ(ed()->lines(), QStringList({"abc", "<script language = \"JavaScript\">", "", "</script>"}));
    EXPECT_EQ(ed()->caretX(), 3);
    EXPECT_EQ(ed()->caretY(), 1);
    EXPECT_TRUE(w.document().modified());
}

TEST_F(MainInsertTest, ClipboardFailureLeavesDocumentAndClipboard)
{
    open();
    ed()->setLines({"keep"});
    // Each round makes a different clipboard step fail. The error list is cleared every time, so
    // the count of 1 belongs to that round alone.
    for (const char* step : {"open", "empty", "html", "plain"}) {
        fakes.clipboard.setText("mine");
        fakes.clipboard.failAt = step;
        fakes.dialogs.errors.clear();
        act(items::TBXItem64)->trigger();
        ASSERT_EQ(fakes.dialogs.errors.size(), 1) << step;
        EXPECT_EQ(fakes.dialogs.errors[0], "System Error.  Code: 5.\r\nFake error 5") << step;
        EXPECT_EQ(ed()->lines(), QStringList({"keep"})) << step;
        // The clipboard has to be released on the error path too. On Windows a clipboard left open
        // cannot be opened by other programs.
        EXPECT_FALSE(fakes.clipboard.isOpen) << step;
    }
}

TEST_F(MainInsertTest, AuthorDateCommentAndFileCommands)
{
    TfrmMain& w = open();
    act(items::TBXItem92)->trigger();
    EXPECT_EQ(ed()->getLine(0), QString::fromUtf8("<meta name = \"Author\" content = \"Иван Петров\">"));
    ed()->setLines({});
    act(items::TBXItem97)->trigger();
    EXPECT_EQ(ed()->getLine(0), "<meta name = \"Date\" content = \"05.03.2006 09:05:03\">");
    ed()->setLines({});
    // The answers are used up in order. A cancelled input box still inserts a comment, with
    // nothing between its two blanks. The second comment lands behind the first because the caret
    // moved past it.
    fakes.dialogs.inputAnswers = {QStringLiteral("abc"), std::nullopt};
    act(items::TBXItem147)->trigger();
    act(items::TBXItem147)->trigger();   // cancelled: the empty comment
    EXPECT_EQ(ed()->getLine(0), "<!-- abc --><!--  -->");
    ed()->setLines({});
    // The same picture is chosen twice: the first command inserts only the file name, the second
    // the whole path. The empty answer stands for a cancelled dialog and adds nothing to the line.
    fakes.dialogs.openAnswers = {"/home/a b/pic.png", "/home/a b/pic.png", QString()};
    act(items::TBXItem138)->trigger();
    act(items::TBXItem137)->trigger();
    act(items::TBXItem146)->trigger();   // cancelled
    EXPECT_EQ(ed()->getLine(0), "pic.png/home/a b/pic.png");
    Q_UNUSED(w);
}

TEST_F(MainInsertTest, FlashBlockArrivesAsFourLines)
{
    open();
    fakes.dialogs.openAnswers.push_back("/films/my movie.swf");
    act(items::TBXItem135)->trigger();
    EXPECT_EQ(fakes.dialogs.openSuffixes.value(0), "swf");
    ASSERT_EQ(ed()->lineCount(), 4);
    EXPECT_TRUE(ed()->getLine(0).startsWith("<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\" codebase=\"http"));
    // The path is written as chosen, with its blank kept and not encoded.
    EXPECT_EQ(ed()->getLine(1), "<param name=\"src\" value=\"/films/my movie.swf\">");
    EXPECT_TRUE(ed()->getLine(2).startsWith("<embed src=\"/films/my movie.swf\" pluginspage=\"http"));
    EXPECT_EQ(ed()->getLine(3), "</object>");
}

TEST_F(MainInsertTest, CommandsWorkWhileThePreviewPageShows)
{
    TfrmMain& w = open();
    // The preview page is in front, so the command must reach the editor without relying on it
    // being the visible page.
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    act(items::TBXItem75)->trigger();
    EXPECT_EQ(ed()->getLine(0), "&nbsp;");
}

// ---- templates ----------------------------------------------------------------------

TEST_F(MainInsertTest, TemplateReplacesTextKeepsTitleAndIsOneUndoStep)
{
    writeBytes(prog("styles/gray.jsl"), cp1251("<html>\n<body>Серый</body>\n</html>\n"));
    writeBytes(doc("mine.htm"), "mine\r\n");
    TfrmMain& w = open({doc("mine.htm"), "1"});
    type("edit");
    // The current directory is changed only around the command. A relative styles path would then
    // look in the document folder and miss the template.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(docDir.path());   // templates come from the program directory
    act(items::TBXItem124)->trigger();
    QDir::setCurrent(oldCwd);
    EXPECT_EQ(ed()->lines(), QStringList({"<html>", QString::fromUtf8("<body>Серый</body>"), "</html>"}));
    // The line break comes from the template: mine.htm was CRLF, gray.jsl has bare LF.
    EXPECT_EQ(ed()->lineBreak(), LineBreak::Lf);
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(w.statusPanel(0), QString::fromUtf8("Столбец: 1, Строка:  1"));
    EXPECT_EQ(w.windowTitle(), "Velmora Pagewright 2006 - mine.htm");
    // The document keeps its name and path.
    EXPECT_EQ(w.document().path(), doc("mine.htm"));
    // The page the author had is one Undo away, and the typing before it
    // undoes after it.
    EXPECT_TRUE(act(items::TBXItem19)->isEnabled());
    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({"editmine"}));
    // Typed letters undo one at a time, so this step takes only the "t" out of "editmine".
    act(items::TBXItem19)->trigger();
    EXPECT_EQ(ed()->lines(), QStringList({"edimine"}));
}

TEST_F(MainInsertTest, MissingTemplateShowsOpenErrorAndChangesNothing)
{
    TfrmMain& w = open();
    type("abc");
    // Typing has marked the document modified. The mark is cleared so that the last check can tell
    // whether the failed command sets it.
    w.document().clearModified();
    act(items::TBXItem121)->trigger();
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].startsWith("Cannot open file \"" + QDir::toNativeSeparators(prog("styles/standart.jsl")) + "\". "));
    EXPECT_EQ(ed()->getLine(0), "abc");
    EXPECT_TRUE(ed()->canUndo());
    EXPECT_FALSE(w.document().modified());
}

TEST_F(MainInsertTest, EmptyTemplateGivesEmptyModifiedDocument)
{
    // A template of zero bytes counts as read successfully: it replaces the text with nothing, and
    // that is a change like any other.
    writeBytes(prog("styles/prost.jsl"), "");
    TfrmMain& w = open();
    type("abc");
    act(items::TBXItem125)->trigger();
    EXPECT_EQ(ed()->text(), "");
    EXPECT_TRUE(w.document().modified());
}
