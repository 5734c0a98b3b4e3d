// The installed copy: cmake --install into a staging folder, under a prefix
// with a blank in it, gives the freedesktop layout; its desktop entry and
// MIME types hold; and the copy, made read-only, runs as a user would run
// it, keeping every file it writes in the user's data folder.
#include "InstallTestSupport.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("/opt/Velmora Pagewright");

class InstalledCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        staging_ = new QTemporaryDir;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DESTDIR"), staging_->path());
        const ProcessResult r =
            runProgram(QStringLiteral("cmake"), {QStringLiteral("--install"), env("PW_BUILD_DIR"),
                                                 QStringLiteral("--prefix"), kPrefix}, e);
        installed_ = r.finished && r.exitCode == 0;
        installLog_ = QString::fromLocal8Bit(r.out + r.err);
    }
    static void TearDownTestSuite()
    {
        delete staging_;
        staging_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_.toStdString(); }

    static QString root() { return staging_->path() + kPrefix; }
    static QString at(const QString& rel) { return root() + QLatin1Char('/') + rel; }

    static QTemporaryDir* staging_;
    static bool installed_;
    static QString installLog_;
};

QTemporaryDir* InstalledCopy::staging_ = nullptr;
bool InstalledCopy::installed_ = false;
QString InstalledCopy::installLog_;

TEST_F(InstalledCopy, LaysOutExactlyTheProgramDirectoryAndTheFreedesktopFiles)
{
    EXPECT_EQ(filesBelow(root()), expectedInstalledFiles(env("PW_SOURCE_DIR")));

    for (const QString& program : {QStringLiteral("bin/pagewright"), QStringLiteral("lib/pagewright/Pagewrite"),
                                   QStringLiteral("lib/pagewright/tidy")})
        EXPECT_TRUE(QFileInfo(at(program)).isExecutable()) << program.toStdString();
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("lib/pagewright/Screenshots"))).isDir());

    // The data files are the shipped ones, byte for byte (code page 1251 stays).
    const QDir data(QDir(env("PW_SOURCE_DIR")).filePath(QStringLiteral("data")));
    for (const QString& f : shippedDataFiles(env("PW_SOURCE_DIR")))
        EXPECT_EQ(readBytes(at(QStringLiteral("lib/pagewright/") + f)), readBytes(data.filePath(f)))
            << f.toStdString();

    for (int size : iconSizes()) {
        const auto wh = pngSize(at(QStringLiteral("share/icons/hicolor/%1x%1/apps/pagewright.png").arg(size)));
        EXPECT_EQ(wh.first, size);
        EXPECT_EQ(wh.second, size);
    }
    EXPECT_TRUE(readBytes(at(QStringLiteral("share/icons/hicolor/scalable/apps/pagewright.svg"))).contains("<svg"));
    EXPECT_TRUE(readBytes(at(QStringLiteral("share/man/man1/pagewright.1.gz"))).startsWith("\x1f\x8b"));
}

TEST_F(InstalledCopy, DesktopEntryIsValidAndStartsTheLauncherWithTheFile)
{
    const QString entry = at(QStringLiteral("share/applications/pagewright.desktop"));
    const auto keys = desktopEntryKeys(readBytes(entry));
    // The full path of the launcher, quoted for its blank; one file argument,
    // as a page opened from the file manager starts the program.
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("\"%1/bin/pagewright\" %f").arg(kPrefix));
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("pagewright"));
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Velmora Pagewright 2006"));
    EXPECT_TRUE(keys.value(QStringLiteral("GenericName")).contains(QStringLiteral("редактор")));
    EXPECT_TRUE(keys.value(QStringLiteral("Comment")).contains(QStringLiteral("HTML-страниц")));

    if (!haveProgram(QStringLiteral("desktop-file-validate")))
        GTEST_SKIP() << "desktop-file-validate (package desktop-file-utils) is not installed";
    const ProcessResult r = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    EXPECT_TRUE((r.out + r.err).trimmed().isEmpty()) << (r.out + r.err).toStdString();
}

// Every one of the eight page extensions maps, in the shared MIME database
// with the installed MIME file added, to a type that the desktop entry names;
// and every type the entry names is known to that database.
TEST_F(InstalledCopy, MimeTypesCoverTheEightPageExtensions)
{
    const QString system = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
    if (!haveProgram(QStringLiteral("update-mime-database")) || !QFile::exists(system))
        GTEST_SKIP() << "the shared MIME database (package shared-mime-info) is not installed";
    QTemporaryDir db;
    ASSERT_TRUE(QDir().mkpath(db.filePath(QStringLiteral("packages"))));
    ASSERT_TRUE(QFile::copy(system, db.filePath(QStringLiteral("packages/freedesktop.org.xml"))));
    ASSERT_TRUE(QFile::copy(at(QStringLiteral("share/mime/packages/pagewright.xml")),
                            db.filePath(QStringLiteral("packages/pagewright.xml"))));
    const ProcessResult r = runProgram(QStringLiteral("update-mime-database"), {db.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    QSet<QString> known;
    for (const QByteArray& line : readBytes(db.filePath(QStringLiteral("types"))).split('\n'))
        known.insert(QString::fromUtf8(line));
    QMap<QString, QSet<QString>> typesOfGlob;
    for (const QByteArray& line : readBytes(db.filePath(QStringLiteral("globs2"))).split('\n')) {
        const QList<QByteArray> f = line.split(':');
        if (f.size() >= 3)
            typesOfGlob[QString::fromUtf8(f[2])].insert(QString::fromUtf8(f[1]));
    }

    const auto keys = desktopEntryKeys(readBytes(at(QStringLiteral("share/applications/pagewright.desktop"))));
    const QStringList named = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& type : named)
        EXPECT_TRUE(known.contains(type)) << "unknown MIME type " << type.toStdString();
    const QSet<QString> namedSet(named.begin(), named.end());
    for (const char* ext : {"htm", "html", "phtml", "shtml", "pl", "php", "xml", "css"}) {
        const QSet<QString> types = typesOfGlob.value(QStringLiteral("*.") + QLatin1String(ext));
        EXPECT_FALSE(types.isEmpty()) << "*." << ext << " has no MIME type";
        EXPECT_TRUE(types.intersects(namedSet)) << "*." << ext << " is not opened by the entry";
    }
}

TEST_F(InstalledCopy, LauncherWithoutADisplaySaysSoAndStartsNothing)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QLatin1String(v));
    const ProcessResult r = runProgram(at(QStringLiteral("bin/pagewright")), {}, e, QString(), 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.trimmed(), QByteArray("Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland "
                                          "display): run it from a terminal inside your desktop."));
}

// The staged copy, read-only, started through its launcher as a user with a
// fresh home: the page opens, takes typed text and is saved in its own code
// page and line breaks; the window closes. Everything the program writes goes
// to ~/.local/share/pagewright, nothing into the installed tree or the
// working folder.
TEST_F(InstalledCopy, ReadOnlyCopyOpensEditsAndSavesAPage)
{
    if (!QFile::exists(env("PW_DRIVE")))
        GTEST_SKIP() << "the program driver is not built";
    QTemporaryDir home, work, docs;
    const QString page = docs.filePath(QStringLiteral("Страница.htm"));
    const QByteArray original = cp1251(QStringLiteral("<html>\r\n<head><title>Проба</title></head>\r\n"
                                                      "<body>\r\n<p>Текст</p>\r\n</body>\r\n</html>\r\n"));
    writeBytes(page, original);

    // Read-only for everyone; root, who may write anyway, gets a read-only
    // bind mount where it may make one. The snapshot shows any write.
    QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList entries{root()};
    while (it.hasNext())
        entries << it.next();
    const QFileDevice::Permissions writable = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther;
    for (const QString& p : entries)
        QFile::setPermissions(p, QFile::permissions(p) & ~writable);
    const auto restore = qScopeGuard([&] {
        for (const QString& p : entries)
            QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    });
    const QByteArray mountPoint = QFile::encodeName(root());
    const bool mounted = ::geteuid() == 0 &&
                         ::mount(mountPoint.constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr) == 0;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount2(mountPoint.constData(), MNT_DETACH);
    });
    if (mounted) {
        ASSERT_EQ(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    }
    const auto before = snapshot(root());

    const QString typed = QStringLiteral("Правка ");
    QTemporaryDir side;
    const QString scriptPath = side.filePath(QStringLiteral("script"));
    const QString logPath = side.filePath(QStringLiteral("log"));
    writeBytes(scriptPath, (QStringLiteral("title Velmora Pagewright 2006 - Страница.htm\n"
                                           "identity pagewright\n"
                                           "type %1\n"
                                           "key Ctrl+S\n"
                                           "close\n")
                                .arg(typed))
                               .toUtf8());

    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PW_PROGRAM_DIR"})
        e.remove(QLatin1String(v));
    e.insert(QStringLiteral("HOME"), home.path());
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("LD_PRELOAD"), env("PW_DRIVE"));
    e.insert(QStringLiteral("PW_DRIVE_SCRIPT"), scriptPath);
    e.insert(QStringLiteral("PW_DRIVE_LOG"), logPath);
    const ProcessResult r = runProgram(at(QStringLiteral("bin/pagewright")), {page, QStringLiteral("1")}, e,
                                       work.path(), 90000);
    const std::string log = readBytes(logPath).toStdString();
    ASSERT_TRUE(r.finished) << log;
    EXPECT_EQ(r.exitCode, 0) << log << r.err.toStdString();
    EXPECT_EQ(readBytes(logPath).count("done: "), 5) << log;

    EXPECT_EQ(readBytes(page), cp1251(typed) + original);

    const QString userDir = home.filePath(QStringLiteral(".local/share/pagewright"));
    const QFileInfo userInfo(userDir);
    ASSERT_TRUE(userInfo.isDir());
    EXPECT_EQ(userInfo.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    for (const QString& f : shippedDataFiles(env("PW_SOURCE_DIR")))
        EXPECT_EQ(readBytes(QDir(userDir).filePath(f)), readBytes(at(QStringLiteral("lib/pagewright/") + f)))
            << "not seeded: " << f.toStdString();
    EXPECT_TRUE(readBytes(QDir(userDir).filePath(QStringLiteral("Pagewrite.ini"))).contains("[Debug]"));
    EXPECT_EQ(readBytes(QDir(userDir).filePath(QStringLiteral("temp.htm"))), cp1251(typed) + original);

    EXPECT_EQ(snapshot(root()), before);
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

} // namespace
