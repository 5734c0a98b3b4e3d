// The Debian package built by cpack from this build: its file list is the
// installed copy below /usr, its control data declares what the programs
// need at run time, its desktop entry names /usr/bin/pagewright, and its
// maintainer scripts refresh the caches only where their tools are.
#include "InstallTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>

namespace {

// Builds the package once with cpack and lets each test ask dpkg-deb for another part of it: the
// listing, the control fields, the unpacked tree or the maintainer scripts. SetUpTestSuite leaves
// its outcome in static members, and SetUp turns them into a skip when the Debian tools are
// missing or a failure when no package came out. Nothing is installed on the machine; what has to
// be unpacked goes to temporary folders.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Returning here leaves deb_ empty, just as a failed build does; only the reason tells the
        // two apart.
        if (!haveProgram(QStringLiteral("dpkg-deb")) || !haveProgram(QStringLiteral("dpkg-shlibdeps"))) {
            skipReason_ = "dpkg-deb and dpkg-shlibdeps (package dpkg-dev) are needed to build the package";
            return;
        }
        out_ = new QTemporaryDir;
        // The -B folder receives the package, so it does not end up in the build tree and no older
        // package can be picked up by the search below.
        const ProcessResult r = runProgram(
            QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                      QDir(env("PW_BUILD_DIR")).filePath(QStringLiteral("CPackConfig.cmake")),
                                      QStringLiteral("-B"), out_->path()},
            QProcessEnvironment::systemEnvironment(), env("PW_BUILD_DIR"), 240000);
        cpackLog_ = QString::fromLocal8Bit(r.out + r.err);
        const QStringList debs = QDir(out_->path()).entryList({QStringLiteral("pagewright_*.deb")}, QDir::Files);
        // None or more than one match leaves deb_ empty, and each test then fails in SetUp with
        // cpack's output.
        if (r.exitCode == 0 && debs.size() == 1)
            deb_ = QDir(out_->path()).filePath(debs.first());
    }
    static void TearDownTestSuite()
    {
        delete out_;
        out_ = nullptr;
    }
    void SetUp() override
    {
        // Has to come before the check of deb_, which is empty in this case too and would turn the
        // skip into a failure.
        if (!skipReason_.empty())
            GTEST_SKIP() << skipReason_;
        ASSERT_FALSE(deb_.isEmpty()) << cpackLog_.toStdString();
    }

    // Uses EXPECT because a function that returns a value cannot hold a fatal assertion. After a
    // failure the caller goes on with whatever was printed.
    static QByteArray dpkgDeb(const QStringList& args)
    {
        const ProcessResult r = runProgram(QStringLiteral("dpkg-deb"), args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }
    // Asked for a single field, dpkg-deb prints its value without the name; trimming takes off the
    // line break.
    static QString field(const char* name)
    {
        return QString::fromUtf8(dpkgDeb({QStringLiteral("-f"), deb_, QLatin1String(name)})).trimmed();
    }

    static QTemporaryDir* out_;
    static QString deb_;
    static QString cpackLog_;
    static std::string skipReason_;
};

QTemporaryDir* DebianPackage::out_ = nullptr;
QString DebianPackage::deb_;
QString DebianPackage::cpackLog_;
std::string DebianPackage::skipReason_;

// One line of dpkg-deb -c: permissions, owner, size, date, time, path.
struct Entry {
    // Written as ls does: the first character is d for a folder, then three characters each for
    // owner, group and others.
    QString mode;
    QString owner;
};

TEST_F(DebianPackage, HoldsTheInstalledCopyBelowUsrAndNothingElse)
{
    QMap<QString, Entry> entries;
    const QRegularExpression line(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\./(.*)$"));
    for (const QString& l : QString::fromUtf8(dpkgDeb({QStringLiteral("-c"), deb_})).split(QLatin1Char('\n'))) {
        const auto m = line.match(l);
        if (m.hasMatch())
            entries.insert(m.captured(3), {m.captured(1), m.captured(2)});
    }
    QStringList files;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!it.value().mode.startsWith(QLatin1Char('d')))
            files << it.key();
        EXPECT_EQ(it.value().owner, QStringLiteral("root/root")) << it.key().toStdString();
    }
    QStringList expected;
    for (const QString& f : expectedInstalledFiles(env("PW_SOURCE_DIR")))
        expected << QStringLiteral("usr/") + f;
    expected.sort();
    EXPECT_EQ(files, expected);

    for (const char* program : {"usr/bin/pagewright", "usr/lib/pagewright/Pagewrite", "usr/lib/pagewright/tidy"})
        EXPECT_EQ(entries.value(QLatin1String(program)).mode, QStringLiteral("-rwxr-xr-x")) << program;
    EXPECT_EQ(entries.value(QStringLiteral("usr/share/pagewright/CP.txt")).mode, QStringLiteral("-rw-r--r--"));
    // No empty folder (the screenshots' one is each user's).
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (!it.value().mode.startsWith(QLatin1Char('d')))
            continue;
        const auto below = entries.upperBound(it.key());
        EXPECT_TRUE(below != entries.cend() && below.key().startsWith(it.key())) << "empty: " << it.key().toStdString();
    }
}

TEST_F(DebianPackage, DeclaresItsRunTimeDependencies)
{
    EXPECT_EQ(field("Package"), QStringLiteral("pagewright"));
    EXPECT_FALSE(field("Version").isEmpty());
    EXPECT_FALSE(field("Architecture").isEmpty());
    EXPECT_FALSE(field("Maintainer").isEmpty());
    const QString depends = field("Depends");
    // What the programs link (found by dpkg-shlibdeps) and what they load.
    for (const char* package : {"libqt6widgets6", "libqt6webenginewidgets6",
                                "libtidy5deb1", "libc6", "libqt6webenginecore6-bin", "qt6-translations-l10n"})
        EXPECT_TRUE(depends.contains(QRegularExpression(QStringLiteral("(^|, )%1( |,|$)").arg(QLatin1String(package)))))
            << package << " missing from: " << depends.toStdString();
    // The editor component is built into the program, not taken from the system.
    EXPECT_FALSE(depends.contains(QStringLiteral("libqscintilla2"))) << depends.toStdString();
}

TEST_F(DebianPackage, DesktopEntryNamesTheInstalledLauncher)
{
    QTemporaryDir tree;
    dpkgDeb({QStringLiteral("-x"), deb_, tree.path()});
    const QString entry = tree.filePath(QStringLiteral("usr/share/applications/pagewright.desktop"));
    EXPECT_EQ(desktopEntryKeys(readBytes(entry)).value(QStringLiteral("Exec")), QStringLiteral("/usr/bin/pagewright %F"));
    if (!haveProgram(QStringLiteral("desktop-file-validate")))
        GTEST_SKIP() << "desktop-file-validate (package desktop-file-utils) is not installed";
    const ProcessResult r = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
}

// No maintainer scripts: the desktop, MIME and icon caches are refreshed by
// the dpkg triggers of the packages that own them, and the private web
// module needs no ldconfig.
TEST_F(DebianPackage, HasNoMaintainerScripts)
{
    QTemporaryDir control;
    dpkgDeb({QStringLiteral("-e"), deb_, control.path()});
    const QStringList files = QDir(control.path()).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        EXPECT_TRUE(f == QLatin1String("control") || f == QLatin1String("md5sums")) << f.toStdString();
}

// Each dependency once, the Homepage field only where the project has one.
TEST_F(DebianPackage, ControlFieldsHoldEachDependencyOnce)
{
    QStringList names;
    for (const QString& d : field("Depends").split(QStringLiteral(", ")))
        names << d.section(QLatin1Char(' '), 0, 0);
    const QSet<QString> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << field("Depends").toStdString();
    EXPECT_TRUE(field("Homepage").isEmpty());
}

// Debian's own checkers: lintian finds no error and no warning (nor
// anything informational, the overridden false findings aside, and no
// override that is no longer needed), and the AppStream metainfo is valid.
// Both need their packages.
TEST_F(DebianPackage, LintianAndAppStreamAcceptIt)
{
    if (!haveProgram(QStringLiteral("lintian")) || !haveProgram(QStringLiteral("appstreamcli")))
        GTEST_SKIP() << "lintian and appstreamcli (packages lintian and appstream) are needed";
    const ProcessResult lintian =
        runProgram(QStringLiteral("lintian"), {QStringLiteral("--display-info"), QStringLiteral("--pedantic"),
                                               QStringLiteral("--show-overrides"),
                                               QStringLiteral("--no-tag-display-limit"), deb_});
    ASSERT_TRUE(lintian.finished);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString();
    for (const QByteArray& line : lintian.out.split('\n'))
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^[EWIPX]: ")).match(QString::fromUtf8(line)).hasMatch())
            << line.toStdString();

    QTemporaryDir tree;
    dpkgDeb({QStringLiteral("-x"), deb_, tree.path()});
    const QStringList metainfo =
        QDir(tree.filePath(QStringLiteral("usr/share/metainfo"))).entryList({QStringLiteral("*.metainfo.xml")});
    ASSERT_EQ(metainfo.size(), 1);
    const ProcessResult appstream = runProgram(
        QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
         tree.filePath(QStringLiteral("usr/share/metainfo/") + metainfo.first())});
    EXPECT_EQ(appstream.exitCode, 0) << (appstream.out + appstream.err).toStdString();
    const QByteArray text = readBytes(tree.filePath(QStringLiteral("usr/share/metainfo/") + metainfo.first()));
    for (const char* part : {"<launchable type=\"desktop-id\">pagewright.desktop</launchable>",
                             "<summary xml:lang=\"ru\">", "<p xml:lang=\"ru\">", "<category>TextEditor</category>",
                             "<mediatype>text/html</mediatype>", "<mediatype>application/x-php</mediatype>"})
        EXPECT_TRUE(text.contains(part)) << part;
}

// Two packages made from one build are the same to the byte: every file
// carries the changelog's time.
TEST_F(DebianPackage, IsMadeTheSameTwice)
{
    QTemporaryDir again;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    const ProcessResult r = runProgram(
        QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                  QDir(env("PW_BUILD_DIR")).filePath(QStringLiteral("CPackConfig.cmake")),
                                  QStringLiteral("-B"), again.path()},
        e, env("PW_BUILD_DIR"), 240000);
    ASSERT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    EXPECT_EQ(readBytes(again.filePath(QFileInfo(deb_).fileName())), readBytes(deb_));
}

} // namespace
