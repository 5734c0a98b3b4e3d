// The run command ./pagewright.sh, copied beside stand-ins of the package
// installer, of cmake and of the built program that record how they were
// called: without a display it says so and touches nothing; with one it runs
// its three stages quietly into its log, builds only the program, its
// checker and its data, and starts the program with the arguments given.
#include "InstallTestSupport.h"

#include <QTemporaryDir>

namespace {

// Compared for equality with the trimmed standard error, so a change of wording in the script has
// to be made here too, and any further line on that output fails the test.
const QByteArray kNeedsDesktop = "Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland display): "
                                 "run it from a terminal inside your desktop.";

// The body goes in as plain shell text below the interpreter line, so callers put their own quotes
// around the paths they build into it.
void writeScript(const QString& path, const QByteArray& body)
{
    writeBytes(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with an invalid
        // folder.
        ASSERT_TRUE(top.isValid() && fakes.isValid());
        const QString script = top.filePath(QStringLiteral("pagewright.sh"));
        ASSERT_TRUE(QFile::copy(QDir(env("PW_SOURCE_DIR")).filePath(QStringLiteral("pagewright.sh")), script));
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        record = fakes.filePath(QStringLiteral("record"));
        writeScript(top.filePath(QStringLiteral("scripts/deps.sh")),
                    "echo \"deps $*\" >>'" + record.toUtf8() + "'\necho 'Reading package lists...'\n");
        // cmake: chatter on both outputs; the build lays out a program that
        // records its arguments, or fails when asked to.
        writeScript(fakes.filePath(QStringLiteral("cmake")),
                    "echo \"cmake $*\" >>'" + record.toUtf8() +
                        "'\n"
                        "echo '[ 50%] Building CXX object src/shell/uMain.cpp.o'\n"
                        "echo 'note: compiler chatter' >&2\n"
                        "case \" $* \" in *' --build '*)\n"
                        "  if [ -n \"$FAIL_BUILD\" ]; then echo 'error: boom' >&2; exit 2; fi\n"
                        "  mkdir -p '" +
                        top.filePath(QStringLiteral("build/bin")).toUtf8() +
                        "'\n"
                        "  printf '#!/bin/sh\\nfor a in \"$@\"; do echo \"arg $a\" >>\"%s\"; done\\n' '" +
                        record.toUtf8() + "' >'" + top.filePath(QStringLiteral("build/bin/Pagewrite")).toUtf8() +
                        "'\n"
                        "  chmod +x '" +
                        top.filePath(QStringLiteral("build/bin/Pagewrite")).toUtf8() + "';;\nesac\n");
    }

    ProcessResult run(const QStringList& args, const QMap<QString, QString>& vars)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Removed first, so that neither the desktop session the tests run in nor a stray
        // FAIL_BUILD decides the outcome; a test gets just what it names in vars.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "FAIL_BUILD"})
            e.remove(QLatin1String(v));
        e.insert(QStringLiteral("PATH"), fakes.path() + QLatin1Char(':') + e.value(QStringLiteral("PATH")));
        for (auto it = vars.cbegin(); it != vars.cend(); ++it)
            e.insert(it.key(), it.value());
        return runProgram(QStringLiteral("bash"), QStringList{top.filePath(QStringLiteral("pagewright.sh"))} + args,
                          e, top.path(), 60000);
    }

    QStringList recorded() const
    {
        return QString::fromUtf8(readBytes(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString log() const { return QString::fromUtf8(readBytes(top.filePath(QStringLiteral("build/pagewright.log")))); }

    // Made anew for each test and deleted with the fixture, so every test begins without a build
    // folder or a record.
    QTemporaryDir top, fakes;
    QString record;
};

TEST_F(RunCommand, WithoutADisplaySaysSoBeforeInstallingOrBuildingAnything)
{
    // Unset, and set but empty, both mean no display.
    for (const QMap<QString, QString>& vars :
         {QMap<QString, QString>{}, QMap<QString, QString>{{QStringLiteral("DISPLAY"), QString()},
                                                           {QStringLiteral("WAYLAND_DISPLAY"), QString()}}}) {
        const ProcessResult r = run({QStringLiteral("page.htm")}, vars);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.trimmed(), kNeedsDesktop);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(recorded().isEmpty()) << recorded().join(QLatin1Char('|')).toStdString();
        // The log lies in this folder, so the display has to be checked before the log is opened.
        EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("build"))));
    }
}

TEST_F(RunCommand, BuildsOnlyTheProgramItsCheckerAndDataThenStartsItWithTheArguments)
{
    // An X11 display or a Wayland display alone will do.
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        QFile::remove(record);
        const ProcessResult r =
            run({QStringLiteral("page with blank.htm"), QStringLiteral("1")}, {{QLatin1String(display), QStringLiteral(":99")}});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

        // One line for the log's place and one per stage; the tools' output is in the log only.
        const QString logPath = top.filePath(QStringLiteral("build/pagewright.log"));
        EXPECT_EQ(QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{QStringLiteral("Full log of this run: ") + logPath,
                               QStringLiteral("[1/3] Installing the missing Debian packages... done"),
                               QStringLiteral("[2/3] Configuring... done"),
                               QStringLiteral("[3/3] Building the program, its checker and its data... done")}));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // These three lines come from cmake's standard output, cmake's standard error and the
        // package installer, so together they show that both streams and more than one stage reach
        // the log.
        EXPECT_TRUE(log().contains(QStringLiteral("Building CXX object")));
        EXPECT_TRUE(log().contains(QStringLiteral("compiler chatter")));
        EXPECT_TRUE(log().contains(QStringLiteral("Reading package lists")));

        const QStringList calls = recorded();
        // One call of the installer, two of cmake and three arguments: "--", the page and "1".
        // Fatal, because the indexes below would run past the end of a shorter list.
        ASSERT_EQ(calls.size(), 6) << calls.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(calls[0], QStringLiteral("deps --program"));
        EXPECT_TRUE(calls[1].startsWith(QStringLiteral("cmake -S ")));
        EXPECT_TRUE(calls[1].contains(QStringLiteral("-DPW_BUILD_TESTS=OFF")));
        EXPECT_TRUE(calls[1].contains(QStringLiteral("-DPW_BUILD_BENCH=OFF")));
        EXPECT_TRUE(calls[2].startsWith(QStringLiteral("cmake --build ")));
        // Checked at the end of the line, so no second target may follow.
        EXPECT_TRUE(calls[2].endsWith(QStringLiteral(" --target program"))) << calls[2].toStdString();
        // The pages after "--": none is taken for an option.
        EXPECT_EQ(calls[3], QStringLiteral("arg --"));
        // Had the script lost the quoting, this would arrive as three arguments and the count
        // above would be eight.
        EXPECT_EQ(calls[4], QStringLiteral("arg page with blank.htm"));
        EXPECT_EQ(calls[5], QStringLiteral("arg 1"));
    }
}

TEST_F(RunCommand, PagesNamedLikeOptionsGoAfterOneEndOfOptions)
{
    struct Case {
        QStringList given, passed;
    };
    // In the second case the caller's own "--" is not doubled, and the "-h" after it is a page,
    // not a request for help. With no arguments at all the program still gets "--".
    const Case cases[] = {
        {{"-reverse", "1"}, {"--", "-reverse", "1"}},
        {{"--", "-h", "1"}, {"--", "-h", "1"}},
        {{"+3", "--x.htm"}, {"--", "+3", "--x.htm"}},
        {{}, {"--"}},
    };
    for (const Case& c : cases) {
        QFile::remove(record);
        const ProcessResult r = run(c.given, {{QStringLiteral("DISPLAY"), QStringLiteral(":99")}});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList expected;
        for (const QString& a : c.passed)
            expected << QStringLiteral("arg ") + a;
        // Skips the installer and the two cmake calls. Should fewer be recorded, the rest is empty
        // and differs from expected, which holds at least "--".
        EXPECT_EQ(recorded().mid(3), expected);
    }
}

TEST_F(RunCommand, HelpAndVersionNeedNoDisplayAndLeaveStandardOutputToTheProgram)
{
    for (const char* option : {"--help", "-h", "--version", "-v"}) {
        QFile::remove(record);
        const ProcessResult r = run({QLatin1String(option), QStringLiteral("page.htm")}, {});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("[3/3] Building the program, its checker and its data... done"))
            << r.err.toStdString();
        const QStringList calls = recorded();
        // Three stages and a single argument: the option goes through without a "--" before it,
        // and page.htm is dropped.
        ASSERT_EQ(calls.size(), 4) << calls.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(calls[3], QStringLiteral("arg ") + QLatin1String(option));
    }
}

TEST_F(RunCommand, FailedStageShowsTheEndOfTheLogAndStartsNothing)
{
    const ProcessResult r = run({}, {{QStringLiteral("DISPLAY"), QStringLiteral(":99")},
                                     {QStringLiteral("FAIL_BUILD"), QStringLiteral("1")}});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.trimmed().endsWith("[3/3] Building the program, its checker and its data... failed; the end of "
                                         "the log:"))
        << r.out.toStdString();
    // The heading goes to standard output and the end of the log to standard error, where cmake's
    // message must turn up.
    EXPECT_TRUE(r.err.contains("error: boom")) << r.err.toStdString();
    for (const QString& call : recorded())
        EXPECT_FALSE(call.startsWith(QStringLiteral("arg "))) << call.toStdString();
}

} // namespace
