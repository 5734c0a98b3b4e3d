// The spelling marks on long lines, read from the editor: after edits at
// many places they are the marks of checking the same text afresh, line by
// line from its start; checking a line of megabytes leaves the event loop
// free between slices; the dictionary is asked once per word.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <ostream>
#include <random>

#include "EditorTestSupport.h"
#include "Highlighters.h"
#include "LongestPause.h"
#include "SpellMarks.h"
#include "TextWords.h"
#include "WordCache.h"
#include "WordChecker.h"

void PrintTo(const SpellMarks::Range& r, std::ostream* os)
{
    *os << "[" << r.from << ", " << r.to << ")";
}

namespace {

using Sci = QsciScintillaBase;
using pw::spelling::ScanState;
using pw::spelling::WordSpan;

// Words with "zz" or "жж" in them are misspelt, but for those added. An
// answer takes a microsecond, as a dictionary's does.
class FakeDictionary : public pw::WordChecker {
public:
    bool correct(const QString& word) override
    {
        ++asked;
        QElapsedTimer t;
        t.start();
        while (t.nsecsElapsed() < 1000) {
        }
        return answer(word);
    }
    bool answer(const QString& word) const
    {
        return added.contains(word) || !(word.contains(QLatin1String("zz")) || word.contains(QStringLiteral("жж")));
    }
    QStringList suggest(const QString&, int) override { return {}; }
    void add(const QString& word) override
    {
        added.insert(word);
        ++revision_;
    }
    std::uint64_t revision() const override { return revision_; }

    int asked = 0;
    QSet<QString> added;

private:
    std::uint64_t revision_ = 0;
};

// Pieces of a page with misspelt words in its text and in what is no text.
QByteArray pieces(int count, int from = 0)
{
    static const char* const kinds[] = {
        "<p class=\"bazz%1\" title='fizz'>Съешь жжёлки %1 ещё buzz и text, rizz-файл</p> ",
        "<script>var jazz = 'ожжог'; if (a < b) { c = \"</p>zz\"; }</script>",
        "<style type=\"text/css\">.zz%1 > h2 { font: bold 1em \"Fuzz\"; }</style> после ",
        "<!-- buzz %1 --><b>fizz</b> &amp; бужжит &#1234;pizza&nbsp;lazzy ",
        "<title>Тжжест %1 &lt;b&gt;</title><textarea>razz</textarea>",
        "<script type=\"text/x-template\">jazz <b>hizz</b></script> afterzz ",
        "<?php echo 'zzap'; ?> pizzeria <?= $fuzz ?> ok ",
        "<table><tr><td>%1</td><td>dizzy dolor</td></tr></table>",
    };
    QByteArray out;
    for (int i = from; i < from + count; ++i)
        out += QByteArray(kinds[i % std::size(kinds)]).replace("%1", QByteArray::number(i));
    return out;
}

void setText(TSynEdit& ed, const QByteArray& text)
{
    ed.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
}

QByteArray textOf(const TSynEdit& ed)
{
    return QByteArray(reinterpret_cast<const char*>(ed.SendScintilla(Sci::SCI_GETCHARACTERPOINTER)),
                      static_cast<qsizetype>(ed.SendScintilla(Sci::SCI_GETLENGTH)));
}

// The marks of checking the text afresh, line after line from its start.
std::vector<SpellMarks::Range> freshMarks(const lex::Highlighter& h, const QByteArray& text, const FakeDictionary& d)
{
    std::vector<SpellMarks::Range> out;
    std::vector<lex::Token> tokens;
    std::vector<WordSpan> words;
    ScanState state = 0;
    qsizetype pos = 0;
    for (;;) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line(text.constData() + pos, static_cast<std::size_t>(end - pos));
        words.clear();
        state = pw::spelling::scanLine(h, line, state, &words, tokens);
        for (const WordSpan& w : words)
            if (!d.answer(QString::fromUtf8(line.data() + w.start, w.length)))
                out.push_back({long(pos + w.start), long(pos + w.start + w.length)});
        if (end >= text.size())
            return out;
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

std::string describe(const std::vector<SpellMarks::Range>& got, const std::vector<SpellMarks::Range>& want,
                     const QByteArray& text)
{
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    std::string s = std::to_string(got.size()) + " marks, " + std::to_string(want.size()) + " wanted; first difference #" +
                    std::to_string(i);
    const auto around = [&](const SpellMarks::Range& r) {
        return " [" + std::to_string(r.from) + ", " + std::to_string(r.to) + ") near \"" +
               text.mid(std::max<qsizetype>(0, r.from - 30), 70).toStdString() + "\"";
    };
    if (i < got.size())
        s += "; got" + around(got[i]);
    if (i < want.size())
        s += "; wanted" + around(want[i]);
    return s;
}

// PHP's highlighter as one that tells no points inside a line.
class PhpWithoutPoints final : public lex::Highlighter {
public:
    explicit PhpWithoutPoints(const lex::Highlighter& php)
        : Highlighter("SynPHPSyn1", lex::LexerId::Php, lex::PhpHighlighter::kAttributes,
                      lex::PhpHighlighter::KeyAttri, lex::PhpHighlighter::IdentifierAttri),
          php_(php)
    {
    }
    ~PhpWithoutPoints() override { retire(); }

protected:
    lex::State lex(const char* line, std::size_t from, std::size_t to, lex::State in,
                   std::vector<lex::Token>& out) const override
    {
        return php_.lexSpan(line, from, to, in, out);
    }

private:
    const lex::Highlighter& php_;
};

// An editor over a page with the marks attached.
struct Checked {
    explicit Checked(const char* highlighter = "SynMultiSyn1") { attach(set.byName(highlighter)); }
    explicit Checked(const lex::Highlighter* highlighter) { attach(highlighter); }
    void attach(const lex::Highlighter* highlighter)
    {
        h = highlighter;
        shown->setHighlighter(h);
        shown->enableHighlighter(true);
        marks = new SpellMarks(*shown, dictionary);
    }
    TSynEdit& ed() { return *shown; }
    // The text shown, then checked.
    void start(const QByteArray& text)
    {
        setText(*shown, text);
        shown->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        shown->viewport()->repaint();
        QApplication::processEvents();
        marks->setEnabled(true);
    }
    // Waits for the check to end as the window does, in slices.
    bool settled(int timeoutMs = 60000)
    {
        return QTest::qWaitFor([this] { return !marks->busy(); }, timeoutMs);
    }
    std::vector<SpellMarks::Range> fresh() { return freshMarks(*h, textOf(*shown), dictionary); }

    lex::HighlighterSet set;
    const lex::Highlighter* h = nullptr;
    FakeDictionary dictionary;
    ShownEditor shown;
    SpellMarks* marks = nullptr;
};

} // namespace

// Edits at random places of a page on one long line (and, now and then,
// line breaks into it and out of it), some checked while typing goes on and
// some after the pause, with the points close together so that edits fall
// beside them and between them, for highlighters with points and without.
TEST(SpellMarksOnLongLines, AfterEditsAtManyPlacesAreTheMarksOfCheckingAfresh)
{
    const char* const inserts[] = {"<", ">", "\"", "'", "<!--", "-->", "<script>", "</script>", "<style>", "</style>",
                                   "<?php ", "?>", "<title>", "</title>", "&amp;", "buzz", "жж", "z", " ", "-", "ё",
                                   "<script type=\"x\">", "</p>", "<b>", "*/", "/*", "\r\n", "\n"};
    for (const char* highlighter : {"SynMultiSyn1", "SynHTMLSyn1", "SynPHPSyn1"}) {
        SCOPED_TRACE(highlighter);
        Checked page(highlighter);
        page.marks->setPointSpacing(40);
        TSynEdit& ed = page.ed();
        page.start(pieces(2000));
        ASSERT_GT(ed.SendScintilla(Sci::SCI_GETLENGTH), static_cast<long>(SpellMarks::kLongLine) * 2);
        ASSERT_TRUE(page.settled());
        ASSERT_EQ(page.marks->marks(), page.fresh()) << describe(page.marks->marks(), page.fresh(), textOf(ed));

        std::mt19937 rng(25);
        for (int round = 0; round < 160; ++round) {
            const long len = ed.SendScintilla(Sci::SCI_GETLENGTH);
            const long at = ed.SendScintilla(
                Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(std::uniform_int_distribution<long>(0, len)(rng) + 1));
            const int what = std::uniform_int_distribution<int>(0, 9)(rng);
            if (what < 6) {
                const char* piece = inserts[std::uniform_int_distribution<std::size_t>(0, std::size(inserts) - 1)(rng)];
                ed.replaceRange(at, at, QString::fromUtf8(piece));
            } else if (what < 9) {
                const long to = ed.SendScintilla(
                    Sci::SCI_POSITIONAFTER,
                    static_cast<unsigned long>(std::min(len, at + std::uniform_int_distribution<long>(0, 300)(rng))));
                ed.replaceRange(at, to, QString());
            } else {
                ed.undoStep();
            }
            ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(std::min(at, ed.SendScintilla(Sci::SCI_GETLENGTH))));
            // Typing goes on: what is on the screen is checked between keys.
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            if (round % 8 != 7)
                continue;
            // After the pause, or all at once.
            if (round % 64 == 7)
                ASSERT_TRUE(page.settled()) << "round " << round;
            else
                page.marks->finish();
            ASSERT_FALSE(page.marks->busy()) << "round " << round;
            const std::vector<SpellMarks::Range> got = page.marks->marks(), want = page.fresh();
            ASSERT_EQ(got, want) << "round " << round << ": " << describe(got, want, textOf(ed));
        }
    }
}

// A line of megabytes checked from its start, then edited at its end and
// in its middle where it is shown: between two slices the event loop turns
// (a timer's longest pause is that of one slice, not of checking the whole
// line), the marks are those of checking it afresh, and the dictionary is
// asked once for each word, the edits' few words again.
TEST(SpellMarksOnLongLines, CheckingALineOfMegabytesLeavesTheEventLoopFree)
{
    Checked page;
    TSynEdit& ed = page.ed();
    QByteArray text;
    while (text.size() < 16 * 1024 * 1024)
        text += pieces(64, int(text.size() % 977));
    QSet<QString> distinct;
    {
        std::vector<WordSpan> words;
        std::vector<lex::Token> tokens;
        pw::spelling::scanLine(*page.h, std::string_view(text.constData(), std::size_t(text.size())), 0, &words, tokens);
        for (const WordSpan& w : words)
            distinct.insert(QString::fromUtf8(text.constData() + w.start, w.length));
    }
    page.start(text);
    {
        LongestPause pause(LongestPause::Busy);
        ASSERT_TRUE(page.settled());
        EXPECT_LT(pause.ms(), 150) << "the event loop waited for the check";
    }
    std::vector<SpellMarks::Range> want = page.fresh();
    ASSERT_EQ(page.marks->marks(), want) << describe(page.marks->marks(), want, textOf(ed));
    EXPECT_LE(page.dictionary.asked, distinct.size());

    const int askedBefore = page.dictionary.asked;
    // At the end, and in the middle after a word of the text.
    for (const long at : {long(text.size()), long(text.indexOf("buzz и", text.size() / 2) + 4)}) {
        ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
        keyClicks(&ed, QStringLiteral(" Bizzarre"));
        LongestPause pause(LongestPause::Busy);
        ASSERT_TRUE(page.settled());
        EXPECT_LT(pause.ms(), 150) << "the event loop waited for the check after an edit at " << at;
        const long word = ed.SendScintilla(Sci::SCI_GETCURRENTPOS) - 8;
        EXPECT_EQ(page.marks->markAt(word + 1), (SpellMarks::Range{word, word + 8}));
    }
    EXPECT_LE(page.dictionary.asked - askedBefore, 4);
    want = page.fresh();
    ASSERT_EQ(page.marks->marks(), want) << describe(page.marks->marks(), want, textOf(ed));
}

// While typing goes on, the part of a long line on the screen is checked
// at each key; but a highlighter that tells no points inside a line has it
// scanned in one go, which waits for the pause.
TEST(SpellMarksOnLongLines, TypingChecksTheShownPartUnlessTheLineIsScannedInOneGo)
{
    const lex::HighlighterSet highlighters;
    const PhpWithoutPoints pointless(highlighters.php);
    const std::pair<const lex::Highlighter*, bool> cases[] = {
        {&highlighters.multi, true}, {&highlighters.php, true}, {&pointless, false}};
    for (const auto& [highlighter, whileTyping] : cases) {
        SCOPED_TRACE(std::string(highlighter->name()) + (whileTyping ? "" : " without points"));
        Checked page(highlighter);
        TSynEdit& ed = page.ed();
        QByteArray text;
        while (text.size() < 4 * 1024 * 1024)
            text += pieces(64);
        page.start(text);
        // The word's mark as typing left it, looked at before the pause can
        // have come; where the machine held the test up that long, the word
        // is typed again.
        long end = 0;
        bool looked = false;
        for (int attempt = 0; attempt < 5 && !looked; ++attempt) {
            ASSERT_TRUE(page.settled());
            ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(ed.SendScintilla(Sci::SCI_GETLENGTH)));
            QElapsedTimer sinceKeys;
            sinceKeys.start();
            keyClicks(&ed, QStringLiteral(" buzz"));
            QTest::qWait(50);
            end = ed.SendScintilla(Sci::SCI_GETLENGTH);
            const bool marked = page.marks->markAt(end - 1) == SpellMarks::Range{end - 4, end};
            if (sinceKeys.elapsed() >= SpellMarks::kPauseMs * 9 / 10)   // a timer may fire a little early
                continue;
            looked = true;
            EXPECT_EQ(marked, whileTyping);
        }
        ASSERT_TRUE(looked) << "the pause came before the test could look each time";
        ASSERT_TRUE(page.settled());
        EXPECT_EQ(page.marks->markAt(end - 1), (SpellMarks::Range{end - 4, end}));
    }
}

// A line break typed into a marked word splits the mark with the word: no
// mark is left on the break (the popup's replacement would take it along).
TEST(SpellMarksOnLongLines, ALineBreakTypedIntoAMarkedWordTakesNoMark)
{
    for (const bool longLine : {false, true}) {
        Checked page;
        TSynEdit& ed = page.ed();
        const QByteArray tail = "<p>Ещё buzz и rizz.</p>";
        page.start(longLine ? pieces(400) + tail : tail);
        ASSERT_TRUE(page.settled());
        const long at = long(textOf(ed).lastIndexOf("buzz")) + 2;
        ed.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
        keyClick(&ed, Qt::Key_Return);
        ASSERT_TRUE(page.settled());
        const std::vector<SpellMarks::Range> got = page.marks->marks(), want = page.fresh();
        EXPECT_EQ(got, want) << (longLine ? "long line: " : "") << describe(got, want, textOf(ed));
        EXPECT_EQ(page.marks->wordOf(page.marks->markAt(at + 3)), QStringLiteral("zz"));
    }
}

TEST(WordCache, AsksOncePerWordUntilTheAnswersMayChangeAndKeepsFew)
{
    FakeDictionary d;
    pw::WordCache cache(4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cache.correct(d, "buzz"));
        EXPECT_TRUE(cache.correct(d, "слово"));
    }
    EXPECT_EQ(d.asked, 2);
    // A word added: the answers kept go.
    d.add(QStringLiteral("buzz"));
    EXPECT_TRUE(cache.correct(d, "buzz"));
    EXPECT_EQ(d.asked, 3);
    // Beyond twice its capacity, the words asked longest ago are asked again.
    for (const char* w : {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"})
        cache.correct(d, w);
    const int asked = d.asked;
    cache.correct(d, "a9");
    EXPECT_EQ(d.asked, asked);
    cache.correct(d, "buzz");
    EXPECT_EQ(d.asked, asked + 1);
    // Words too long to keep are asked each time.
    const std::string longWord(pw::WordCache::kLongestKept + 1, 'z');
    EXPECT_FALSE(cache.correct(d, longWord));
    EXPECT_FALSE(cache.correct(d, longWord));
    EXPECT_EQ(d.asked, asked + 3);
}
