/*
 * Checks ScriptCollection, which reads a list of script names and loads a script as text, from RTF
 * or from plain code page 1251. The ScriptFiles tests point the program directory at a temporary
 * folder, write small files there and compare names, text and error messages. The ShippedScripts
 * tests read the real collection instead, found through PW_PROGRAM_DIR, with PW_SOURCE_DIR naming
 * the sources it is compared with. Two of them run node on extracted JavaScript and are skipped
 * where node is not found.
 */
#include "platform/core/CodePage.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "tools/RtfReader.h"
#include "tools/ScriptCollection.h"
#include "platform/core/SystemError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>

using namespace pw;

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Makes the parent folders first and replaces an existing file. The file is closed when f goes out
// of scope, so the bytes are written out before the code under test opens it. A failed ASSERT
// leaves only this function, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PwError& e) {
        return e.message();
    }
    return QString();
}

class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setProgramDir(dir_.path());
    }
    // Runs before dir_ is destroyed, so the program directory stops naming a folder that is about
    // to be deleted.
    void TearDown() override { setProgramDir(QString()); }
    QString path(const QString& name) const { return dir_.path() + "/" + name; }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(ScriptFiles, PathsAreBesideTheProgram)
{
    EXPECT_EQ(ScriptCollection::listPath(), path("scripts/scripts.dat"));
    EXPECT_EQ(ScriptCollection::scriptPath(QString::fromUtf8("Календарь")),
              path(QString::fromUtf8("scripts/Календарь.jsl")));
    // The name is used exactly as listed, blanks and all.
    EXPECT_EQ(ScriptCollection::scriptPath(QString::fromUtf8(" Часы  на странице ")),
              path(QString::fromUtf8("scripts/ Часы  на странице .jsl")));
}

TEST_F(ScriptFiles, PathsDoNotDependOnTheCurrentDirectory)
{
    const QString before = QDir::currentPath();
    // From the root, a path taken relative to the current directory would miss the list. The
    // directory belongs to the whole process, hence the restoring below.
    QDir::setCurrent(QDir::rootPath());
    writeFile(path("scripts/scripts.dat"), "one\r\n");
    EXPECT_EQ(ScriptCollection::readNames(), QStringList{"one"});
    QDir::setCurrent(before);
}

struct ListCase {
    const char* name;
    QByteArray bytes;
    QStringList names;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second Test base.
class ScriptList : public ScriptFiles, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ScriptList, ReadsOneNamePerLine)
{
    writeFile(path("scripts/scripts.dat"), GetParam().bytes);
    EXPECT_EQ(ScriptCollection::readNames(), GetParam().names);
}

// CR, LF and CR LF each end one line. A single break at the end is dropped, so a\r\n\r\n gives "a"
// and an empty name. An empty file gives no names, not one empty name. Names are not trimmed, as a
// script's path is built from the exact name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptList,
    ::testing::Values(
        ListCase{"CrLf", "first\r\nsecond\r\n", {"first", "second"}},
        ListCase{"NoBreakAtEnd", "first\r\nsecond", {"first", "second"}},
        ListCase{"UnixBreaks", "first\nsecond\n", {"first", "second"}},
        ListCase{"OldMacBreaks", "first\rsecond\r", {"first", "second"}},
        ListCase{"EmptyLineInsideIsKept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        ListCase{"OnlyTheLastBreakIsDropped", "a\r\n\r\n", {"a", ""}},
        ListCase{"EmptyFile", "", {}},
        ListCase{"BlanksKept", " a \r\n", {" a "}},
        ListCase{"Cp1251", "\xca\xe0\xeb\xe5\xed\xe4\xe0\xf0\xfc\r\n\xd7\xe0\xf1\xfb\r\n",
                 {QString::fromUtf8("Календарь"), QString::fromUtf8("Часы")}}),
    [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

TEST_F(ScriptFiles, MissingListNamesTheFileAndTheReason)
{
    const QString message = errorOf([] { ScriptCollection::readNames(); });
    EXPECT_EQ(message, QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT))
                           .arg(path("scripts/scripts.dat")));
}

TEST_F(ScriptFiles, ListThatIsADirectoryIsAnError)
{
    // A folder takes the place of the list, so the path exists but can't be opened as a file. The
    // reason after the path is left unchecked.
    QDir().mkpath(path("scripts/scripts.dat"));
    const QString message = errorOf([] { ScriptCollection::readNames(); });
    EXPECT_TRUE(message.startsWith(QString("Cannot open file \"%1\". ").arg(path("scripts/scripts.dat"))))
        << message.toStdString();
}

TEST_F(ScriptFiles, PlainTextScriptIsCp1251WithLinesKept)
{
    writeFile(path("scripts/a.jsl"),
              "<script type=\"text/javascript\">\r\n\talert(\"\xcf\xf0\xe8\xe2\xe5\xf2\");\r\n</script>\r\n");
    EXPECT_EQ(ScriptCollection::loadScript("a"),
              QString::fromUtf8("<script type=\"text/javascript\">\n\talert(\"Привет\");\n</script>\n"));
}

TEST_F(ScriptFiles, RtfScriptGivesItsPlainText)
{
    // \{ and \} are literal braces, \par ends a line and \tab gives a tab. A blank straight after
    // a control word only ends that word, so none of those reach the text.
    writeFile(path("scripts/r.jsl"),
              "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Courier New;}}\\f0 if (a) \\{\\par"
              "\\tab b();\\par \\}\\par}");
    EXPECT_EQ(ScriptCollection::loadScript("r"), "if (a) {\n\tb();\n}\n");
}

TEST_F(ScriptFiles, TextThatOnlyMentionsRtfIsPlain)
{
    // The blank before the brace keeps this from counting as RTF, so the text comes back
    // unchanged, braces included.
    writeFile(path("scripts/p.jsl"), " {\\rtf1 not a document}");
    EXPECT_EQ(ScriptCollection::loadScript("p"), " {\\rtf1 not a document}");
}

TEST_F(ScriptFiles, ScriptErrorsNameTheFile)
{
    EXPECT_EQ(errorOf([] { ScriptCollection::loadScript("missing"); }),
              QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(path("scripts/missing.jsl")));

    // The missing last brace makes the RTF reader fail. Its message must arrive inside the one
    // that names the file, so both parts are checked.
    writeFile(path("scripts/broken.jsl"), "{\\rtf1 unfinished");
    const QString broken = errorOf([] { ScriptCollection::loadScript("broken"); });
    EXPECT_TRUE(broken.startsWith(QString("Cannot open file \"%1\". ").arg(path("scripts/broken.jsl"))))
        << broken.toStdString();
    EXPECT_TRUE(broken.contains(QString::fromUtf8("Неверный документ RTF"))) << broken.toStdString();
}

// --- the collection shipped with the program ---------------------------------

namespace {

QString shippedDir() { return qEnvironmentVariable("PW_PROGRAM_DIR"); }

QStringList shippedNames()
{
    return ScriptCollection::readNames(shippedDir() + "/scripts/scripts.dat");
}

// The JavaScript of every <script> block of a snippet.
QStringList scriptBodies(const QString& snippet)
{
    // The dot also matches line breaks, as a script may span several lines, and the lazy .*? stops
    // at the nearest closing tag, so two blocks give two bodies and not one that spans both.
    static const QRegularExpression block(
        QStringLiteral("<script\\b[^>]*>(.*?)</script>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QStringList bodies;
    auto it = block.globalMatch(snippet);
    while (it.hasNext())
        bodies << it.next().captured(1);
    return bodies;
}

} // namespace

TEST(ShippedScripts, ListHoldsTheBuiltInEntriesAndEveryFileLoads)
{
    const QStringList names = shippedNames();
    EXPECT_GE(names.size(), 10);
    EXPECT_TRUE(names.contains(QString::fromUtf8("Плавное изменение фона страницы")));
    EXPECT_TRUE(names.contains(QString::fromUtf8("Календарь")));
    // removeDuplicates returns how many entries it took out; it works on a copy, so names stays as
    // read.
    EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
    int rtf = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.trimmed().isEmpty());
        const QString file = shippedDir() + "/scripts/" + name + ".jsl";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // In a plain script, non-ASCII bytes that form valid UTF-8 point to the wrong encoding; a
        // pure ASCII file passes either way.
        if (pw::looksLikeRtf(bytes))
            ++rtf;
        else
            EXPECT_FALSE(codepage::isValidUtf8(bytes) && codepage::hasNonAscii(bytes))
                << "plain scripts are code page 1251";
        const QString text = ScriptCollection::loadText(file);
        EXPECT_TRUE(text.contains("<script type=\"text/javascript\">"));
        EXPECT_TRUE(text.contains("</script>"));
        // U+FFFD is what a decoder puts in for bytes it can't decode.
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
        EXPECT_FALSE(text.contains('\r'));
    }
    EXPECT_GT(rtf, 0) << "some scripts are stored as RTF";
    EXPECT_LT(rtf, names.size()) << "some scripts are stored as plain text";
}

// Scripts stored as RTF by the word processor read back as the text they
// were made from, indentation, braces and Cyrillic included.
TEST(ShippedScripts, EveryScriptReadsBackAsItsSource)
{
    const QString sources = qEnvironmentVariable("PW_SOURCE_DIR") + "/data/src/text/scripts/";
    for (const QString& name : shippedNames()) {
        SCOPED_TRACE(name.toStdString());
        QFile src(sources + name + ".txt");
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        QString expected = QString::fromUtf8(src.readAll());
        // Loaded text has \n alone, so a source with \r\n breaks is brought to the same form
        // first.
        expected.replace("\r\n", "\n");
        EXPECT_EQ(ScriptCollection::loadText(shippedDir() + "/scripts/" + name + ".jsl"), expected);
    }
}

// The JavaScript of every shipped script passes node's syntax check.
TEST(ShippedScripts, JavaScriptIsValid)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        GTEST_SKIP() << "node is not on PATH";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Counts across all scripts, so each body gets its own file name.
    int n = 0;
    for (const QString& name : shippedNames()) {
        const QStringList bodies =
            scriptBodies(ScriptCollection::loadText(shippedDir() + "/scripts/" + name + ".jsl"));
        // Without a body the loop below would check nothing and the script would pass.
        EXPECT_FALSE(bodies.isEmpty()) << name.toStdString();
        for (const QString& body : bodies) {
            const QString js = tmp.filePath(QString("s%1.js").arg(n++));
            writeFile(js, body.toUtf8());
            QProcess p;
            // --check parses the file without running it.
            p.start(node, {"--check", js});
            // False after 60 seconds, or if node fails to start.
            ASSERT_TRUE(p.waitForFinished(60000)) << name.toStdString();
            EXPECT_EQ(p.exitCode(), 0) << name.toStdString() << "\n"
                                       << p.readAllStandardError().toStdString();
        }
    }
}

// The syntax check itself catches a broken script.
TEST(ShippedScripts, SyntaxCheckRejectsBrokenJavaScript)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        GTEST_SKIP() << "node is not on PATH";
    QTemporaryDir tmp;
    const QStringList bodies = scriptBodies("<script type=\"text/javascript\">function (</script>");
    ASSERT_EQ(bodies.size(), 1);
    writeFile(tmp.filePath("bad.js"), bodies[0].toUtf8());
    QProcess p;
    p.start(node, {"--check", tmp.filePath("bad.js")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The test above relies on this: if node gave 0 for bad syntax, it would pass every script.
    EXPECT_NE(p.exitCode(), 0);
}
