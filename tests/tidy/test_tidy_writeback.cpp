// -imu writes the page back only when the written page holds all the page
// held; otherwise the page stays as it was and one note at 1:1 says why.
// And the report speaks sensibly to HTML5 pages, to code page 1251 pages
// and to characters code page 866 cannot hold.
#include "TidyRun.h"

#include <QRegularExpression>

#include <sys/mount.h>
#include <unistd.h>

using namespace pw;

namespace {

const QByteArray kHead = "<html><head><title>t</title></head><body>\n";
const QByteArray kTail = "\n</body></html>\n";

QByteArray body(const QByteArray& inner)
{
    return kHead + inner + kTail;
}

// Encodes by hand, one 16-bit unit at a time after the byte-order mark, so that a lone surrogate
// goes into the page as it is; a text codec would replace it. Ё (U+0401) becomes 04 01 big-endian
// and 01 04 little-endian.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        // The constructor with a count keeps a zero byte, which the high half of ASCII letters is;
        // a C string would end there.
        out += bigEndian ? QByteArray(1, hi) + lo : QByteArray(1, lo) + hi;
    }
    return out;
}

// The inverse of utf16(). It skips the two bytes of the mark without looking at them, so the
// caller has to check the mark first. An odd byte at the end is dropped.
QString fromUtf16(const QByteArray& bytes, bool bigEndian)
{
    QString s;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        // Unsigned bytes matter here: where char is signed, a byte from 0x80 up would be negative
        // and its sign bits would spoil the combined unit.
        const auto a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        s += QChar(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return s;
}

// Gives depth opening tags, one letter and depth closing tags, 11 bytes a level. At 11,000 levels
// the source is only about 121 KB, so the 3 MB in the expected note concern the page as it would
// be written, not the page read.
QByteArray nested(int depth)
{
    QByteArray inner;
    for (int i = 0; i < depth; ++i)
        inner += "<div>";
    inner += "x";
    for (int i = 0; i < depth; ++i)
        inner += "</div>";
    return body(inner);
}

// The fixed beginning of the refusal note: position 1:1, the level and the words before the
// reason. notes() collects lines by it and the code page 1251 test leaves them out by it, so a
// change of the wording has to be made here as well.
const QString kNote = QStringLiteral("1:1:Сведения: страница не перезаписана, так как ");

QStringList notes(const TidyRun& r)
{
    QStringList out;
    for (const QString& line : r.problems())
        if (line.startsWith(kNote))
            out << line;
    return out;
}

struct Row {
    const char* name;
    QByteArray hostile;   // libtidy would lose or change some of it
    QString named;        // what the note names
    QByteArray ordinary;  // the same page done right, written back
};

// Cyrillic, Greek and Hebrew together fit no single 8-bit code page, so the text survives only if
// the page stays Unicode all the way. It is returned as a string so that a test can damage it
// before encoding it.
QString utf16Page()
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head>"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">"
                          "<title>Ёлка</title></head><body>\n<p>Кириллица, Ελληνικά, עברית</p>\n</body></html>\n");
}

// The ordinary twins keep the test honest: a check that refused all pages would pass the hostile
// half and fail on them.
TEST(TidyWriteBack, HostilePagesStayAsTheyWereWithOneNoteAndTheirOrdinaryTwinsAreWrittenBack)
{
    QString badUtf16 = utf16Page();
    // The unit after the inserted high surrogate is Ε (U+0395), not a low surrogate, so it stays
    // unpaired.
    badUtf16.insert(badUtf16.indexOf(QStringLiteral("Ελ")), QChar(0xD800));
    const Row rows[] = {
        {"unterminated CDATA", body("<p>a</p>\n<![CDATA[ never closed\n<p>the rest of the page</p>"),
         QStringLiteral("(строка 3, раздел CDATA \"never closed"),
         body("<p>a</p>\n<![CDATA[ closed ]]>\n<p>the rest of the page</p>")},
        {"PHP without ?>", body("<p>a</p>\n<?php echo 'x';\n<p>the rest</p>"),
         QStringLiteral("(строка 3, серверный код \"<?php echo 'x';"),
         body("<p>a</p>\n<?php echo 'x'; ?>\n<p>the rest</p>")},
        {"ASP without %>", body("<p>a</p>\n<% x = 1\n<p>the rest</p>"),
         QStringLiteral("(строка 3, серверный код \"<%x = 1"), body("<p>a</p>\n<% x = 1 %>\n<p>the rest</p>")},
        {"<![endif] without >", body("<![if !IE]><p>a</p>\n<![endif]\n<p>the rest</p>"),
         QStringLiteral("(строка 3, условный раздел \"endif]"), body("<![if !IE]><p>a</p>\n<![endif]>\n<p>the rest</p>")},
        {"NUL and control bytes in text", body(QByteArray("<p>a\x01" "b c") + '\0' + "d</p>"),
         QStringLiteral("(строка 2, текст \"a&#1;b\")"), body("<p>ab cd</p>")},
        {"control byte in an attribute", body("<p title=\"a\x02" "b\">x</p>"),
         QStringLiteral("(строка 2, значение атрибута title \"a&#2;b\")"), body("<p title=\"ab\">x</p>")},
        {"control byte in a script", "<html><head><title>t</title><script type=\"text/javascript\">var s = \"a\x03\";"
                                     "</script></head><body><p>x</p></body></html>\n",
         QStringLiteral("(строка 1, содержимое <script> \"var s = 'a&#3;';\")"),
         "<html><head><title>t</title><script type=\"text/javascript\">var s = \"a\";"
         "</script></head><body><p>x</p></body></html>\n"},
        {"leading blanks of a textarea", body("<form action=\"x\"><textarea name=\"t\">   three blanks</textarea></form>"),
         QStringLiteral("(строка 2, текст \"   three blanks\")"),
         body("<form action=\"x\"><textarea name=\"t\">no blanks\tbut a tab</textarea></form>")},
        {"server code in a link", body("<p><a href=\"<?php echo $url; ?>\">u</a></p>"),
         QStringLiteral("серверный код \"<?php echo $url;\")"), body("<p><a href=\"page.php?id=1&amp;b=2\">u</a></p>")},
        {"server code in a value", body("<form action=\"x\"><input name=\"a\" value=\"<?= $v ?>\"></form>"),
         QStringLiteral("серверный код \"<?= $v\")"), body("<form action=\"x\"><input name=\"a\" value=\"v\"></form>")},
        {"UTF-16 with a lone surrogate", utf16(badUtf16, false),
         QStringLiteral("в ней есть байты, недопустимые в кодировке UTF-16"), utf16(utf16Page(), false)},
        {"11,000 nested elements", nested(11000), QStringLiteral("была бы больше 3 МБ"), nested(100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TidyRun bad = runTidy(row.hostile);
        // An ASSERT leaves the whole test, so after a crash the remaining rows are not run; the
        // EXPECT checks let the loop go on.
        ASSERT_FALSE(bad.crashed);
        // A refused page ends with exit code 1, unlike a failed write, for which the full disk
        // test expects 3.
        EXPECT_EQ(bad.exitCode, 1) << bad.report.toStdString();
        EXPECT_EQ(bad.pageAfter, row.hostile);
        const QStringList n = notes(bad);
        // Has to be an ASSERT, since n[0] is read below and must exist.
        ASSERT_EQ(n.size(), 1) << bad.report.toStdString();
        EXPECT_TRUE(n[0].contains(row.named)) << n[0].toStdString();
        // The note has to split like any other report line, into line, column, level and message,
        // whatever page text it quotes.
        EXPECT_EQ(readerFields(n[0]).size(), 4) << n[0].toStdString();
        EXPECT_TRUE(bad.firstLine().endsWith(QStringLiteral("; страница не перезаписана"))) << bad.firstLine().toStdString();

        const TidyRun good = runTidy(row.ordinary);
        // The rewritten page is expected to differ from its source. Equal bytes could not be told
        // from a page that was left alone.
        EXPECT_NE(good.pageAfter, row.ordinary) << good.report.toStdString();
        EXPECT_TRUE(notes(good).isEmpty()) << good.report.toStdString();
        EXPECT_FALSE(good.firstLine().contains(QStringLiteral("перезаписана"))) << good.firstLine().toStdString();
    }
}

TEST(TidyWriteBack, WhatTheOptionsKeepIsWrittenBackIntact)
{
    // tabs in pre, textarea and script strings
    {
        const QByteArray page = "<html><head><title>t</title><script type=\"text/javascript\">var s = \"a\tb\";</script>"
                                "</head><body>\n<pre>\n\tone\ttwo\n</pre>\n<form action=\"x\"><textarea name=\"t\">a\tb</textarea>"
                                "</form>\n</body></html>\n";
        const TidyRun r = runTidy(page);
        // The source has its tags in lower case, so <BODY> proves that the page was written back.
        // Without this check an untouched page would pass the script check below.
        EXPECT_TRUE(r.pageAfter.contains("<BODY>")) << r.report.toStdString();
        EXPECT_TRUE(r.pageAfter.contains("var s = \"a\tb\";"));
        // The tab right after the line break is the one most easily lost, as it looks like
        // indentation.
        EXPECT_TRUE(r.pageAfter.contains("\n\tone\ttwo\n</PRE>"));
        EXPECT_TRUE(r.pageAfter.contains(">a\tb</TEXTAREA>"));
    }
    // a code page 1251 page keeps its charset declaration and its bytes
    {
        const QByteArray page = codepage::toCp1251(QStringLiteral(
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
            "<meta charset=\"windows-1251\"><title>Заголовок</title></head><body>\n"
            "<p>Привет — «ёлка» №5 €</p>\n</body></html>\n"));
        const TidyRun r = runTidy(page);
        EXPECT_TRUE(r.pageAfter.contains("<BODY>")) << r.report.toStdString();
        EXPECT_TRUE(r.pageAfter.contains("charset=windows-1251\"")) << r.pageAfter.toStdString();
        // The page declares its charset twice, in the long and the short form, and both have to
        // survive.
        EXPECT_TRUE(r.pageAfter.contains("<META charset=\"windows-1251\">")) << r.pageAfter.toStdString();
        EXPECT_FALSE(r.pageAfter.contains("utf-8"));
        // The dash, the quotes, № and € lie outside ASCII but within code page 1251, so they have
        // to come back as single bytes and not as entities.
        EXPECT_TRUE(r.pageAfter.contains(codepage::toCp1251(QStringLiteral("<P>Привет — «ёлка» №5 €</P>"))));
        // The first two letters of "Привет" are the bytes CF F0 in code page 1251. In UTF-8 CF
        // needs a continuation byte from 80 to BF after it, so a page that kept its bytes cannot
        // pass as UTF-8.
        EXPECT_FALSE(codepage::isValidUtf8(r.pageAfter));
    }
    // UTF-16 pages by their byte-order marks, written back in UTF-16
    for (const bool be : {false, true}) {
        SCOPED_TRACE(be ? "UTF-16 BE" : "UTF-16 LE");
        const TidyRun r = runTidy(utf16(utf16Page(), be));
        EXPECT_EQ(r.exitCode, 0) << r.report.toStdString();
        EXPECT_TRUE(r.problems().isEmpty()) << r.report.toStdString();
        // Stops here on a wrong mark, because fromUtf16() would skip any two bytes and decode the
        // rest in the wrong order.
        ASSERT_TRUE(r.pageAfter.startsWith(be ? "\xfe\xff" : "\xff\xfe"));
        const QString after = fromUtf16(r.pageAfter, be);
        EXPECT_TRUE(after.contains(QStringLiteral("<P>Кириллица, Ελληνικά, עברית</P>"))) << after.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("<TITLE>Ёлка</TITLE>")));
        EXPECT_TRUE(after.contains(QStringLiteral("charset=utf-16\"")));
        // A U+0000 would mean that text was widened twice: P written as 50 00 00 00 reads back in
        // little-endian order as P and a NUL.
        EXPECT_FALSE(after.contains(QChar(0)));
    }
}

TEST(TidyWriteBack, AFullDiskLeavesThePageAsItWas)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mount covers the temporary directory, so the files made below lie on the small disk. The
    // page is at least 92,160 bytes and two copies make 184,320, more than the 163,840 of 160k
    // even before any indentation is added.
    if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=160k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Declared after dir, so it is destroyed first, also when an ASSERT returns early: the disk is
    // unmounted before QTemporaryDir removes the directory. MNT_DETACH lets the unmount go through
    // even if something on the disk is still open.
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(dir.path())};
    // the page fits; the page and its indented copy do not
    QByteArray inner;
    for (int i = 0; inner.size() < 90 * 1024; ++i)
        inner += "<div><div><div><p>paragraph " + QByteArray::number(i) + "</p></div></div></div>";
    const QByteArray page = body(inner);
    const QString pagePath = dir.filePath(QStringLiteral("temp.htm"));
    const QString reportPath = dir.filePath(QStringLiteral("errors.txt"));
    writeBytes(pagePath, page);
    // The report goes to the same small disk, so it too has to find room beside the page.
    const TidyRun r = runTidyArgs({"-f", reportPath, "-imu", pagePath}, reportPath, pagePath);
    EXPECT_EQ(r.exitCode, 3) << r.report.toStdString();
    EXPECT_EQ(r.pageAfter, page);
    EXPECT_TRUE(r.firstLine().contains(QStringLiteral("не удалось записать страницу"))) << r.firstLine().toStdString();
    // The two files are the page and the report. Hidden entries are listed too, so that a
    // left-over with a dot name would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
}

// Both texts leave out position and level, so counting them in the report finds the advice on
// whatever line it stands.
const QString kScriptType = QStringLiteral("<script> отсутствует атрибут \"type\"");
const QString kTableSummary = QStringLiteral("<table> отсутствует атрибут \"summary\"");

TEST(TidyReport, Html5PageGetsNoAdviceHtml5Withdrew)
{
    QByteArray inner;
    for (int i = 0; i < 5; ++i)
        inner += "<script>var a" + QByteArray::number(i) + " = 1;</script>\n<table><tr><td>x</td></tr></table>\n";
    inner += "<img src=\"a.png\">\n";
    const QByteArray page = "<html><head><title>t</title></head><body>\n" + inner + "</body></html>\n";
    const TidyRun html5 = runTidy("<!DOCTYPE html>\n" + page);
    const TidyRun html4 = runTidy("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                  "\"http://www.w3.org/TR/html4/loose.dtd\">\n" + page);
    EXPECT_FALSE(html5.report.contains(kScriptType)) << html5.report.toStdString();
    EXPECT_FALSE(html5.report.contains(kTableSummary)) << html5.report.toStdString();
    EXPECT_EQ(html4.report.count(kScriptType), 5) << html4.report.toStdString();
    EXPECT_EQ(html4.report.count(kTableSummary), 5) << html4.report.toStdString();
    // everything else is reported for both
    EXPECT_EQ(html5.count(QStringLiteral("13:1:Предупреждение: <img> отсутствует атрибут \"alt\"")), 1)
        << html5.report.toStdString();
    EXPECT_EQ(html4.count(QStringLiteral("13:1:Предупреждение: <img> отсутствует атрибут \"alt\"")), 1);
}

TEST(TidyReport, Cp1251PageGivesTheLinesOfItsUtf8Copy)
{
    const QString page = QStringLiteral(
        "<html><head><title>Страница</title></head><body>\n"
        "<a href=\"a&#32;b.htm\">1</a> <a href=\"x?a=1&amp;b=2\">2</a> <a href=\"a&nbsp;b\">3</a>\n"
        "<p id=\"a&#32;b\" title=\"&#xD800;\">x</p> <p>&#xD800; текст &#55296;</p>\n"
        "<table><tr><td bgcolor=\"&#35;fff\">x</td></tr></table><img src=\"a.png\" alt=\"&foo;\" width=\"1&#48;\">\n"
        "<a name=\"жж\">a</a><a name=\"жж\">b</a> <p>«ёлка» — &mdash; &copy</p>\n"
        "</body></html>\n");
    // the note on the write-back may name different things: entities of a
    // code page 1251 page are written back as they stand
    auto lines = [](const TidyRun& r) {
        QStringList out;
        for (const QString& l : r.problems())
            if (!l.startsWith(kNote))
                out << l;
        return out;
    };
    const TidyRun cp1251 = runTidy(codepage::toCp1251(page));
    const TidyRun utf8 = runTidy(page.toUtf8());
    // Compares whole lines in their order, columns included. A Cyrillic letter is one byte in the
    // first page and two in the second, so columns counted in bytes would drift apart after such
    // letters.
    EXPECT_EQ(lines(cp1251), lines(utf8)) << cp1251.report.toStdString() << utf8.report.toStdString();
    // the warnings entities hid before
    for (const QString& expected : {QStringLiteral("2:1:Предупреждение: <a> в URI найдены недопустимые символы"),
                                    QStringLiteral("3:1:Предупреждение: старшая половина суррогатной пары U+D800 без младшей заменена на U+FFFD"),
                                    QStringLiteral("3:1:Предупреждение: <p> атрибут \"id\" имеет недопустимое значение \"a b\"")})
        EXPECT_EQ(cp1251.count(expected), 1) << expected.toStdString() << "\n" << cp1251.report.toStdString();
    // The three are the title attribute, &#xD800; in the text and &#55296;, which is the same
    // number in decimal.
    EXPECT_EQ(cp1251.report.count(QStringLiteral("U+D800 без младшей")), 3);
}

TEST(TidyReport, ArgumentsCode866CannotHoldStayReadable)
{
    // The escapes are UTF-8 for "Ωμέγα — Ж". Code page 866 has the Ж but neither the Greek letters
    // nor the dash, so the report is expected to show those as decimal references: Ω is U+03A9,
    // hence &#937;.
    const QByteArray page = body("<a name=\"\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe2\x80\x94 \xd0\x96\">a</a>"
                                 "<a name=\"\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe2\x80\x94 \xd0\x96\">b</a>");
    // Column 26 counts characters: the first anchor has 9 before its name, 9 in the name and 7
    // after it. Counted in bytes the name would be 17 long and the second anchor would start at
    // 34.
    const TidyRun r = runTidy(page);
    EXPECT_EQ(r.count(QStringLiteral("2:26:Предупреждение: <a> якорь \"&#937;&#956;&#941;&#947;&#945; &#8212; Ж\" уже определён")), 1)
        << r.report.toStdString();
    // Checks the raw bytes, because a question mark is the usual substitute for a character that
    // an encoding lacks.
    EXPECT_FALSE(r.reportBytes.contains('?'));
}

TEST(TidyReport, StyleTagMovedSaysSoPlainly)
{
    const TidyRun r = runTidy(body("<p>x</p>\n<style type=\"text/css\">p { color: red }</style>"));
    const QString line = QStringLiteral("3:1:Предупреждение: тег <style> перенесён в <head> "
                                        "(перенос отключает параметр \"fix-style-tags: no\")");
    EXPECT_EQ(r.count(line), 1) << r.report.toStdString();
    // The message has a colon of its own, in "fix-style-tags: no", and still must not be split
    // into a fifth field.
    EXPECT_EQ(readerFields(line).size(), 4);
    EXPECT_TRUE(r.pageAfter.contains("<STYLE"));  // written back with the style moved
}

} // namespace
