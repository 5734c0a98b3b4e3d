// The shipped help file read with chmlib, its contents tree, and the
// sitemap parser on hand-made and damaged input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <random>

#include "platform/core/CodePage.h"
#include "tools/HelpContents.h"
#include "tools/HelpFile.h"

// gtest finds this by argument-dependent lookup, so it has to stay in the global namespace, where
// QString is declared.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace pw;

namespace {

// The test run must set PW_PROGRAM_DIR. When it is unset the variable reads as empty and the path
// becomes relative to the working directory.
QString shippedHelp()
{
    return QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath(QStringLiteral("Pagewright.chm"));
}

// Names of one level only, so a test compares each level of the tree by itself.
QStringList names(const QList<HelpTopic>& topics)
{
    QStringList out;
    for (const HelpTopic& t : topics)
        out << t.name;
    return out;
}

// Walks depth first and appends to out without clearing it. A heading without a page adds nothing
// itself, but its children are still visited.
void collectLocals(const QList<HelpTopic>& topics, QStringList& out)
{
    for (const HelpTopic& t : topics) {
        if (!t.local.isEmpty())
            out << t.local;
        collectLocals(t.children, out);
    }
}

// ---- sitemap parser -----------------------------------------------------

TEST(HelpContents, NestedListsHeadingsAndParameters)
{
    // Mixes upper and lower case tags, double, single and missing quotes, named, decimal and
    // hexadecimal entities, an object that is not a sitemap entry, and a list inside a comment.
    const QString hhc = QStringLiteral(R"(<html><body>
<object type="text/site properties"><param name="ImageType" value="Folder"></object>
<!-- <ul><li><object type="text/sitemap"><param name="Name" value="commented"></object></ul> -->
<UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Введение"><param name="Local" value="index.htm"></OBJECT>
  <UL>
    <li><object type='text/sitemap'><PARAM NAME='name' VALUE='Меню &laquo;Файл&raquo; &amp; &#1055;&#x0440;авка'><param name=local value=menu.htm#file></object>
  </UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Раздел без страницы"></OBJECT>
  <UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="A &quot;b&quot;"><param name="Local" value="a.htm"></OBJECT>
    <LI><OBJECT type="text/sitemap"><param name="Local" value="nameless.htm"></OBJECT>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="B &unknown; &#0; &#xD800;"><param name="Local" value="b.htm"></OBJECT>
  </UL>
</UL>
</body></html>)");
    const QList<HelpTopic> t = parseHelpContents(hhc);
    // Only two entries at the top: the site properties object and the commented list must not show
    // up here.
    ASSERT_EQ(names(t), (QStringList{QStringLiteral("Введение"), QStringLiteral("Раздел без страницы")}));
    EXPECT_EQ(t[0].local, QStringLiteral("index.htm"));
    // A list that follows an entry holds that entry's children, although the LI before it is never
    // closed.
    ASSERT_EQ(t[0].children.size(), 1);
    // &#1055; is the letter П and &#x0440; is р, so both number bases are covered.
    EXPECT_EQ(t[0].children[0].name, QStringLiteral("Меню «Файл» & Правка"));
    EXPECT_EQ(t[0].children[0].local, QStringLiteral("menu.htm#file"));
    EXPECT_TRUE(t[1].local.isEmpty());
    // The entry that has a page but no name is dropped. An unknown entity, the code 0 and the lone
    // surrogate D800 stay in the text as written.
    EXPECT_EQ(names(t[1].children), (QStringList{QStringLiteral("A \"b\""), QStringLiteral("B &unknown; &#0; &#xD800;")}));
}

TEST(HelpContents, DamagedInputGivesWhatItCanAndNeverFails)
{
    // topLevel counts the outermost entries only; the depth of the nested case is measured
    // separately below.
    struct Case { const char* name; QString input; int topLevel; };
    QString deep;
    for (int i = 0; i < 10000; ++i)
        deep += QStringLiteral("<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object>");
    // An unclosed tag or comment swallows the rest of the input, so those rows give 0. Surplus
    // closing tags are ignored, and an entry outside any list lands at the top level.
    const Case cases[] = {
        {"empty", QString(), 0},
        {"plain text", QStringLiteral("just text, no tags"), 0},
        {"unclosed tag", QStringLiteral("<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x"), 0},
        {"extra closing lists", QStringLiteral("</ul></ul><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object></ul></ul>"), 1},
        {"entry outside any list", QStringLiteral("<object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object>"), 1},
        {"unterminated comment", QStringLiteral("<ul><!-- <li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object>"), 0},
        {"stray characters", QStringLiteral("<ul <<>> = =\"\" '><li><object type=text/sitemap><param name=Name value=x></object>"), 1},
        {"deep nesting", deep, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HelpTopic> t = parseHelpContents(c.input);
        EXPECT_EQ(t.size(), c.topLevel);
    }
    // Deep nesting stops at the depth limit.
    QList<HelpTopic> t = parseHelpContents(deep);
    int depth = 0;
    // Each level of this input holds a single entry, so following the last child counts the
    // levels. Without a limit in the parser the count would reach 10000.
    while (!t.isEmpty()) {
        ++depth;
        t = t.last().children;
    }
    EXPECT_EQ(depth, kMaxHelpDepth);
}

TEST(HelpContents, TextsAndTopicLookup)
{
    // The same word as code page 1251 and as UTF-8 bytes must decode alike; plain ASCII reads the
    // same in both.
    EXPECT_EQ(decodeHelpText(codepage::toCp1251(u"Справка")), QStringLiteral("Справка"));
    EXPECT_EQ(decodeHelpText(QStringLiteral("Справка").toUtf8()), QStringLiteral("Справка"));
    EXPECT_EQ(decodeHelpText("index.htm"), QStringLiteral("index.htm"));

    const QList<HelpTopic> t = parseHelpContents(QStringLiteral(
        "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"A\"><param name=\"Local\" value=\"a.htm\"></object>"
        "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"B\"><param name=\"Local\" value=\"Sub/B.htm#x\"></object></ul></ul>"));
    // Case, a leading slash and the anchor do not count in the lookup, and children are searched
    // too: "/sub/b.htm" finds the nested entry "Sub/B.htm#x". The assertion stops the test before
    // the next line would follow a null pointer.
    ASSERT_NE(findHelpTopic(t, QStringLiteral("/sub/b.htm")), nullptr);
    EXPECT_EQ(findHelpTopic(t, QStringLiteral("/sub/b.htm"))->name, QStringLiteral("B"));
    EXPECT_EQ(findHelpTopic(t, QStringLiteral("a.htm#top"))->name, QStringLiteral("A"));
    EXPECT_EQ(findHelpTopic(t, QStringLiteral("c.htm")), nullptr);
    // An empty path matches no entry, not the first one.
    EXPECT_EQ(findHelpTopic(t, QString()), nullptr);
}

// ---- the shipped file ---------------------------------------------------

class ShippedHelp : public ::testing::Test {
protected:
    // Opens the file anew for each test. A fatal failure here keeps gtest from running the test
    // body, so the tests use file without checking it for null.
    void SetUp() override
    {
        file = HelpFile::open(shippedHelp());
        ASSERT_NE(file, nullptr) << shippedHelp().toStdString();
    }
    std::unique_ptr<HelpFile> file;
};

TEST_F(ShippedHelp, TitleDefaultTopicAndContents)
{
    EXPECT_EQ(file->title(), QStringLiteral("Справка Velmora Pagewright 2006"));
    EXPECT_EQ(file->defaultTopic(), QStringLiteral("/index.htm"));
    EXPECT_EQ(file->contentsFile(), QStringLiteral("/toc.hhc"));

    const QList<HelpTopic> toc = file->contents();
    ASSERT_GE(toc.size(), 5);
    EXPECT_EQ(toc[0].name, QStringLiteral("Velmora Pagewright 2006"));
    EXPECT_EQ(toc[0].local, QStringLiteral("index.htm"));

    // Every page is in the contents, and every entry names a page of the file.
    QStringList locals;
    collectLocals(toc, locals);
    QSet<QString> listed;
    for (const QString& l : locals) {
        EXPECT_TRUE(file->contains(l)) << l.toStdString();
        // Entries are written without a leading slash and may carry an anchor, while objects()
        // gives paths with the slash. "menu.htm#file" therefore becomes "/menu.htm" before the two
        // are compared, and that comparison is case-sensitive.
        listed.insert(QLatin1Char('/') + l.section(QLatin1Char('#'), 0, 0));
    }
    int pages = 0;
    for (const QString& o : file->objects())
        if (o.endsWith(QLatin1String(".htm"))) {
            ++pages;
            EXPECT_TRUE(listed.contains(o)) << o.toStdString() << " is not in the contents";
        }
    // The loop above would also pass on an empty object list; this lower bound rules that out.
    EXPECT_GE(pages, 30);
}

TEST_F(ShippedHelp, PagesAreRussianCp1251WithWorkingLinks)
{
    // Matches only links whose href comes first in the tag and stands in double quotes; links
    // written otherwise are not checked.
    const QRegularExpression href(QStringLiteral("<a\\s+href=\"([^\"]+)\""));
    for (const QString& o : file->objects()) {
        if (!o.endsWith(QLatin1String(".htm")))
            continue;
        SCOPED_TRACE(o.toStdString());
        const std::optional<QByteArray> bytes = file->read(o);
        ASSERT_TRUE(bytes);
        ASSERT_FALSE(bytes->isEmpty());
        EXPECT_TRUE(bytes->contains("charset=windows-1251"));
        const QString html = codepage::fromCp1251(*bytes);
        // decodeHelpText also accepts UTF-8, so a Russian page saved in that encoding would decode
        // differently here and fail.
        EXPECT_EQ(decodeHelpText(*bytes), html) << "not code page 1251";
        EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("[а-яА-Я]{4,}"))));
        // Takes what follows the first <title> up to </title>. A page without the tag gives an
        // empty string and fails the next check.
        const QString title = html.section(QStringLiteral("<title>"), 1).section(QStringLiteral("</title>"), 0, 0);
        EXPECT_FALSE(title.isEmpty());

        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            // A target such as "#styles" leaves page empty and means an anchor on the same page.
            // Any other target has to name an object of the file, so a link to an outside address
            // fails.
            const QString page = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            ASSERT_TRUE(page.isEmpty() || file->contains(page)) << target.toStdString();
            if (!anchor.isEmpty()) {
                const QString linked = page.isEmpty() ? html : codepage::fromCp1251(*file->read(page));
                // Only an id attribute in double quotes counts as the anchor's target.
                EXPECT_TRUE(linked.contains(QStringLiteral("id=\"%1\"").arg(anchor))) << target.toStdString();
            }
        }
    }
}

TEST_F(ShippedHelp, ReadsObjectsByPathInAnyCase)
{
    const std::optional<QByteArray> a = file->read(QStringLiteral("/index.htm"));
    ASSERT_TRUE(a);
    EXPECT_EQ(file->read(QStringLiteral("index.htm")), a);
    EXPECT_EQ(file->read(QStringLiteral("/INDEX.HTM")), a);
    EXPECT_FALSE(file->read(QStringLiteral("/missing.htm")));
    EXPECT_FALSE(file->contains(QStringLiteral("/missing.htm")));
    // A path far longer than the fixed path buffer in chmlib's unit record must give no result.
    EXPECT_FALSE(file->read(QString(2000, QLatin1Char('x'))));
    EXPECT_TRUE(file->read(QStringLiteral("/style.css")));
}

TEST(HelpFileErrors, MissingGarbageAndTruncatedFiles)
{
    QTemporaryDir dir;
    EXPECT_EQ(HelpFile::open(dir.filePath(QStringLiteral("none.chm"))), nullptr);
    EXPECT_EQ(HelpFile::open(dir.path()), nullptr);   // a folder

    // The QFile closes when the lambda returns, so the bytes are on disk before HelpFile::open
    // gets the path.
    auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    EXPECT_EQ(HelpFile::open(write(QStringLiteral("empty.chm"), QByteArray())), nullptr);
    EXPECT_EQ(HelpFile::open(write(QStringLiteral("text.chm"), QByteArray(5000, 'a'))), nullptr);

    QFile shipped(shippedHelp());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray whole = shipped.readAll();
    // Cut short at several places: either it does not open, or what it reads
    // is whole; nothing crashes.
    for (qsizetype cut : {qsizetype(16), qsizetype(100), qsizetype(0x60), whole.size() / 4, whole.size() / 2,
                          whole.size() - 100}) {
        SCOPED_TRACE(cut);
        auto f = HelpFile::open(write(QStringLiteral("cut%1.chm").arg(cut), whole.left(cut)));
        if (!f)
            continue;
        // The results are dropped on purpose: the loop only shows that each read returns.
        for (const QString& o : f->objects())
            (void)f->read(o);
        (void)f->contents();
    }
    // Bytes flipped in the middle.
    QByteArray damaged = whole;
    // XOR with a nonzero value changes each of these 512 bytes, whatever it held before.
    for (qsizetype i = damaged.size() / 3; i < damaged.size() / 3 + 512; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    if (auto f = HelpFile::open(write(QStringLiteral("damaged.chm"), damaged))) {
        for (const QString& o : f->objects())
            (void)f->read(o);
        (void)f->contents();
    }
}

// Damage that makes chmlib itself fail: a compression window of nothing
// (it divides by it), and bytes changed anywhere. The file is refused or
// read, and the program goes on.
TEST(HelpFileErrors, DamageThatCrashesTheLibraryIsRefused)
{
    QTemporaryDir dir;
    QFile shipped(shippedHelp());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray whole = shipped.readAll();
    auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };

    // The compression's control data: "LZXC", version, reset interval, window size.
    const qsizetype lzxc = whole.indexOf("LZXC");
    // indexOf gives -1 when the mark is absent; going on would put the writes below at wrong
    // offsets.
    ASSERT_GT(lzxc, 0);
    QByteArray noWindow = whole;
    const quint32 version = 1, interval = 1, window = 0;
    // The three fields follow the four-byte mark, hence offsets 4, 8 and 12. data() detaches
    // noWindow from the shared buffer, so whole stays intact for the loop below.
    std::memcpy(noWindow.data() + lzxc + 4, &version, 4);
    std::memcpy(noWindow.data() + lzxc + 8, &interval, 4);
    std::memcpy(noWindow.data() + lzxc + 12, &window, 4);
    // Refusal is required here, whereas the randomly changed files below may open or not.
    EXPECT_EQ(HelpFile::open(write(QStringLiteral("nowindow.chm"), noWindow)), nullptr);

    // The fixed seed gives the same damage on every run, so a failure traced to some i can be
    // repeated.
    std::mt19937 random(2006);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        QByteArray b = whole;
        const int changes = 1 + int(random() % 8);
        // Since C++17 the right side of an assignment is evaluated first, so the new byte is drawn
        // before its position. Swapping the two draws would change every damaged file.
        for (int k = 0; k < changes; ++k)
            b[qsizetype(random() % quint32(b.size()))] = char(random());
        auto f = HelpFile::open(write(QStringLiteral("changed%1.chm").arg(i), b));
        if (!f)
            continue;
        // Opening may succeed on changed bytes, so the objects and the contents are read as well
        // to reach the damage.
        for (const QString& o : f->objects())
            (void)f->read(o);
        (void)f->contents();
    }
    // The whole file still opens after all that.
    EXPECT_NE(HelpFile::open(shippedHelp()), nullptr);
}

} // namespace
