// Line list, caret and file round trips of the editor control.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EditorTestSupport.h"

#include <optional>
#include <vector>

using namespace pw;

namespace {

// An unopenable file yields a marker text instead of empty bytes, so a comparison with an expected
// empty file still fails.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Returns void because the ASSERT macros leave a function with a bare return. A failed ASSERT here
// ends only this helper, and the calling test runs on. The file is closed when f goes out of
// scope, so the bytes are written out before the caller loads the path.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(TSynEditLines, EmptyTextHasNoLines)
{
    TSynEdit ed;
    EXPECT_EQ(ed.lineCount(), 0);
    // Reading outside the list gives an empty string, for a negative index too; the caret still
    // reports column 1 of row 1 though there is no line.
    EXPECT_EQ(ed.getLine(0), QString());
    EXPECT_EQ(ed.getLine(-1), QString());
    EXPECT_TRUE(ed.lines().isEmpty());
    EXPECT_EQ(ed.caretX(), 1);
    EXPECT_EQ(ed.caretY(), 1);
}

TEST(TSynEditLines, SetLinesGetLineAndText)
{
    TSynEdit ed;
    ed.setLines({"abc", "", "Привет"});
    EXPECT_EQ(ed.lineCount(), 3);
    EXPECT_EQ(ed.getLine(0), "abc");
    EXPECT_EQ(ed.getLine(1), "");
    EXPECT_EQ(ed.getLine(2), "Привет");
    // One past the end reads as empty and raises nothing, unlike putLine, which throws for an
    // index beyond the count.
    EXPECT_EQ(ed.getLine(3), "");
    EXPECT_EQ(ed.lines(), QStringList({"abc", "", "Привет"}));
    // text() joins the lines with a single LF and puts none after the last line, whatever break a
    // save would write.
    EXPECT_EQ(ed.text(), "abc\n\nПривет");
}

TEST(TSynEditLines, PutAndAddLine)
{
    TSynEdit ed;
    ed.putLine(0, "first");              // index == count appends
    ed.addLine("second");
    ed.addLine("");
    ed.putLine(1, "zweite");
    EXPECT_EQ(ed.lines(), QStringList({"first", "zweite", ""}));
    ed.putLine(3, "fourth");
    EXPECT_EQ(ed.lines(), QStringList({"first", "zweite", "", "fourth"}));
    // The list holds four lines here, so 4 would be the last index accepted, as an append. The
    // count checked below shows that neither refused call left a line behind.
    EXPECT_THROW(ed.putLine(9, "x"), PwError);
    EXPECT_THROW(ed.putLine(-1, "x"), PwError);
    EXPECT_EQ(ed.lineCount(), 4);
}

TEST(TSynEditLines, LineWithBreaksInsideBecomesSeveralLines)
{
    TSynEdit ed;
    ed.setLines({"a"});
    // LF, a lone CR and the CR LF pair each count as one break: three breaks make four lines. Were
    // the pair taken as two breaks, an empty line would stand between "z" and "w".
    ed.putLine(0, "x\ny\rz\r\nw");
    EXPECT_EQ(ed.lines(), QStringList({"x", "y", "z", "w"}));
}

TEST(TSynEditLines, CaretCountsFromOneAndClamps)
{
    ShownEditor ed;
    ed->setLines({"abcdef", "\tx", "Жук"});
    ed->setCaretY(2);
    EXPECT_EQ(ed->caretY(), 2);
    EXPECT_EQ(ed->caretX(), 1);
    ed->setCaretX(2);                    // a tab is one character
    EXPECT_EQ(ed->caretX(), 2);
    ed->setCaretX(50);                   // no caret past the end of a line
    EXPECT_EQ(ed->caretX(), 3);
    ed->setCaretY(1);                    // column kept
    EXPECT_EQ(ed->caretX(), 3);
    EXPECT_EQ(ed->caretY(), 1);
    ed->setCaretY(3);
    // Column 3 lies behind two Cyrillic letters, which take four bytes in UTF-8; a column derived
    // from byte offsets would come out as 5.
    ed->setCaretX(3);
    EXPECT_EQ(ed->caretX(), 3);          // counted in characters, not bytes
    ed->setCaretX(0);
    EXPECT_EQ(ed->caretX(), 1);
    // Three lines are set; the bound of 4 also admits a row below the last one, so no exact row is
    // fixed here. Values below 1 are raised to 1.
    ed->setCaretY(1000);
    EXPECT_LE(ed->caretY(), 4);
    ed->setCaretY(-5);
    EXPECT_EQ(ed->caretY(), 1);
}

TEST(TSynEditLines, LineWritesKeepCaretCollapseSelectionAndRaiseNoChange)
{
    ShownEditor ed;
    ed->setLines({"hello world", "second"});
    EventLog log(ed.ed.get());
    int historyNotices = 0;
    QObject::connect(ed.ed.get(), &TSynEdit::historyChanged, [&] { ++historyNotices; });
    // The anchor goes to position 2 and the caret to position 6. Positions count from zero and
    // columns from one, hence column 7, which must survive the replacement of the whole line.
    ed->SendScintilla(QsciScintillaBase::SCI_SETSEL, 2UL, 6L);   // selection, caret at column 7
    ASSERT_TRUE(ed->hasSelectedText());

    ed->putLine(0, "HELLO WORLD!");
    EXPECT_FALSE(ed->hasSelectedText());
    EXPECT_EQ(ed->caretY(), 1);
    EXPECT_EQ(ed->caretX(), 7);
    ed->addLine("third");
    EXPECT_EQ(ed->caretY(), 1);
    EXPECT_EQ(ed->caretX(), 7);
    settle();
    // Writes made through the line list are not reported as changes, yet putLine and addLine each
    // raise historyChanged once, which gives the 2 below.
    EXPECT_EQ(log.changes, 0);
    EXPECT_EQ(historyNotices, 2);
    EXPECT_FALSE(ed->canRedo());
}

// Each line-list write is one undo step of its own: Undo takes the writes
// back, newest first, and then the typing before them, every step at its
// own place; the redo list is emptied by a write.
TEST(TSynEditLines, UndoTakesBackLineWritesAndThenTheEditsBeforeThem)
{
    ShownEditor ed;
    ed->setLines({"abc", "def"});
    ed->setCaretY(2);
    // The two keys are two undo steps: the list of steps below passes through "Xdef" on the way
    // back to "def".
    keyClicks(ed.ed.get(), "XY");
    ASSERT_EQ(ed->getLine(1), "XYdef");
    // The first line grows from 3 to 24 characters, which moves the typed text 21 positions on.
    // The typing can be undone at its own place only after this write has been taken back.
    ed->putLine(0, "a much longer first line");   // shifts every later position
    ed->addLine("last");
    ASSERT_EQ(ed->lines(), QStringList({"a much longer first line", "XYdef", "last"}));

    // Connected after the typing and the writes, so the log counts just the four undo steps of the
    // loop.
    EventLog log(ed.ed.get());
    // The text expected after each undo, newest step first: addLine, putLine, the "Y", the "X".
    const QStringList steps[] = {
        {"a much longer first line", "XYdef"},
        {"abc", "XYdef"},
        {"abc", "Xdef"},
        {"abc", "def"},
    };
    for (const QStringList& after : steps) {
        ASSERT_TRUE(ed->canUndo());
        ed->undoStep();
        EXPECT_EQ(ed->lines(), after);
    }
    settle();
    EXPECT_EQ(log.changes, 4);   // undoing is an edit like any other
    ed->undoStep();              // the setLines above
    EXPECT_TRUE(ed->lines().isEmpty());
    EXPECT_FALSE(ed->canUndo());

    // The first redo brings back the setLines text, the second the typed "X". The "Y" and both
    // line writes are still waiting to be redone until addLine discards them.
    ed->redoStep();
    ed->redoStep();
    EXPECT_EQ(ed->lines(), QStringList({"abc", "Xdef"}));
    ASSERT_TRUE(ed->canRedo());
    ed->addLine("x");
    EXPECT_FALSE(ed->canRedo());
    // Takes back the added "x" alone; the redone steps before it stay in place.
    ed->undoStep();
    EXPECT_EQ(ed->lines(), QStringList({"abc", "Xdef"}));
}

TEST(TSynEditLines, LoadReplacesTextEmptiesUndoAndMovesCaretHome)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.htm");
    writeAll(path, "<html>\r\n<body>\r\n</body>\r\n</html>\r\n");
    ShownEditor ed;
    EventLog log(ed.ed.get());
    ed->setLines({"old", "text", "here"});
    ed->setCaretY(3);
    ed->setCaretX(3);
    keyClicks(ed.ed.get(), "a");
    settle();
    // Cleared after the earlier edits have settled, so that what the log holds below comes from
    // the load.
    log.clear();
    ed->loadFromFile(path);
    settle();
    EXPECT_EQ(ed->lines(), QStringList({"<html>", "<body>", "</body>", "</html>"}));
    EXPECT_EQ(ed->caretX(), 1);
    EXPECT_EQ(ed->caretY(), 1);
    EXPECT_FALSE(ed->canUndo());
    EXPECT_EQ(log.changes, 0);
    // Fatal on purpose: front() must not be called on an empty list.
    ASSERT_GE(log.status.size(), 1u);
    EXPECT_TRUE(log.status.front().testFlag(TSynEdit::scAll));
}

// A text loaded in place of the old one as an undo step: Undo brings the old
// text back; a file that cannot be read records nothing.
TEST(TSynEditLines, LoadAsAStepIsUndoneLikeAnEdit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("template.jsl");
    writeAll(path, "<html>\n</html>\n");
    for (const QStringList& before : {QStringList(), QStringList({"mine", "typed"})}) {
        SCOPED_TRACE(before.join('|').toStdString());
        ShownEditor ed;
        EventLog log(ed.ed.get());
        if (!before.isEmpty()) {
            ed->setLines(before);
            // Makes the starting text itself impossible to undo. The load is then the sole step,
            // and canUndo() must be false again after one undo.
            ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        }
        // The failing load comes first, while the history is empty, so a step recorded by mistake
        // would show at once in canUndo().
        EXPECT_THROW(ed->loadFromFile(dir.filePath("missing.jsl"), TSynEdit::LoadUndo::Step), PwError);
        EXPECT_FALSE(ed->canUndo());
        ed->loadFromFile(path, TSynEdit::LoadUndo::Step);
        EXPECT_EQ(ed->lines(), QStringList({"<html>", "</html>"}));
        EXPECT_EQ(ed->caretX(), 1);
        EXPECT_EQ(ed->caretY(), 1);
        settle();
        EXPECT_EQ(log.changes, 0);
        ASSERT_TRUE(ed->canUndo());
        ed->undoStep();
        EXPECT_EQ(ed->lines(), before);
        EXPECT_FALSE(ed->canUndo());
        // The template is not the document's file.
        EXPECT_FALSE(ed->knownStamp(path).exists);
    }
}

// One case of a load and save: bytes is both the file read and the file expected back, the other
// fields are what the editor must report in between.
struct RoundTrip {
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    LineBreak lineBreak;
    QStringList lines;
};

TEST(TSynEditLines, LoadSaveRoundTrips)
{
    const QByteArray cyr1251("\xcf\xf0\xe8\xe2\xe5\xf2");   // "Привет" in code page 1251
    // Pure ASCII loads as Cp1251, and an empty file takes CrLf. A final break ends the last line
    // and adds no empty one: "\r\n\r\nx\r\n\r\n" is four lines. A missing final break must stay
    // missing on saving. The NUL case passes its length, 5, because a plain C string would end at
    // the NUL.
    const std::vector<RoundTrip> cases = {
        {"crlf", "a\r\nb\r\n", TextEncoding::Cp1251, LineBreak::CrLf, {"a", "b"}},
        {"lf", "a\nb\n", TextEncoding::Cp1251, LineBreak::Lf, {"a", "b"}},
        {"cr", "a\rb\r", TextEncoding::Cp1251, LineBreak::Cr, {"a", "b"}},
        {"no final break", "a\r\nb", TextEncoding::Cp1251, LineBreak::CrLf, {"a", "b"}},
        {"empty lines", "\r\n\r\nx\r\n\r\n", TextEncoding::Cp1251, LineBreak::CrLf, {"", "", "x", ""}},
        {"empty file", "", TextEncoding::Cp1251, LineBreak::CrLf, {}},
        {"cp1251", cyr1251 + "\r\n<p>\r\n", TextEncoding::Cp1251, LineBreak::CrLf, {"Привет", "<p>"}},
        {"utf8", QByteArray("Привет\n<p>\n"), TextEncoding::Utf8, LineBreak::Lf, {"Привет", "<p>"}},
        {"utf8 bom", QByteArray("\xEF\xBB\xBFПривет\r\n"), TextEncoding::Utf8Bom, LineBreak::CrLf, {"Привет"}},
        {"nul byte", QByteArray("a\0b\r\n", 5), TextEncoding::Cp1251, LineBreak::CrLf, {QString::fromUtf8("a\0b", 3)}},
    };
    QTemporaryDir dir;
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath("in.htm");
        const QString out = dir.filePath("out.htm");
        writeAll(in, c.bytes);
        // A fresh editor for each case, so no encoding or line break carries over from the one
        // before.
        TSynEdit ed;
        ed.loadFromFile(in);
        EXPECT_EQ(ed.encoding(), c.encoding);
        EXPECT_EQ(ed.lineBreak(), c.lineBreak);
        EXPECT_EQ(ed.lines(), c.lines);
        ed.saveToFile(out);
        EXPECT_EQ(readAll(out), c.bytes);
    }
}

TEST(TSynEditLines, MixedBreaksLoadAsTheFirstStyle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.txt");
    writeAll(path, "a\nb\r\nc\rd");
    TSynEdit ed;
    ed.loadFromFile(path);
    // The first break found is LF, so the CR LF and the lone CR are saved as LF too; the file
    // changes, but no break is added after "d".
    EXPECT_EQ(ed.lineBreak(), LineBreak::Lf);
    EXPECT_EQ(ed.lines(), QStringList({"a", "b", "c", "d"}));
    ed.saveToFile(path);
    EXPECT_EQ(readAll(path), QByteArray("a\nb\nc\nd"));
}

TEST(TSynEditLines, NewTextSavesAsCp1251WithCrLf)
{
    QTemporaryDir dir;
    TSynEdit ed;
    ed.setLines({"Жук", "x"});
    const QString path = dir.filePath("new.htm");
    // Nothing was loaded, so the defaults apply, and the last line gets a break as well.
    ed.saveToFile(path);
    EXPECT_EQ(readAll(path), QByteArray("\xc6\xf3\xea\r\nx\r\n"));
}

TEST(TSynEditLines, UnmappableCharacterRefusedOrWrittenAsReference)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("star.htm");
    writeAll(path, "old");
    TSynEdit ed;
    // U+2605 has no place in code page 1251. With true as second argument the save throws; without
    // it the character becomes a decimal reference, 0x2605 being 9733.
    ed.setLines({"a", "b\u2605c"});
    try {
        ed.saveToFile(path, true);
        FAIL() << "no error";
    } catch (const UnmappableCharError& e) {
        // Line and column count from one: the star is the second character of the second line.
        EXPECT_EQ(e.where().line, 2);
        EXPECT_EQ(e.where().column, 2);
        EXPECT_EQ(e.where().codePoint, char32_t(0x2605));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    }
    // The refusal comes before the target is touched.
    EXPECT_EQ(readAll(path), QByteArray("old"));
    ed.saveToFile(path);
    EXPECT_EQ(readAll(path), QByteArray("a\r\nb&#9733;c\r\n"));
}

TEST(TSynEditLines, FailedSaveThrowsNamingThePathAndKeepsOldFile)
{
    QTemporaryDir dir;
    TSynEdit ed;
    ed.setLines({"text"});
    const QStringList targets = {
        dir.filePath("missing/dir/page.htm"),   // directory does not exist
        dir.path(),                             // a directory as target
        QStringLiteral("/proc/version"),        // a file in a directory nobody can write
    };
    const QByteArray procBefore = readAll("/proc/version");
    for (const QString& t : targets) {
        SCOPED_TRACE(t.toStdString());
        try {
            ed.saveToFile(t);
            FAIL() << "no error";
        } catch (const PwError& e) {
            // Only the start is compared; the system's reason follows it and differs between the
            // targets.
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(QFileInfo(t).absoluteFilePath()))))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(readAll("/proc/version"), procBefore);
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    // Neither the missing directories nor a temporary file may be left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST(TSynEditLines, SaveKeepsPermissionsAndReplacesContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("perm.htm");
    writeAll(path, "old old old old");
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    TSynEdit ed;
    ed.setLines({"new"});
    ed.saveToFile(path);
    EXPECT_EQ(readAll(path), QByteArray("new\r\n"));
    // The mask drops the bits 0x0F00, Qt's permissions of the current user, which depend on who
    // runs the test.
    EXPECT_EQ(QFileInfo(path).permissions() & 0xF0FF, perms);   // owner, group, other
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"perm.htm"}));
}

TEST(TSynEditLines, FailedLoadThrowsNamingThePathAndKeepsText)
{
    QTemporaryDir dir;
    TSynEdit ed;
    ed.setLines({"keep"});
    for (const QString& p : {dir.filePath("nope.htm"), dir.path()}) {
        SCOPED_TRACE(p.toStdString());
        try {
            ed.loadFromFile(p);
            FAIL() << "no error";
        } catch (const PwError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(QFileInfo(p).absoluteFilePath()))))
                << e.message().toStdString();
        }
        // Checked after each failure, on the same editor: a failed load must not clear the text
        // first.
        EXPECT_EQ(ed.lines(), QStringList({"keep"}));
    }
}

TEST(TSynEditLines, SetUpOfTheControl)
{
    TSynEdit ed;
    const QFont f = ed.lexer()->defaultFont(0);
    // Either family is accepted, since the installed fonts differ between machines.
    EXPECT_TRUE(f.family() == "Courier New" || f.family() == "Liberation Mono") << f.family().toStdString();
    EXPECT_EQ(f.pointSize(), 9);
    EXPECT_EQ(ed.tabWidth(), 8);
    EXPECT_FALSE(ed.indentationsUseTabs());
    EXPECT_TRUE(ed.marginLineNumbers(0));
    EXPECT_EQ(ed.accessibleName(), QStringLiteral("Редактор"));
    EXPECT_TRUE(ed.viewport()->acceptDrops());   // dropped text and files; no text is dragged out

    const int narrow = ed.marginWidth(0);
    EXPECT_GT(narrow, 0);
    QStringList many;
    for (int i = 0; i < 12000; ++i)
        many << QString::number(i);
    ed.setLines(many);
    // Numbers up to 12000 need five digits, so the margin has to widen with the line count.
    EXPECT_GT(ed.marginWidth(0), narrow);
}

TEST(TSynEditLines, ActiveLineColour)
{
    TSynEdit ed;
    EXPECT_FALSE(ed.activeLineColor().has_value());
    EXPECT_FALSE(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
    ed.setActiveLineColor(QColor(Qt::yellow));
    EXPECT_EQ(ed.activeLineColor(), QColor(Qt::yellow));
    EXPECT_TRUE(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
    // Scintilla keeps red in the lowest byte: yellow, full red and green, reads 0x00FFFF here and
    // not 0xFFFF00.
    EXPECT_EQ(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK), 0x00FFFF);   // BGR
    ed.setActiveLineColor(std::nullopt);
    EXPECT_FALSE(ed.activeLineColor().has_value());
    EXPECT_FALSE(ed.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
}
