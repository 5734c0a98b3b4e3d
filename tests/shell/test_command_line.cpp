// The command line: the forms New, Open and the shell registration rely on,
// further pages, the line before a page, the options and "--".
#include <gtest/gtest.h>

#include <QDir>
#include <climits>
#include <QSet>

#include "shell/CommandLine.h"

using namespace pw;
using Action = CommandLine::Action;

namespace {

// The names that exist as files in the cases below.
const QSet<QString> kFiles = {"a.htm", "b.htm", "c.htm", "-h", "--x.htm", "+5", "nosplash"};

// Looks names up in a fixed set instead of on the disk, so the results do not depend on the
// working directory. The match is on the exact string: "+5" is in the set, "./+5" is not.
CommandLine parse(const QStringList& args)
{
    return parseCommandLine(args, [](const QString& name) { return kFiles.contains(name); });
}

QString pages(const QList<PageArgument>& list)
{
    QStringList out;
    for (const PageArgument& p : list)
        out << (p.line ? QStringLiteral("%1@%2").arg(p.path).arg(p.line) : p.path);
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST(CommandLine, PagesSplashFlagAndFurtherPages)
{
    // The field `further` is in the notation of pages(), and a `line` of 0 means that none
    // applies.
    struct Case {
        QStringList args;
        QString page;
        int line;
        bool skipSplash;
        QString further;
    };
    // Whether a name exists matters for the second argument: in the row with "x", that word names
    // no file and so becomes the splash flag, the empty argument is dropped, and gone.htm is kept
    // as a page although it does not exist. The flag's value does not count, as "0" skips the
    // splash too. Line numbers are clamped: "+0" gives 1, and a number too large for an int gives
    // INT_MAX.
    const Case cases[] = {
        // The forms of New, Open and the shell registration.
        {{}, "", 0, false, ""},
        {{"1", "1"}, "1", 0, true, ""},
        {{"a.htm", "1"}, "a.htm", 0, true, ""},
        {{"a.htm"}, "a.htm", 0, false, ""},
        {{"a.htm", "0"}, "a.htm", 0, true, ""},
        {{"a.htm", ""}, "a.htm", 0, false, ""},
        {{"", "nosplash-word"}, "", 0, true, ""},
        {{"missing.htm", "1"}, "missing.htm", 0, true, ""},
        // "1" stays the splash flag even where a file of that name exists.
        {{"1", "1", "b.htm"}, "1", 0, true, "b.htm"},
        // A second argument that names an existing file is a further page.
        {{"a.htm", "b.htm"}, "a.htm", 0, false, "b.htm"},
        {{"a.htm", "b.htm", "c.htm"}, "a.htm", 0, false, "b.htm|c.htm"},
        {{"a.htm", "nosplash"}, "a.htm", 0, false, "nosplash"},
        {{"a.htm", "x", "c.htm", "", "gone.htm"}, "a.htm", 0, true, "c.htm|gone.htm"},
        // +N before a page.
        {{"+12", "a.htm", "1"}, "a.htm", 12, true, ""},
        {{"a.htm", "+3", "b.htm", "+4", "c.htm"}, "a.htm", 0, false, "b.htm@3|c.htm@4"},
        {{"+0", "a.htm"}, "a.htm", 1, false, ""},
        {{"+99999999999999999999", "a.htm"}, "a.htm", INT_MAX, false, ""},
        {{"+2", "1", "1"}, "1", 0, true, ""},
        {{"a.htm", "+7"}, "a.htm", 0, false, ""},
        {{"+x", "1"}, "+x", 0, true, ""},
        {{"+", "1"}, "+", 0, true, ""},
        {{"./+5", "1"}, "./+5", 0, true, ""},
        // Names starting with "-" are pages; "--" ends the options.
        {{"-platform", "1"}, "-platform", 0, true, ""},
        {{"-reverse"}, "-reverse", 0, false, ""},
        {{"-style=fusion", "1"}, "-style=fusion", 0, true, ""},
        {{"--x.htm", "1"}, "--x.htm", 0, true, ""},
        {{"--", "-h", "1"}, "-h", 0, true, ""},
        {{"--", "--help"}, "--help", 0, false, ""},
        {{"--", "--", "1"}, "--", 0, true, ""},
        {{"--", "+5", "a.htm", "--x.htm"}, "a.htm", 5, false, "--x.htm"},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share the checks below.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, Action::Run);
        EXPECT_EQ(cl.page.path, c.page);
        EXPECT_EQ(cl.page.line, c.line);
        EXPECT_EQ(cl.skipSplash, c.skipSplash);
        EXPECT_EQ(pages(cl.furtherPages), c.further);
    }
}

// The first option found decides, so "-v" before "--help" gives Version. Options are matched
// before files and by exact case: plain "-h" is Help although kFiles holds that name, while "-H"
// is an ordinary page.
TEST(CommandLine, HelpAndVersionWinWhereverTheyStandBeforeTheEndOfOptions)
{
    struct Case {
        QStringList args;
        Action action;
    };
    const Case cases[] = {
        {{"--help"}, Action::Help},     {{"-h"}, Action::Help},
        {{"--version"}, Action::Version}, {{"-v"}, Action::Version},
        {{"a.htm", "--help"}, Action::Help}, {{"-v", "--help"}, Action::Version},
        {{"a.htm", "--", "-v"}, Action::Run}, {{"-H"}, Action::Run},
        {{"--Help"}, Action::Run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.args).action, c.action) << c.args.join(QLatin1Char(' ')).toStdString();
}

TEST(CommandLine, AFurtherPageStartsAsOpenStartsAWindow)
{
    // An absolute path cannot start with "-" or "+", so the started process cannot take the name
    // for an option or a line.
    const QString here = QDir::current().absoluteFilePath(QStringLiteral("-reverse"));
    EXPECT_EQ(pageProcessArguments({QStringLiteral("-reverse")}), (QStringList{here, QStringLiteral("1")}));
    EXPECT_EQ(pageProcessArguments({QStringLiteral("/p/a.htm"), 40}),
              (QStringList{QStringLiteral("+40"), QStringLiteral("/p/a.htm"), QStringLiteral("1")}));
    // What it starts reads back as the same page and line, without the splash.
    const CommandLine back = parseCommandLine(pageProcessArguments({QStringLiteral("/p/a b.htm"), 3}),
                                              [](const QString&) { return false; });
    // The space in the name survives because the arguments travel as a list and are not split
    // again.
    EXPECT_EQ(back.page.path, QStringLiteral("/p/a b.htm"));
    EXPECT_EQ(back.page.line, 3);
    EXPECT_TRUE(back.skipSplash);
    // The closing "1" has to be used up as the splash flag and not come back as a second page.
    EXPECT_TRUE(back.furtherPages.isEmpty());
}

TEST(CommandLine, UsageNamesEveryForm)
{
    const QString usage = usageText();
    // The two spaces after the last "--" make it match the entry for the bare "--", as "--help"
    // alone would already contain the two dashes.
    for (const char* form : {"--help", "-h", "--version", "-v", "+LINE", "NOSPLASH", "PAGE...", "--  "})
        EXPECT_TRUE(usage.contains(QLatin1String(form))) << form;
    // The process tests compare the program's whole output with this text, so the final newline
    // belongs to the text itself.
    EXPECT_TRUE(usage.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(versionText().startsWith(QStringLiteral("Velmora Pagewright 2006, version 2006.")));
}
