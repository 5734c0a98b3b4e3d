// The Debian package built by cpack from this build: its file list is the
// installed copy below /usr, its control data declares what the programs
// need at run time, its desktop entry names /usr/bin/pagewright, and its
// maintainer scripts refresh the caches only where their tools are.
#include "InstallTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>

namespace {

class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!haveProgram(QStringLiteral("dpkg-deb")) || !haveProgram(QStringLiteral("dpkg-shlibdeps"))) {
            skipReason_ = "dpkg-deb and dpkg-shlibdeps (package dpkg-dev) are needed to build the package";
            return;
        }
        out_ = new QTemporaryDir;
        const ProcessResult r = runProgram(
            QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                      QDir(env("PW_BUILD_DIR")).filePath(QStringLiteral("CPackConfig.cmake")),
                                      QStringLiteral("-B"), out_->path()},
            QProcessEnvironment::systemEnvironment(), env("PW_BUILD_DIR"), 240000);
        cpackLog_ = QString::fromLocal8Bit(r.out + r.err);
        const QStringList debs = QDir(out_->path()).entryList({QStringLiteral("pagewright_*.deb")}, QDir::Files);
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
        if (!skipReason_.empty())
            GTEST_SKIP() << skipReason_;
        ASSERT_FALSE(deb_.isEmpty()) << cpackLog_.toStdString();
    }

    static QByteArray dpkgDeb(const QStringList& args)
    {
        const ProcessResult r = runProgram(QStringLiteral("dpkg-deb"), args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }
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
    EXPECT_EQ(entries.value(QStringLiteral("usr/lib/pagewright/CP.txt")).mode, QStringLiteral("-rw-r--r--"));
    EXPECT_EQ(entries.value(QStringLiteral("usr/lib/pagewright/Screenshots/")).mode, QStringLiteral("drwxr-xr-x"));
}

TEST_F(DebianPackage, DeclaresItsRunTimeDependencies)
{
    EXPECT_EQ(field("Package"), QStringLiteral("pagewright"));
    EXPECT_FALSE(field("Version").isEmpty());
    EXPECT_FALSE(field("Architecture").isEmpty());
    EXPECT_FALSE(field("Maintainer").isEmpty());
    const QString depends = field("Depends");
    // What the programs link (found by dpkg-shlibdeps) and what they load.
    for (const char* package : {"libqt6widgets6", "libqt6webenginewidgets6", "libqscintilla2-qt6-15",
                                "libtidy5deb1", "libc6", "libqt6webenginecore6-bin", "qt6-translations-l10n"})
        EXPECT_TRUE(depends.contains(QRegularExpression(QStringLiteral("(^|, )%1( |,|$)").arg(QLatin1String(package)))))
            << package << " missing from: " << depends.toStdString();
}

TEST_F(DebianPackage, DesktopEntryNamesTheInstalledLauncher)
{
    QTemporaryDir tree;
    dpkgDeb({QStringLiteral("-x"), deb_, tree.path()});
    const QString entry = tree.filePath(QStringLiteral("usr/share/applications/pagewright.desktop"));
    EXPECT_EQ(desktopEntryKeys(readBytes(entry)).value(QStringLiteral("Exec")), QStringLiteral("/usr/bin/pagewright %f"));
    if (!haveProgram(QStringLiteral("desktop-file-validate")))
        GTEST_SKIP() << "desktop-file-validate (package desktop-file-utils) is not installed";
    const ProcessResult r = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
}

// The maintainer scripts are sound shell, run each cache tool only when it is
// there, and finish with status 0 on a system that has none of them.
TEST_F(DebianPackage, MaintainerScriptsRefreshTheCachesWhenTheirToolsAreThere)
{
    QTemporaryDir control;
    dpkgDeb({QStringLiteral("-e"), deb_, control.path()});
    for (const QString& name : {QStringLiteral("postinst"), QStringLiteral("postrm")}) {
        const QString script = control.filePath(name);
        ASSERT_TRUE(QFileInfo(script).isExecutable()) << name.toStdString();
        EXPECT_EQ(runProgram(QStringLiteral("sh"), {QStringLiteral("-n"), script}).exitCode, 0);
        const QByteArray text = readBytes(script);
        for (const char* tool : {"update-mime-database", "update-desktop-database", "gtk-update-icon-cache"})
            EXPECT_TRUE(text.contains(QByteArray("command -v ") + tool)) << name.toStdString() << " " << tool;

        // A PATH with only the shell's basics: no cache tool is found, nothing fails.
        QTemporaryDir bin;
        for (const char* basic : {"sh", "true", "test", "["}) {
            const QString found = QStandardPaths::findExecutable(QLatin1String(basic));
            if (!found.isEmpty())
                QFile::link(found, bin.filePath(QLatin1String(basic)));
        }
        QProcessEnvironment e;
        e.insert(QStringLiteral("PATH"), bin.path());
        const QString action = name == QLatin1String("postinst") ? QStringLiteral("configure") : QStringLiteral("remove");
        const ProcessResult r = runProgram(bin.filePath(QStringLiteral("sh")), {script, action}, e);
        EXPECT_EQ(r.exitCode, 0) << name.toStdString() << ": " << r.err.toStdString();
    }
}

} // namespace
