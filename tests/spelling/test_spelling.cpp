// Spelling in the main window: marks under the misspelt words of the page's
// text only, read from the editor; suggestions and "Добавить в словарь" above
// the popup's own items; a replacement as one undo step; the personal word
// list; no dictionary and the switch off.
#include "../shell/MainWindowFixture.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "EnvGuard.h"
#include "platform/editor/SpellMarks.h"
#include "spelling/Speller.h"
#include "spelling/SpellingMenu.h"

using namespace pw;
using Sci = QsciScintillaBase;

namespace {

// The two misspelt words, "ошибкаа" and "helo", stand in both scripts, in a tag name, in
// attributes and in a comment, but just once each in readable text. A check that strays outside
// the text therefore yields more than two marks. The tests find the readable copies by what
// follows them: "ошибкаа и" and "helo в" occur nowhere else on the page.
const char* const kPage =
    "<html><head><title>Проверка</title>\r\n"
    "<script type=\"text/vbscript\">Dim ошибкаа: helo = 1</script>\r\n"
    "<script>var helo = 'ошибкаа';</script></head>\r\n"
    "<body><helo class=\"ошибкаа\" title=\"helo\">Здесь ошибкаа и helo в тексте.</helo>\r\n"
    "<!-- ошибкаа helo --><p>Всё верно here.</p></body></html>\r\n";

// Both languages are required, because the page mixes them: with one dictionary missing, the
// expected marks would differ.
bool dictionariesInstalled()
{
    const spelling::Speller s;
    return s.hasRussian() && s.hasEnglish();
}

class Spelling : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the skip, since the fixture's tear-down still runs for a
        // skipped test.
        MainWindowTest::SetUp();
        if (!dictionariesInstalled())
            GTEST_SKIP() << "the hunspell-ru and hunspell-en-us dictionaries are not installed";
    }

    TfrmMain& openPage(const QByteArray& bytes)
    {
        writeBytes(doc("page.htm"), bytes);
        return open({doc("page.htm"), QStringLiteral("1")});
    }
    // Null when the window has no spelling marks object; the test with the check switched off
    // relies on that.
    SpellMarks* marks() const { return win->findChild<SpellMarks*>(); }
    // The marked words once every line is checked, as the editor holds them.
    QStringList marked()
    {
        // A missing marks object and a page without mistakes both give an empty list, so a test
        // that must tell them apart looks at marks() itself.
        SpellMarks* m = marks();
        if (!m)
            return {};
        // The check advances in the event loop, which qWaitFor keeps running for up to ten
        // seconds. EXPECT is used because an ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitFor([m] { return !m->busy(); }, 10000)) << "the check did not end";
        QStringList out;
        for (const SpellMarks::Range& r : m->marks())
            out << m->wordOf(r);
        return out;
    }
    // Returns a byte offset in the UTF-8 text, as the editor counts positions, not a character
    // index: a Cyrillic letter takes two bytes, so adding 2 to the start of "ошибкаа" gives its
    // second letter. The count nth starts at 0, and a text that is not found gives -1.
    long positionOf(const QString& text, int nth = 0) const
    {
        const QByteArray all = ed()->textBytes(0, ed()->SendScintilla(Sci::SCI_GETLENGTH));
        qsizetype at = -1;
        for (int i = 0; i <= nth; ++i)
            at = all.indexOf(text.toUtf8(), at + 1);
        return long(at);
    }
    // Right click on the text at a position: the popup as shown.
    QMenu* rightClickAt(long pos)
    {
        // The editor returns the top left corner of the character; the few pixels added put the
        // click inside it.
        const int x = int(ed()->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2;
        const int y = int(ed()->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4;
        QWidget* vp = ed()->viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(x, y), vp->mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(vp, &e);
        QMenu* menu = &win->actions().menu(items::TBXPopupMenu1);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << "no popup menu";
        return menu;
    }
    // Separators become "-", so that comparing two lists also compares where the separators stand.
    static QStringList captions(const QMenu* m)
    {
        QStringList out;
        for (const QAction* a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    void choose(QMenu* m, const QString& caption)
    {
        for (QAction* a : m->actions())
            if (a->text() == caption) {
                // The click needs the menu on screen, as it goes to the item's drawn rectangle.
                // The loop is left right after it, because choosing an item can change the menu's
                // contents.
                QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no item " << caption.toStdString();
    }
    void closeMenu(QMenu* m)
    {
        m->hide();
        QApplication::processEvents();
    }
};

TEST_F(Spelling, MarksTheMisspeltWordsOfTheTextOnlyWithoutChangingTheirColour)
{
    openPage(kPage);
    EXPECT_EQ(marked(), QStringList({"ошибкаа", "helo"}));
    // The mark is an indicator: the text keeps the highlighter's style.
    const long pos = positionOf("ошибкаа и");
    // Asking from inside the word must give the range of the whole word, so its start is compared
    // with pos.
    const SpellMarks::Range r = marks()->markAt(pos + 2);
    EXPECT_EQ(r.from, pos);
    const int style = int(ed()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    // Two bytes back lies in the last letter of "Здесь", before the space: an unmarked word with
    // the same text style.
    EXPECT_EQ(style, int(ed()->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos - 2))));
    EXPECT_EQ(ed()->SendScintilla(Sci::SCI_INDICGETSTYLE, static_cast<unsigned long>(marks()->indicator())),
              long(Sci::INDIC_SQUIGGLE));
    // Scintilla keeps red in the lowest byte of a colour, so this value is pure red.
    EXPECT_EQ(ed()->SendScintilla(Sci::SCI_INDICGETFORE, static_cast<unsigned long>(marks()->indicator())), 0x0000FFL);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(Spelling, FollowsTypingAndTheHighlighter)
{
    open();
    type(QStringLiteral("The helo wrld"));
    EXPECT_EQ(marked(), QStringList({"helo", "wrld"}));
    // "helo" becomes "hello".
    ed()->setCaretXY({8, 1});
    // Column 8 is just before the "o" of "helo" ("The " fills columns 1 to 4), so the typed letter
    // makes "hello".
    type(QStringLiteral("l"));
    EXPECT_EQ(marked(), QStringList({"wrld"}));
    // A line break before the text moves the mark with it.
    ed()->setCaretXY({1, 1});
    QTest::keyClick(ed(), Qt::Key_Return);
    EXPECT_EQ(marked(), QStringList({"wrld"}));
    EXPECT_EQ(marks()->marks().at(0).from, positionOf("wrld"));
    // The CSS highlighter has no text: no marks.
    act(items::TBXItem104)->trigger();
    EXPECT_EQ(marked(), QStringList());
    act(items::TBXItem101)->trigger();
    // Switching back must bring the mark again without any edit to the text.
    EXPECT_EQ(marked(), QStringList({"wrld"}));
}

TEST_F(Spelling, ChecksALongPageWhileIdle)
{
    QByteArray page;
    for (int i = 0; i < 4000; ++i)
        page += "<p class=\"x\">Строка текста helo, " + QByteArray::number(i) + " раз.</p>\r\n";
    openPage(page);
    const QStringList words = marked();
    // Each line holds one mistake. The total and the count of "helo" together show that no line
    // was skipped or marked twice and that no other word was marked.
    EXPECT_EQ(words.size(), 4000);
    EXPECT_EQ(words.count(QStringLiteral("helo")), 4000);
}

TEST_F(Spelling, RightClickOnAMarkedWordOffersSuggestionsAboveThePopupItems)
{
    openPage(kPage);
    // Besides checking the count, marked() waits for the check to end, so the marks exist before
    // the right click.
    ASSERT_EQ(marked().size(), 2);
    QMenu* menu = &win->actions().menu(items::TBXPopupMenu1);
    const QStringList own = captions(menu);

    // A word spelt right: the popup as it always is.
    QMenu* shown = rightClickAt(positionOf("Здесь") + 2);
    EXPECT_EQ(captions(shown), own);
    closeMenu(shown);

    shown = rightClickAt(positionOf("ошибкаа и") + 3);
    const QStringList items = captions(shown);
    const int add = int(items.indexOf(QStringLiteral("Добавить в словарь")));
    // At least one suggestion must precede the item, or the index arithmetic below means nothing.
    // With three suggestions, add is 3, the separator is at 4 and the popup's own items start at
    // 5.
    ASSERT_GE(add, 1) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(add, SpellingMenu::kMaxSuggestions);
    EXPECT_EQ(items.at(0), QStringLiteral("ошибка"));
    EXPECT_EQ(items.at(add + 1), QStringLiteral("-"));
    EXPECT_EQ(items.mid(add + 2), own);
    for (int i = 0; i < add; ++i)
        EXPECT_EQ(shown->actions().at(i)->objectName(), QStringLiteral("SpellSuggestion%1").arg(i + 1));

    // The suggestion replaces the word as one undo step.
    const QString before = ed()->text();
    choose(shown, QStringLiteral("ошибка"));
    EXPECT_EQ(captions(menu), own) << "the items stay";
    EXPECT_TRUE(ed()->text().contains(QStringLiteral("Здесь ошибка и helo")));
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(marked(), QStringList({"helo"}));
    ed()->undoStep();
    EXPECT_EQ(ed()->text(), before);
    // Nothing is left to undo after a single step, so removing the old word and inserting the new
    // one were grouped.
    EXPECT_FALSE(ed()->canUndo());
    EXPECT_EQ(marked(), QStringList({"ошибкаа", "helo"}));
}

TEST_F(Spelling, AddedWordsGoToThePersonalList)
{
    openPage(kPage);
    ASSERT_EQ(marked().size(), 2);
    QMenu* shown = rightClickAt(positionOf("helo в") + 1);
    choose(shown, QStringLiteral("Добавить в словарь"));
    // The mark goes although the page's text was not touched.
    EXPECT_EQ(marked(), QStringList({"ошибкаа"}));
    const QString list = prog(spelling::kPersonalListName);
    EXPECT_EQ(readBytes(list), QByteArray("helo\r\n"));

    shown = rightClickAt(positionOf("ошибкаа и") + 1);
    choose(shown, QStringLiteral("Добавить в словарь"));
    EXPECT_EQ(marked(), QStringList());
    EXPECT_EQ(readBytes(list), QByteArray("helo\r\n\xEE\xF8\xE8\xE1\xEA\xE0\xE0\r\n"));   // code page 1251

    // Another window knows them from the start.
    const spelling::Speller next(spelling::dictionaryFolders(), list);
    // This speller shares only the folders and the list file with the window, so it can know the
    // words only from the file.
    EXPECT_TRUE(const_cast<spelling::Speller&>(next).correct(QStringLiteral("helo")));
    EXPECT_TRUE(const_cast<spelling::Speller&>(next).correct(QStringLiteral("ошибкаа")));
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(Spelling, AListThatCannotBeWrittenIsReportedAndTheWordKeptForTheSession)
{
    // A folder in the list's place: nothing can be written there.
    QDir().mkpath(prog(spelling::kPersonalListName));
    openPage(kPage);
    ASSERT_EQ(marked().size(), 2);
    choose(rightClickAt(positionOf("helo в") + 1), QStringLiteral("Добавить в словарь"));
    // The fake records errors without failing the test, so the count is checked here, before the
    // first entry is read.
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors.at(0).contains(spelling::kPersonalListName));
    EXPECT_EQ(marked(), QStringList({"ошибкаа"}));
}

TEST_F(Spelling, WithoutADictionaryOrWithTheSwitchOffNothingChanges)
{
    QTemporaryDir empty;
    // The fixture has already made sure that both dictionaries are installed, so in the second
    // pass only the switch can explain the missing marks.
    for (const bool noDictionary : {true, false}) {
        SCOPED_TRACE(noDictionary ? "no dictionary" : "switched off");
        // Declared outside the branch so that the variable stays set while the window lives; it is
        // restored at the end of the pass, before the second one.
        std::unique_ptr<EnvGuard> env;
        if (noDictionary)
            env = std::make_unique<EnvGuard>("PW_DICTIONARY_PATH", empty.path().toUtf8());
        else
            writeBytes(prog("editor.ini"), "[Syntax]\r\nHighlight=1\r\n[Spelling]\r\nCheck=0\r\n");
        openPage(kPage);
        EXPECT_EQ(marks(), nullptr);
        EXPECT_EQ(win->findChild<SpellingMenu*>(), nullptr);
        QMenu* menu = &win->actions().menu(items::TBXPopupMenu1);
        const QStringList own = captions(menu);
        QMenu* shown = rightClickAt(positionOf("ошибкаа и") + 2);
        EXPECT_EQ(captions(shown), own);
        closeMenu(shown);
        EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
        win->document().clearModified();
        win->close();
        // The window is destroyed here so that the next pass opens a new one under its own
        // settings.
        win.reset();
    }
}

TEST(Speller, BothLanguagesAtOnceAndWordsOfOtherLetters)
{
    QTemporaryDir empty;
    spelling::Speller none({empty.path()});
    EXPECT_FALSE(none.hasDictionary());
    // Without a dictionary every word counts as right, so nothing would be marked. These checks
    // come before the skip and run even where no dictionaries are installed.
    EXPECT_TRUE(none.correct(QStringLiteral("ошибкаа")));
    EXPECT_TRUE(none.suggest(QStringLiteral("ошибкаа"), 5).isEmpty());

    spelling::Speller s;
    if (!s.hasRussian() || !s.hasEnglish())
        GTEST_SKIP() << "the hunspell-ru and hunspell-en-us dictionaries are not installed";
    // Hyphenated words may mix the languages part by part, as in "PDF-файл", and a word in letters
    // of neither language is accepted.
    for (const char* right : {"ещё", "еще", "Москва", "из-за", "hello", "don’t", "well-known", "PDF-файл", "Ωμέγα"})
        EXPECT_TRUE(s.correct(QString::fromUtf8(right))) << right;
    // Case matters for names, letters of two alphabets within one part are wrong, and one wrong
    // part spoils a hyphenated word.
    for (const char* wrong : {"ошибкаа", "helo", "москва", "cлово" /* a Latin c */, "helo-слово"})
        EXPECT_FALSE(s.correct(QString::fromUtf8(wrong))) << wrong;
    const QStringList sug = s.suggest(QStringLiteral("helo"), 5);
    EXPECT_LE(sug.size(), 5);
    EXPECT_TRUE(sug.contains(QStringLiteral("hello"))) << sug.join(QLatin1Char(',')).toStdString();
    // value(0) gives an empty string for an empty list, so a missing suggestion fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(s.suggest(QStringLiteral("cлово"), 5).value(0), QStringLiteral("слово"));
}

} // namespace
