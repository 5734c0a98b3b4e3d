// The state pass on a thread of its own: its states equal those lexed on
// the window's thread, on the generated pages and the fuzz corpus, also when
// the text is edited or replaced while it runs; the window keeps working and
// shows what it has; closing the window while it runs is safe.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "EditorTestSupport.h"
#include "Highlighters.h"
#include "SynLexerAdapter.h"

namespace {

using Sci = QsciScintillaBase;
namespace fs = std::filesystem;

SynLexerAdapter& adapterOf(TSynEdit& ed)
{
    return *dynamic_cast<SynLexerAdapter*>(ed.lexer());
}

// Runs the event loop until the pass is done (or `ms` have gone by).
void waitForPass(TSynEdit& ed, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (adapterOf(ed).passRunning() && t.elapsed() < ms)
        QTest::qWait(2);
}

// Runs the event loop until the pass has delivered some states, and is
// still at work.
bool waitForSomeStates(TSynEdit& ed)
{
    QElapsedTimer t;
    t.start();
    while (adapterOf(ed).knownStates() < 100 && adapterOf(ed).passRunning() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return adapterOf(ed).passRunning();
}

QByteArray lineBytes(TSynEdit& ed, int line)
{
    const long start = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (end <= start)
        return QByteArray();
    const char* p = reinterpret_cast<const char*>(
        ed.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return QByteArray(p, end - start);
}

// Every line's stored start state is the one lexing the text line by line on
// this (the window's) thread gives. Returns the first line that differs, -1
// when all agree.
int firstWrongState(TSynEdit& ed, const lex::Highlighter& h)
{
    const int lines = static_cast<int>(ed.SendScintilla(Sci::SCI_GETLINECOUNT));
    lex::State state = 0;
    std::vector<lex::Token> tokens;
    for (int line = 0; line + 1 < lines; ++line) {
        const QByteArray bytes = lineBytes(ed, line);
        tokens.clear();
        state = h.lexLine(bytes.constData(), static_cast<std::size_t>(bytes.size()), state, tokens);
        if (static_cast<lex::State>(ed.SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line + 1))) != state)
            return line + 1;
    }
    return -1;
}

void expectPassEqualsWindowThread(TSynEdit& ed, const lex::Highlighter& h, const QString& what)
{
    waitForPass(ed);
    const int lines = static_cast<int>(ed.SendScintilla(Sci::SCI_GETLINECOUNT));
    EXPECT_FALSE(adapterOf(ed).passRunning()) << qPrintable(what);
    EXPECT_EQ(adapterOf(ed).knownStates(), lines - 1) << qPrintable(what);
    EXPECT_EQ(firstWrongState(ed, h), -1) << qPrintable(what);
}

// The folder of the page generator, looked for beside the source tree.
QString genpagesScript()
{
    QDir dir(QStringLiteral(PW_TESTS_SOURCE_DIR "/editor"));
    for (int up = 0; up < 6; ++up) {
        for (const char* rel : {"shared/pages/genpages.py", "../shared/pages/genpages.py"}) {
            const QString p = dir.filePath(QString::fromLatin1(rel));
            if (QFileInfo::exists(p))
                return QFileInfo(p).canonicalFilePath();
        }
        if (!dir.cdUp())
            break;
    }
    return QString();
}

// The generator's pages, made once, at the sizes the tests can afford (the
// larger ones are the same sections, more of them; the benchmarks take those).
const QStringList& generatedPages()
{
    static QTemporaryDir dir;
    static const QStringList pages = [] {
        QStringList out;
        const QString script = genpagesScript();
        if (script.isEmpty() || !dir.isValid())
            return out;
        const QString code = QStringLiteral(
            "import sys\nsys.path.insert(0, %1)\nimport genpages as g\ng.OUT = %2\n"
            "g.SIZES = [('100k', 100 * 1024), ('1m', 1024 ** 2), ('3m', 3 * 1024 ** 2)]\ng.main()\n")
            .arg("'" + QFileInfo(script).absolutePath() + "'", "'" + dir.path() + "'");
        QProcess py;
        py.start(QStringLiteral("python3"), {QStringLiteral("-c"), code});
        if (!py.waitForFinished(120000) || py.exitCode() != 0)
            return out;
        for (const char* n : {"page_100k.html", "page_1m.html", "page_3m.html"})
            out << dir.filePath(QString::fromLatin1(n));
        return out;
    }();
    return pages;
}

// The fuzz corpus: its own files and the highlighters' reference pages.
QStringList corpusFiles()
{
    const fs::path top = fs::path(PW_TESTS_SOURCE_DIR).parent_path();
    QStringList out;
    const QDir corpus(QString::fromStdString((top / "fuzz" / "corpus").string()));
    for (const QString& f : corpus.entryList(QDir::Files, QDir::Name))
        out << corpus.filePath(f);
    const QDir pages(QString::fromStdString((top / "tests" / "lexers" / "pages").string()));
    for (const QString& d : pages.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(pages.filePath(d));
        for (const QString& f : folder.entryList(QDir::Files, QDir::Name))
            if (!f.endsWith(QLatin1String(".ref")))
                out << folder.filePath(f);
    }
    return out;
}

// `count` lines of keywords with a comment opened every `every` lines and
// closed `closeAfter` lines later.
QStringList commentedText(int count, int every, int closeAfter)
{
    QStringList text;
    for (int i = 0; i < count; ++i)
        text << (i % every == 0 ? "/* c" : i % every == closeAfter ? "d */ key" : "key x y");
    return text;
}

// The shown lines (from the first shown one to `to`, or to the last shown
// one) are styled as a colouring of the whole text on its own styles them.
void expectShownAsWhole(TSynEdit& ed, const lex::Highlighter& h, long to = -1)
{
    TSynEdit whole;
    whole.setHighlighter(&h);
    whole.SendScintilla(Sci::SCI_SETTEXT, 0UL, ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    whole.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    const int top = static_cast<int>(ed.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const int bottom = std::min(top + static_cast<int>(ed.SendScintilla(Sci::SCI_LINESONSCREEN)) - 1,
                                static_cast<int>(ed.SendScintilla(Sci::SCI_GETLINECOUNT)) - 1);
    const long from = ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(top));
    if (to < 0)
        to = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(bottom));
    ASSERT_LE(from, to);
    for (long p = from; p < to; ++p)
        ASSERT_EQ(ed.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)),
                  whole.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)))
            << "line " << ed.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(p)) << " of "
            << top << ".." << bottom;
}

// Tests on the generator's pages; skipped with the reason when it is missing.
class BackgroundLexingOnPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (pages.isEmpty())
            GTEST_SKIP() << "the page generator (shared/pages/genpages.py) or python3 is not available";
    }
    const QStringList& pages = generatedPages();
};

} // namespace

TEST_F(BackgroundLexingOnPages, PassEqualsTheWindowThreadOnTheGeneratedPages)
{
    lex::HighlighterSet set;
    for (const QString& page : pages) {
        for (const lex::Highlighter* h : {static_cast<const lex::Highlighter*>(&set.multi),
                                          static_cast<const lex::Highlighter*>(&set.html)}) {
            TSynEdit ed;
            adapterOf(ed).setBackgroundFrom(0);
            ed.setHighlighter(h);
            ed.loadFromFile(page);
            EXPECT_TRUE(adapterOf(ed).passRunning());
            expectPassEqualsWindowThread(ed, *h, page + " " + h->name());
        }
    }
}

TEST(BackgroundLexing, PassEqualsTheWindowThreadOnTheFuzzCorpus)
{
    const QStringList files = corpusFiles();
    ASSERT_FALSE(files.isEmpty());
    lex::HighlighterSet set;
    for (const QString& file : files) {
        for (const lex::Highlighter* h : set.all()) {
            TSynEdit ed;
            adapterOf(ed).setBackgroundFrom(0);
            ed.setHighlighter(h);
            ed.loadFromFile(file);
            expectPassEqualsWindowThread(ed, *h, file + " " + h->name());
        }
    }
}

// Edits while the pass runs, before, inside and after what it has done: the
// text changes at once, and the states end as for the edited text.
TEST_F(BackgroundLexingOnPages, EditsDuringThePass)
{
    lex::HighlighterSet set;
    TSynEdit ed;
    ed.setHighlighter(&set.multi);
    ed.loadFromFile(pages.last());
    ASSERT_TRUE(waitForSomeStates(ed));
    const int lines = ed.lineCount();
    struct Edit {
        int line;
        const char* text;
    };
    // an open comment near the top turns every later state, and is closed
    // again further down; a style block split; lines joined at the end
    const Edit edits[] = {{5, "<!-- "}, {lines / 2, " -->"}, {lines / 3, "<style>p { color:"}, {lines - 3, "<script>var a = `"},
                          {20, "\r\n\r\n"}, {lines / 4, "</style>"}};
    for (const Edit& e : edits) {
        const QString text = QString::fromLatin1(e.text);
        ed.insertAt(text, e.line, 0);
        if (!text.contains('\n')) {
            EXPECT_TRUE(ed.getLine(e.line).startsWith(text)) << e.text;
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // deletions, one of a line break between CR and LF
    ed.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(ed.SendScintilla(Sci::SCI_POSITIONFROMLINE, 40UL)), 300L);
    const long crlf = ed.SendScintilla(Sci::SCI_GETLINEENDPOSITION, 60UL) + 1;
    ed.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(crlf), 1L);
    expectPassEqualsWindowThread(ed, set.multi, QStringLiteral("after the edits"));
}

// Typing goes on while the pass runs: every keystroke is in the text at once.
TEST_F(BackgroundLexingOnPages, TypingDuringThePassIsNotHeldUp)
{
    lex::HighlighterSet set;
    ShownEditor ed;
    ed->setHighlighter(&set.multi);
    ed->loadFromFile(pages.last());
    ASSERT_TRUE(waitForSomeStates(*ed));
    ed->setCaretY(3);
    ed->setCaretX(1);
    for (const char c : QByteArray("<!-- typed")) {
        QTest::keyClick(ed.ed.get(), c);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(ed->getLine(2).startsWith(QStringLiteral("<!-- typed")));
    expectPassEqualsWindowThread(*ed, set.multi, QStringLiteral("after typing"));
}

TEST_F(BackgroundLexingOnPages, PageReplacedDuringThePass)
{
    lex::HighlighterSet set;
    TSynEdit ed;
    adapterOf(ed).setBackgroundFrom(0);
    ed.setHighlighter(&set.multi);
    ed.loadFromFile(pages.last());
    ASSERT_TRUE(waitForSomeStates(ed));
    // another page, and a short one whose states the old pass must not reach
    ed.loadFromFile(pages.at(1));
    expectPassEqualsWindowThread(ed, set.multi, pages.at(1));
    ed.loadFromFile(pages.last());
    ASSERT_TRUE(waitForSomeStates(ed));
    ed.setLines({"<p>short</p>", "<!-- open", "still open"});
    waitForPass(ed);
    EXPECT_EQ(firstWrongState(ed, set.multi), -1);
    // and another highlighter during the pass
    ed.loadFromFile(pages.last());
    ASSERT_TRUE(waitForSomeStates(ed));
    ed.setHighlighter(&set.php);
    expectPassEqualsWindowThread(ed, set.php, QStringLiteral("PHP after the multi-language highlighter"));
}

TEST_F(BackgroundLexingOnPages, ClosingTheWindowDuringThePass)
{
    {
        lex::HighlighterSet set;
        auto ed = std::make_unique<TSynEdit>();
        ed->setHighlighter(&set.multi);
        ed->loadFromFile(pages.last());
        ASSERT_TRUE(waitForSomeStates(*ed));
        ed.reset();
        QTest::qWait(50);
    }
    // As a window does: its highlighters go before its editor, while the
    // pass runs and results are on their way.
    auto set = std::make_unique<lex::HighlighterSet>();
    auto ed = std::make_unique<ShownEditor>();
    (*ed)->setHighlighter(&set->multi);
    (*ed)->loadFromFile(pages.last());
    ASSERT_TRUE(waitForSomeStates(**ed));
    set.reset();
    QTest::qWait(50);               // what the pass still delivers is dropped
    (*ed)->insertAt(QStringLiteral("<p>"), 0, 0);
    (*ed)->viewport()->repaint();   // painted plain: the highlighter is gone
    EXPECT_EQ((*ed)->SendScintilla(Sci::SCI_GETSTYLEAT, 0UL), 0);
    ed.reset();
    QTest::qWait(20);
}

// A jump to the end of a large page shows the last lines plain until the
// pass has come that far, then coloured as the window's thread colours them;
// the jump itself lexes only what it shows. Once idle, the window styles the
// text above too.
TEST(BackgroundLexing, JumpToTheEndColoursTheShownLines)
{
    CommentHighlighter h;
    ShownEditor ed;
    ed->setHighlighter(&h);
    ed->setLines(commentedText(150000, 1000, 10));
    ed->viewport()->repaint();
    h.lexedHere = 0;
    QTest::keyClick(ed.ed.get(), Qt::Key_End, Qt::ControlModifier);
    ed->viewport()->repaint();
    const int last = ed->lineCount() - 1;
    EXPECT_LT(h.lexedHere, 2000);
    waitForPass(*ed);   // the states of the text above are lexed on the pass's thread
    QTest::qWait(20);
    ed->viewport()->repaint();
    const int key = adapterOf(*ed).styleFor(lex::LexerId::Html, CommentHighlighter::KeyAttri);
    const long pos = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last));
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)), key);

    // the shown lines, to the end, are styled as a colouring of the whole text styles them
    expectShownAsWhole(*ed, h, ed->SendScintilla(Sci::SCI_GETLENGTH));

    // styled all through while idle
    QElapsedTimer idle;
    idle.start();
    while (ed->SendScintilla(Sci::SCI_GETENDSTYLED) < ed->SendScintilla(Sci::SCI_GETLENGTH) && idle.elapsed() < 20000)
        QTest::qWait(10);
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETENDSTYLED), ed->SendScintilla(Sci::SCI_GETLENGTH));

    // scrolling up into the middle colours what comes into view
    ed->setCaretY(75021);
    ed->SendScintilla(Sci::SCI_SCROLLCARET);
    ed->viewport()->repaint();
    const long mid = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, 75020UL);
    EXPECT_EQ(ed->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(mid)), key);
    expectShownAsWhole(*ed, h);
}

// Switching colouring off stops the pass, and on again resumes it; a new
// look of an attribute needs no states anew.
TEST(BackgroundLexing, SwitchAndStyles)
{
    CommentHighlighter h;
    TSynEdit ed;
    adapterOf(ed).setBackgroundFrom(0);
    ed.setHighlighter(&h);
    ed.setLines(commentedText(20000, 100, 1));
    ed.enableHighlighter(false);
    EXPECT_FALSE(adapterOf(ed).passRunning());
    QTest::qWait(20);
    EXPECT_EQ(adapterOf(ed).knownStates(), 0);
    ed.enableHighlighter(true);
    waitForPass(ed);
    EXPECT_EQ(adapterOf(ed).knownStates(), ed.SendScintilla(Sci::SCI_GETLINECOUNT) - 1);
    h.lexedLines = 0;
    ed.setAttributeStyle(lex::LexerId::Html, CommentHighlighter::KeyAttri, {lex::colors::Red});
    QTest::qWait(20);
    EXPECT_FALSE(adapterOf(ed).passRunning());
    EXPECT_EQ(h.lexedLines, 0);
    EXPECT_EQ(firstWrongState(ed, h), -1);
}

// Random edits and jumps about a long text, with the pass at work: once the
// pass is done, the shown lines are always styled as a colouring of the
// whole text styles them.
TEST(BackgroundLexing, RandomEditsAndJumpsShowTheRightStyles)
{
    CommentHighlighter h;
    ShownEditor ed;
    adapterOf(*ed).setBackgroundFrom(16 * 1024);
    ed->setHighlighter(&h);
    ed->setLines(commentedText(20000, 97, 40));
    std::mt19937 rng(20062);
    const char* snippets[] = {"/*", "*/", "key", "\n", "\r", "\r\n", "x\ny", "*/\n/*", " ", "k"};
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        const long len = ed->SendScintilla(Sci::SCI_GETLENGTH);
        const int lines = static_cast<int>(ed->SendScintilla(Sci::SCI_GETLINECOUNT));
        // an edit near what is shown, at the top, or anywhere
        const long shown = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                             static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
        const unsigned where = rng() % 3;
        const long at = where == 0   ? std::min(len, shown + static_cast<long>(rng() % 400))
                        : where == 1 ? static_cast<long>(rng() % 200)
                                     : static_cast<long>(rng() % (len + 1));
        if (rng() % 3 == 0 && len > 0)
            ed->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at),
                              std::min<long>(len - at, static_cast<long>(rng() % 60)));
        else
            ed->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), snippets[rng() % std::size(snippets)]);
        // a jump, a small scroll, or none
        switch (rng() % 3) {
        case 0: ed->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(rng() % lines)); break;
        case 1: ed->SendScintilla(Sci::SCI_LINESCROLL, 0UL, static_cast<long>(rng() % 40) - 20); break;
        default: break;
        }
        ed->viewport()->repaint();
        waitForPass(*ed);
        QCoreApplication::processEvents();
        ed->viewport()->repaint();
        expectShownAsWhole(*ed, h);
        if (HasFatalFailure())
            return;
    }
}

// After a jump far down, scrolling a little further down or up shows the
// lines coming into view coloured, edited or not.
TEST(BackgroundLexing, SmallScrollsAfterAJump)
{
    CommentHighlighter h;
    ShownEditor ed;
    ed->setHighlighter(&h);
    ed->setLines(commentedText(30000, 50, 3));
    ed->viewport()->repaint();
    const struct {
        int scroll;   // lines; 0: jump to `line`
        int line;
        bool edit;    // insert a comment opener at the top first
    } moves[] = {{0, 20000, false}, {10, 0, false}, {25, 0, false}, {-30, 0, false}, {-12, 0, false},
                 {0, 25000, true},  {7, 0, false},  {0, 21000, false}, {40, 0, true}, {-45, 0, false}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.scroll ? "scroll" : "jump");
        if (m.edit)
            ed->insertAt(QStringLiteral("x"), 1, 0);
        if (m.scroll)
            ed->SendScintilla(Sci::SCI_LINESCROLL, 0UL, static_cast<long>(m.scroll));
        else
            ed->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(m.line));
        ed->viewport()->repaint();
        expectShownAsWhole(*ed, h);
        if (HasFatalFailure())
            return;
    }
}
