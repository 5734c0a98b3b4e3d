// The report of the tidy program: the four texts the problem list filters,
// positions, order, form and code page of the report, Russian descriptions.
#include "TidyRun.h"

#include <QRegularExpression>

#include <string>

using namespace pw;

namespace {

const QString kWarn = QStringLiteral("Предупреждение");

// Builds a whole report line to look for: warning(4, 2, kText4) gives 4:2:Предупреждение: followed
// by one space and the text. There is no space before the severity and exactly one before the
// description, so a change of spacing in the report fails the tests that use this.
QString warning(int line, int column, const QString& description)
{
    // The severity and the description go in with a single arg() call, which fills both places at
    // once, so a percent sign followed by a digit inside them would not be taken for another
    // placeholder.
    return QStringLiteral("%1:%2:%3: %4").arg(line).arg(column).arg(kWarn, description);
}

// These have to match the report character for character, including the straight quotes and the
// lack of a full stop. None of them holds a colon, the character that separates the fields of a
// report line.
const QString kText1 = QStringLiteral("'<' + '/' + символ не должны быть здесь");
const QString kText2 = QStringLiteral("<script> отсутствует атрибут \"type\"");
const QString kText3 = QStringLiteral("<table> отсутствует атрибут \"summary\"");
const QString kText4 = QStringLiteral("<img> отсутствует атрибут \"alt\"");

// A page with all four faults; the body starts on line 1. Positions (without
// a doctype line): script 2:1, "</" in the script 2:19, img 4:2 (after a
// tab, which is one column), table 5:3.
QByteArray faultyBody(const QByteArray& eol = "\n")
{
    return "<html><head><title>t</title>" + eol
        + "<script>var s = \"</b>\";</script>" + eol
        + "</head><body>" + eol
        + "\t<img src=\"a.gif\">" + eol
        + "  <table><tr><td>x</td></tr></table>" + eol
        + "</body></html>" + eol;
}

struct DoctypeCase {
    const char* name;
    QByteArray doctype;  // put on a line of its own before the body, or empty
    // Decides how many script type and table summary warnings are expected: none when true, one of
    // each when false.
    bool html5;
};

// The short form, with the keyword in either letter case, and the about:legacy-compat form count
// as HTML5. A page without a doctype is expected to be treated like HTML 4, so it keeps both of
// the warnings that HTML5 drops.
const DoctypeCase kDoctypes[] = {
    {"none", "", false},
    {"html5", "<!DOCTYPE html>", true},
    {"html4-loose", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                    "\"http://www.w3.org/TR/html4/loose.dtd\">", false},
    {"html4-strict", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                     "\"http://www.w3.org/TR/html4/strict.dtd\">", false},
    {"xhtml1", "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">", false},
    {"lower-case", "<!doctype html>", true},
    {"legacy-compat", "<!DOCTYPE html SYSTEM \"about:legacy-compat\">", true},
};

TEST(TidyReport, FourTextsWithEveryDoctypeOnceEachAtTheTagsPosition)
{
    for (const DoctypeCase& c : kDoctypes) {
        // Line endings must not change the result: the carriage return of a CRLF may neither begin
        // a line of its own nor move a column, so both runs expect the same positions.
        for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n")}) {
            SCOPED_TRACE(std::string(c.name) + (eol.size() == 2 ? " CRLF" : " LF"));
            // The doctype takes one line and pushes the body down, so the img warning at 4:2 is
            // expected at 5:2. Columns stay as they are.
            const int shift = c.doctype.isEmpty() ? 0 : 1;
            const QByteArray page = (c.doctype.isEmpty() ? QByteArray() : c.doctype + eol) + faultyBody(eol);
            const TidyRun r = runTidy(page);
            ASSERT_FALSE(r.crashed);
            // HTML5 made the script type optional and the table summary obsolete
            const int html5 = c.html5 ? 0 : 1;
            // An expected count of 0 is a check too: under HTML5 the line must be absent. The end
            // tag and alt warnings do not depend on the doctype.
            EXPECT_EQ(r.count(warning(2 + shift, 1, kText2)), html5) << r.report.toStdString();
            EXPECT_EQ(r.count(warning(2 + shift, 19, kText1)), 1) << r.report.toStdString();
            EXPECT_EQ(r.count(warning(4 + shift, 2, kText4)), 1) << r.report.toStdString();
            EXPECT_EQ(r.count(warning(5 + shift, 3, kText3)), html5) << r.report.toStdString();
        }
    }
}

TEST(TidyReport, DescriptionFieldIsTheExactTextAfterTheThirdColon)
{
    const TidyRun r = runTidy(faultyBody());
    QStringList descriptions;
    for (const QString& line : r.problems()) {
        const QStringList f = readerFields(line);
        // Ends the test before at(2) and at(3) could go past the end of a line that did not split
        // into four fields.
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        if (f.at(2) == kWarn)
            descriptions << f.at(3);
    }
    // The space after the third colon belongs to the field, so it is put in front of the text.
    // contains() on a string list compares whole entries, so a description with extra words at its
    // end would fail here.
    for (const QString& text : {kText1, kText2, kText3, kText4})
        EXPECT_TRUE(descriptions.contains(u' ' + text)) << text.toStdString();
}

struct TagCase {
    const char* name;
    // Bytes, not a QString, because a page may be in code page 1251 and then is not valid UTF-8.
    QByteArray page;
    QString expected;  // the one line expected, or empty when none
    QString absent;    // a text that must not appear at all
};

TEST(TidyReport, OwnChecksFollowTheElementsAsLibtidySeesThem)
{
    // Columns count characters, not bytes: two letters ж before the table put it at column 3, both
    // as four bytes of UTF-8 and as two bytes of code page 1251. These pages declare no charset,
    // so the encoding has to be told from the bytes. An end tag needs a letter right after the
    // slash, which is why the script with a space and a digit there must give no warning.
    const TagCase cases[] = {
        {"upper-case tags", "<HTML><BODY>\n<TABLE BORDER=\"1\"><TR><TD>x</TD></TR></TABLE>\n<SCRIPT>x=1;</SCRIPT></BODY></HTML>",
         warning(2, 1, kText3), {}},
        {"upper-case script", "<HTML><HEAD><TITLE>t</TITLE><SCRIPT>x=1;</SCRIPT></HEAD></HTML>",
         warning(1, 29, kText2), {}},
        {"script with type", "<html><head><title>t</title><script type=\"text/javascript\">x=1;</script></head></html>",
         {}, kText2},
        {"table with summary", "<html><head><title>t</title></head><body><table summary=\"s\"><tr><td>x</td></tr></table></body></html>",
         {}, kText3},
        {"img with alt", "<html><head><title>t</title></head><body><img src=\"a\" alt=\"\"></body></html>", {}, kText4},
        {"tags inside a comment", "<html><head><title>t</title></head><body><!-- <table><script>x</script> --></body></html>",
         {}, kText3},
        {"tags inside a script", "<html><head><title>t</title><script type=\"text/javascript\">s='<table>';</script></head></html>",
         {}, kText3},
        {"end tag in a style", "<html><head><title>t</title><style>a{content:\"</b>\"}</style></head></html>",
         warning(1, 48, kText1), {}},
        {"end tag without letter", "<html><head><title>t</title><script type=\"text/javascript\">a='</ ';b='</1';</script></head></html>",
         {}, kText1},
        {"Cyrillic UTF-8 before the tag", "<html><head><title>t</title></head><body>\n\xd0\xb6\xd0\xb6<table><tr><td>\xd0\xb6</td></tr></table></body></html>",
         warning(2, 3, kText3), {}},
        {"cp1251 bytes before the tag", "<html><head><title>t</title></head><body>\n\xe6\xe6<table><tr><td>\xe6</td></tr></table></body></html>",
         warning(2, 3, kText3), {}},
        {"script in the body", "<html><head><title>t</title></head><body>\n<p>a</p>\n   <script>\n\tdocument.write(\"<p>x</p>\");\n</script></body></html>",
         {}, {}},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TidyRun r = runTidy(c.page);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(r.count(c.expected), 1) << r.report.toStdString();
        }
        // An unset text has to be skipped, because every string contains the empty one and the
        // check would fail for each case that leaves the field out.
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(r.report.contains(c.absent)) << r.report.toStdString();
        }
    }
    // script in the body: type at 3:4, the "</" inside at 4:23 (a tab is one column)
    const TidyRun r = runTidy(cases[11].page);
    // This page has two expected lines, more than a TagCase holds, so its entry leaves both fields
    // empty and is run again here. It is taken by its index, 11, so a new case must go after it or
    // the index must change too.
    EXPECT_EQ(r.count(warning(3, 4, kText2)), 1) << r.report.toStdString();
    EXPECT_EQ(r.count(warning(4, 23, kText1)), 1) << r.report.toStdString();
}

TEST(TidyReport, EveryEndTagInAScriptIsReportedOnce)
{
    const QByteArray page = "<html><head><title>t</title>\n<script>a=\"</b>\"; b=\"</i>\";\nc=\"</p>\";</script></head></html>\n";
    for (const QByteArray& doctype : {QByteArray(), QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n")}) {
        SCOPED_TRACE(doctype.isEmpty() ? "no doctype" : "html4");
        const int s = doctype.isEmpty() ? 0 : 1;
        const TidyRun r = runTidy(doctype + page);
        EXPECT_EQ(r.count(warning(2 + s, 13, kText1)), 1) << r.report.toStdString();
        EXPECT_EQ(r.count(warning(2 + s, 23, kText1)), 1) << r.report.toStdString();
        EXPECT_EQ(r.count(warning(3 + s, 5, kText1)), 1) << r.report.toStdString();
        // Counts the text anywhere in the report, so a fourth warning at some other position is
        // noticed as well.
        EXPECT_EQ(r.report.count(kText1), 3);
    }
}

TEST(TidyReport, FormFirstLineProblemLinesEmptyLastLineCrLf)
{
    const TidyRun r = runTidy(faultyBody());
    ASSERT_FALSE(r.crashed);
    // A page with warnings ends with code 1; the clean page further down expects 0.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.reportBytes.endsWith("\r\n\r\n"));
    EXPECT_EQ(r.reportBytes.count("\r\n"), r.reportBytes.count('\n'));  // no bare LF
    EXPECT_EQ(r.reportBytes.count("\r\n"), r.reportBytes.count('\r'));  // no bare CR
    // first line: a summary, never a problem line, never empty
    static const QRegularExpression problem(QStringLiteral("^\\d+:\\d+:[^:]+: .+$"));
    EXPECT_FALSE(r.firstLine().isEmpty());
    EXPECT_FALSE(problem.match(r.firstLine()).hasMatch());
    EXPECT_TRUE(r.firstLine().contains(QStringLiteral("Предупреждений"))) << r.firstLine().toStdString();
    // after the problems: one empty line, nothing else
    const QStringList problems = r.problems();
    // A lower bound, since libtidy may have more to say about the page than the four faults put
    // into it.
    ASSERT_GE(problems.size(), 4);
    // With four problems there are 7 entries: the summary at index 0, the problems at 1 to 4, the
    // empty line at 5, and at 6 the empty rest after the last line end.
    EXPECT_EQ(r.lines.size(), problems.size() + 3);  // first, problems, empty line, end
    EXPECT_TRUE(r.lines.at(problems.size() + 1).isEmpty());
    for (const QString& line : problems)
        EXPECT_TRUE(problem.match(line).hasMatch()) << line.toStdString();
}

void expectPositionOrder(const TidyRun& r)
{
    int lastLine = 0, lastColumn = 0;
    for (const QString& line : r.problems()) {
        const QStringList f = readerFields(line);
        const int l = f.at(0).toInt(), c = f.at(1).toInt();
        EXPECT_TRUE(l > lastLine || (l == lastLine && c >= lastColumn)) << line.toStdString();
        lastLine = l;
        lastColumn = c;
    }
}

TEST(TidyReport, ProblemsAreInPositionOrder)
{
    expectPositionOrder(runTidy(faultyBody()));
}

TEST(TidyReport, WrittenInCodePage866)
{
    const TidyRun r = runTidy(faultyBody());
    // The word has 14 letters, so it takes 14 bytes in code page 866 and 28 in UTF-8. Looking for
    // the converted bytes and also for the absence of the UTF-8 ones shows that the report is in
    // one encoding and not the other.
    const QByteArray cp866Warning = codepage::toCp866(kWarn);
    EXPECT_EQ(cp866Warning.size(), kWarn.size());  // one byte per letter
    EXPECT_TRUE(r.reportBytes.contains(":" + cp866Warning + ": "));
    EXPECT_TRUE(r.reportBytes.contains(codepage::toCp866(kText4)));
    EXPECT_FALSE(r.reportBytes.contains(kWarn.toUtf8()));
}

TEST(TidyReport, CleanPageHasOnlyTheSummary)
{
    // The HTML 4.01 doctype keeps the type and summary checks switched on, so the page passes
    // because it supplies both attributes and the alt text, not because the checks are off.
    const QByteArray page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n"
        "<html lang=\"ru\">\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>t</title>\n"
        "<script type=\"text/javascript\">var a = 1;</script>\n</head>\n<body>\n"
        "<p>Текст</p>\n<img src=\"a.png\" alt=\"a\">\n"
        "<table summary=\"s\"><tr><td>x</td></tr></table>\n</body>\n</html>\n";
    const TidyRun r = runTidy(page);
    EXPECT_EQ(r.exitCode, 0) << r.report.toStdString();
    EXPECT_TRUE(r.problems().isEmpty()) << r.report.toStdString();
    EXPECT_FALSE(r.firstLine().isEmpty());
    // Compares the complete output: the summary line, one empty line and not a byte more.
    EXPECT_EQ(r.reportBytes, codepage::toCp866(r.firstLine()) + "\r\n\r\n");
}

// A hand-made page with many kinds of faults.
const QByteArray kNastyPage = R"page(<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">
<style>p{color:red}</style>
<script language="JavaScript">
var s = "</div>";
</script>
</head>
<body bgcolor=#ffffff onload="init()">
<center><font face="Arial" size=+1>Text &copy &nbsp; &foo; & </font></center>
<p align=center>Text <b><i>bold italic</b></i>
<img src="a.gif" border=0 width=10>
<img src="b.gif" alt="">
<a href="http://x.ru/a b\c">link</a> <a name="x">one</a><a name="x">two</a>
<table width=100%><tr><td>cell<td colspan=2>cell2</tr><tr><th>h</table>
<ul><p>not li</p><li>ok</ul>
<blink>blink</blink><marquee>m</marquee>
<foo>unknown</foo>
<o:p>word</o:p>
<div><span></div></span>
<p><p>
<h1>head<h2>sub</h1>
<form action="x.cgi"><input type=text name=q><select><option>a</select></form>
<p id="1bad" id="dup">dup attr</p>
<p style="color:red" style="x">dup style</p>
<embed src="x.swf">
<!-- comment -- with double dash -->
<a href="#" target=_blank>new</a>
<font color=red>unclosed font
<q><q>nested</q></q>
<nobr>nobr</nobr>
<img src="c.gif" alt="x" ismap>
<td>stray cell</td>
<frameset><frame src="a.htm"></frameset>
&#xD800; &#99999999; &#128;
<p class=a"b>bad quote</p>
<p =x>equal</p>
<a href="javascript:go('a:b')">js</a>
<img src="d.gif" alt=x"y:z>
</body>
</html>
trailing text
<script>x</script>
)page";

// A second one: XHTML rules, frames, lists, obsolete and proprietary markup.
const QByteArray kNastyXhtml = R"page(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head><title>x</title><title>y</title>
<style type="text/css">a{content:"</b>"}</style>
</head>
<body>
<p>&apos; &AMP; &#x110000; &#0;</p>
<center>c</center><font size="2">f</font>
<img src="a.png" ALIGN="LEFT" />
<table><caption>c</caption><caption>d</caption><tr><td>x</td></tr></table>
<listing>l</listing><xmp>x</xmp><plaintext>
<dir><li>d</li></dir><menu><li>m</li></menu>
<a id="a1" name="a2">mismatch</a>
<p><table><tr><td>in p</td></tr></table></p>
<layer>l</layer><spacer type="block">
<input type="checkbox" checked>
<option>stray</option>
<br></br>
</body>
</html>
)page";

// An ordinary page of the kind authors write: UTF-8, Russian text, styles
// and scripts in sections of the body, tables, forms, entities.
const QByteArray kRealistic = R"page(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>Тестовая страница</title>
<link rel="stylesheet" href="css/main.css">
</head>
<body>
<div id="page" class="wrapper"><div id="content">
<style type="text/css">
.card-0 { margin: 0 auto; padding: 8px 12px; border: 1px solid #c0c0c0; }
</style>
<h2 class="title">Раздел 0 &mdash; &laquo;Съешь же ещё&raquo; &#8470; 5 &euro;</h2>
<p align="justify">Широкая электрификация южных губерний <b>даст</b> <i>мощный</i> толчок.</p>
<table id="tbl-0" border="1" cellpadding="2" width="100%">
<tr><th>Имя</th><th>Значение</th></tr>
<tr><td bgcolor="#eeeeee">a</td><td nowrap>1 &amp; 2</td></tr>
</table>
<img src="img/pic_0.png" alt="Картинка 0" width="390" height="99" border="0">
<script type="text/javascript">
(function () { var el = document.getElementById('sec-0'); if (el && window.console) { console.log("rows: " + ' <ok> & done'); } })();
</script>
<form action="/search" method="get"><input type="text" name="q" value="поиск"><input type="submit" value="Найти"></form>
<ul><li>один</li><li>два<li>три</ul>
<font color="red">Внимание!</font> <center>по центру</center>
<a href="http://example.com/?a=1&b=2">ссылка</a>
</div></div>
</body>
</html>
)page";

// Words of libtidy's English messages that must not be left in a description.
const char* const kEnglish[] = {"lacks", "missing", "discarding", "replacing", "unexpected",
                                "inserting", "trimming", "attribute", "element", "not allowed",
                                "proprietary", "should", "invalid", "entity", "declaration"};

TEST(TidyReport, EveryMessageOfNastyPagesIsRussian)
{
    // Quoted arguments and tags are cut out before the language check, because they repeat names
    // from the page that are rightly Latin. What is left of "<o:p>" не распознан is the Russian
    // part alone.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|<[^>]*>"));
    // Ё and ё are listed separately because they lie outside the ranges А-Я and а-я in Unicode.
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const QByteArray& page : {kNastyPage, kNastyXhtml, kRealistic}) {
        const TidyRun r = runTidy(page);
        ASSERT_FALSE(r.crashed);
        const QStringList problems = r.problems();
        // The first page is packed with faults and must give at least 50 problems, the other two
        // at least 5, so the checks in the loop below cannot pass merely for want of lines.
        EXPECT_GE(problems.size(), page == kNastyPage ? 50 : 5) << r.report.toStdString();
        expectPositionOrder(r);  // libtidy reports some checks late; the report is sorted
        for (const QString& line : problems) {
            const QStringList f = readerFields(line);
            ASSERT_EQ(f.size(), 4) << line.toStdString();  // no colon outside quotes
            QString text = f.at(3);
            text.remove(quoted);
            EXPECT_TRUE(cyrillic.match(text).hasMatch()) << line.toStdString();
            // A plain substring search in any letter case, so an English word left inside a
            // half-translated message is found too.
            for (const char* w : kEnglish)
                EXPECT_FALSE(text.contains(QLatin1String(w), Qt::CaseInsensitive)) << line.toStdString();
            EXPECT_TRUE(f.at(2) == kWarn || f.at(2) == QStringLiteral("Ошибка")
                        || f.at(2) == QStringLiteral("Сведения")) << line.toStdString();
        }
    }
}

TEST(TidyReport, ArgumentsWithColonsStayInOneField)
{
    const TidyRun r = runTidy(kNastyPage);
    // "<o:p>" is an unknown element; its name carries a colon
    EXPECT_EQ(r.count(QStringLiteral("19:1:Ошибка: \"<o:p>\" не распознан")), 1) << r.report.toStdString();
}

TEST(TidyReport, Cp1251AndUtf8ArgumentsReachTheReportAsCyrillic)
{
    // a repeated anchor name in Cyrillic, in code page 1251 and in UTF-8
    const QByteArray cp1251 = "<html><head><title>t</title></head><body><a name=\"\xe6\xe6\">a</a><a name=\"\xe6\xe6\">b</a></body></html>";
    // In a literal like this a hex escape runs on over any hex digits that follow, so a letter
    // from a to f right after the Cyrillic bytes would be swallowed. Here a backslash ends the
    // escape.
    const QByteArray utf8 = "<html><head><title>t</title></head><body><a name=\"\xd0\xb6\xd0\xb6\">a</a><a name=\"\xd0\xb6\xd0\xb6\">b</a></body></html>";
    // Different bytes, same expected text: both pages must come out with the name as жж, though
    // neither declares its charset.
    for (const QByteArray& page : {cp1251, utf8}) {
        const TidyRun r = runTidy(page);
        EXPECT_TRUE(r.report.contains(QStringLiteral("<a> якорь \"жж\" уже определён"))) << r.report.toStdString();
    }
}

} // namespace
