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

// Stages one installation for the whole suite and then looks at it from several sides: its file
// list, its desktop entry, its MIME types, its launcher and a full editing session. The tests
// share the static staging folder and reach into it through at(), so whatever a test changes there
// stays for the next one. The last test is the one that changes it: it takes write permission away
// for the length of its run, and its scope guards give that back before TearDownTestSuite deletes
// the tree.
const QString kPrefix = QStringLiteral("/opt/Velmora Pagewright");

struct UserRun {
    ProcessResult result;
    QByteArray log;
};

class InstalledCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the suite decides when the folder goes: the QTemporaryDir
        // destructor removes it with all its contents.
        staging_ = new QTemporaryDir;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // DESTDIR is put in front of the absolute prefix when files are copied, but it is not part
        // of the prefix. The files land in <staging>/opt/Velmora Pagewright, while the desktop
        // entry is still expected to name /opt/Velmora Pagewright.
        e.insert(QStringLiteral("DESTDIR"), staging_->path());
        const ProcessResult r =
            runProgram(QStringLiteral("cmake"), {QStringLiteral("--install"), env("PW_BUILD_DIR"),
                                                 QStringLiteral("--prefix"), kPrefix}, e);
        // A failed installation is only noted here; SetUp turns it into a failure of each test,
        // with cmake's output.
        installed_ = r.finished && r.exitCode == 0;
        installLog_ = QString::fromLocal8Bit(r.out + r.err);
    }
    static void TearDownTestSuite()
    {
        // Removing the tree needs write permission on its folders, which the read-only test has to
        // have restored by now.
        delete staging_;
        staging_ = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
    // finished installation.
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_.toStdString(); }

    static QString root() { return staging_->path() + kPrefix; }
    // A user with a fresh home and no display but Qt's offscreen one, whose
    // program the driver plays the script in.
    static QProcessEnvironment drivenUser(const QString& home, const QString& script, const QString& log)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PW_PROGRAM_DIR"})
            e.remove(QLatin1String(v));
        e.insert(QStringLiteral("HOME"), home);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("LD_PRELOAD"), env("PW_DRIVE"));
        e.insert(QStringLiteral("PW_DRIVE_SCRIPT"), script);
        e.insert(QStringLiteral("PW_DRIVE_LOG"), log);
        return e;
    }
    // One start of an installed copy through its launcher as such a user
    // with the home `home`, driven by the steps from the working folder
    // `work`; `extra` adds to the environment.
    static UserRun runAsUser(const QString& launcher, const QString& home, const QString& work,
                             const QStringList& args, const QString& steps,
                             const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QTemporaryDir side;
        const QString scriptPath = side.filePath(QStringLiteral("script"));
        const QString logPath = side.filePath(QStringLiteral("log"));
        writeBytes(scriptPath, steps.toUtf8());
        QProcessEnvironment e = drivenUser(home, scriptPath, logPath);
        for (const QString& k : extra.keys())
            e.insert(k, extra.value(k));
        UserRun run;
        run.result = runProgram(launcher, args, e, work, 90000);
        run.log = readBytes(logPath);
        return run;
    }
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
    // No empty folder: the screenshots' one is each user's.
    QDirIterator dirs(root(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        const QString d = dirs.next();
        EXPECT_FALSE(QDir(d).isEmpty()) << d.toStdString();
    }

    // The data files are the shipped ones, byte for byte (code page 1251
    // stays), in the data folder that the marker names.
    const QDir data(QDir(env("PW_SOURCE_DIR")).filePath(QStringLiteral("data")));
    for (const QString& f : shippedDataFiles(env("PW_SOURCE_DIR")))
        EXPECT_EQ(readBytes(at(QStringLiteral("share/pagewright/") + f)), readBytes(data.filePath(f)))
            << f.toStdString();
    EXPECT_TRUE(readBytes(at(QStringLiteral("lib/pagewright/pagewright.installed")))
                    .contains("\ndata=../../share/pagewright\n"));
    EXPECT_TRUE(readBytes(at(QStringLiteral("share/doc/pagewright/changelog.gz"))).startsWith("\x1f\x8b"));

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
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("\"%1/bin/pagewright\" %F").arg(kPrefix));
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("pagewright"));
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    // English by default, Russian beside it.
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Velmora Pagewright 2006"));
    EXPECT_EQ(keys.value(QStringLiteral("GenericName")), QStringLiteral("HTML Editor"));
    EXPECT_EQ(keys.value(QStringLiteral("GenericName[ru]")), QStringLiteral("HTML-редактор"));
    EXPECT_TRUE(keys.value(QStringLiteral("Comment")).contains(QStringLiteral("HTML pages")));
    EXPECT_TRUE(keys.value(QStringLiteral("Comment[ru]")).contains(QStringLiteral("HTML-страниц")));
    EXPECT_TRUE(keys.value(QStringLiteral("Keywords")).contains(QStringLiteral("editor;")));
    EXPECT_TRUE(keys.value(QStringLiteral("Keywords[ru]")).contains(QStringLiteral("редактор;")));
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Development;WebDevelopment;TextEditor;"));

    if (!haveProgram(QStringLiteral("desktop-file-validate")))
        GTEST_SKIP() << "desktop-file-validate (package desktop-file-utils) is not installed";
    const ProcessResult r = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    // No error or warning; a hint (TextEditor could go with Utility) is no fault.
    for (const QByteArray& line : (r.out + r.err).trimmed().split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.contains(": hint: ")) << line.toStdString();
}

// Every one of the eight page extensions maps, in the shared MIME database
// with the installed MIME file added, to a type that the desktop entry names;
// and every type the entry names is known to that database.
TEST_F(InstalledCopy, MimeTypesCoverTheEightPageExtensions)
{
    const QString system = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
    if (!haveProgram(QStringLiteral("update-mime-database")) || !QFile::exists(system))
        GTEST_SKIP() << "the shared MIME database (package shared-mime-info) is not installed";
    // update-mime-database reads the packages folder below the path it is given and writes its
    // results beside it. Working in a temporary folder leaves the system's own database alone.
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
    // A globs2 line reads weight:type:glob, so 50:text/html:*.html adds text/html under the key
    // *.html. The value is a set because several types may claim one glob.
    QMap<QString, QSet<QString>> typesOfGlob;
    for (const QByteArray& line : readBytes(db.filePath(QStringLiteral("globs2"))).split('\n')) {
        const QList<QByteArray> f = line.split(':');
        // Lines with fewer than three parts, such as the empty piece after the last line break,
        // carry no glob; the check also guards the indexing below.
        if (f.size() >= 3)
            typesOfGlob[QString::fromUtf8(f[2])].insert(QString::fromUtf8(f[1]));
    }

    const auto keys = desktopEntryKeys(readBytes(at(QStringLiteral("share/applications/pagewright.desktop"))));
    // The list in a desktop entry normally ends with a semicolon; without SkipEmptyParts the empty
    // last piece would be reported as an unknown type.
    const QStringList named = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& type : named)
        EXPECT_TRUE(known.contains(type)) << "unknown MIME type " << type.toStdString();
    const QSet<QString> namedSet(named.begin(), named.end());
    for (const char* ext : {"htm", "html", "phtml", "shtml", "pl", "php", "xml", "css"}) {
        const QSet<QString> types = typesOfGlob.value(QStringLiteral("*.") + QLatin1String(ext));
        EXPECT_FALSE(types.isEmpty()) << "*." << ext << " has no MIME type";
        // One common type is enough: the entry need not name every type that claims the extension.
        EXPECT_TRUE(types.intersects(namedSet)) << "*." << ext << " is not opened by the entry";
    }
}

TEST_F(InstalledCopy, LauncherWithoutADisplaySaysSoAndStartsNothing)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: the editing test below sets only that one, to offscreen,
    // and expects the launcher to start the program.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QLatin1String(v));
    const ProcessResult r = runProgram(at(QStringLiteral("bin/pagewright")), {}, e, QString(), 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.trimmed(), QByteArray("Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland "
                                          "display): run it from a terminal inside your desktop."));
}

TEST_F(InstalledCopy, LauncherLeavesHelpAndVersionToTheProgramWithoutADisplay)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QLatin1String(v));
    for (const char* option : {"--help", "-h", "--version", "-v"}) {
        const ProcessResult r = runProgram(at(QStringLiteral("bin/pagewright")), {QLatin1String(option)}, e,
                                           QString(), 30000);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(option[1] == 'v' || option[2] == 'v' ? "Velmora Pagewright 2006, version "
                                                                          : "Usage: pagewright "))
            << r.out.toStdString();
    }
}

// Through the launcher a page may have a name Qt would take for one of its
// options ("-platform 1" would abort the program).
TEST_F(InstalledCopy, LauncherOpensAPageNamedLikeAnOption)
{
    if (!QFile::exists(env("PW_DRIVE")))
        GTEST_SKIP() << "the program driver is not built";
    QTemporaryDir home, work, side;
    writeBytes(QDir(work.path()).filePath(QStringLiteral("-platform")), "<p>x</p>\r\n");
    const QString scriptPath = side.filePath(QStringLiteral("script"));
    const QString logPath = side.filePath(QStringLiteral("log"));
    writeBytes(scriptPath, "title Velmora Pagewright 2006 - -platform\nclose\n");
    const QProcessEnvironment e = drivenUser(home.path(), scriptPath, logPath);
    const ProcessResult r = runProgram(at(QStringLiteral("bin/pagewright")),
                                       {QStringLiteral("-platform"), QStringLiteral("1")}, e, work.path(), 90000);
    const std::string log = readBytes(logPath).toStdString();
    ASSERT_TRUE(r.finished) << log;
    EXPECT_EQ(r.exitCode, 0) << log << r.err.toStdString();
    EXPECT_EQ(readBytes(logPath).count("done: "), 2) << log;
}

// An installed tree made read-only for everyone while it lives; root, who
// may write anyway, gets a read-only bind mount where it may make one.
class ReadOnlyTree {
public:
    explicit ReadOnlyTree(const QString& root) : root_(root)
    {
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        entries_ << root;
        while (it.hasNext())
            entries_ << it.next();
        for (const QString& p : entries_)
            QFile::setPermissions(p, QFile::permissions(p) & ~writable());
        const QByteArray mountPoint = QFile::encodeName(root);
        mounted_ = ::geteuid() == 0 && ::mount(mountPoint.constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_)
            readOnly_ = ::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyTree()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
        for (const QString& p : entries_)
            QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
    ReadOnlyTree(const ReadOnlyTree&) = delete;
    ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;
    bool made() const { return !mounted_ || readOnly_; }

private:
    static QFileDevice::Permissions writable()
    {
        return QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    }
    QString root_;
    QStringList entries_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

// What the program keeps in a per-user directory, its lock files aside.
QStringList keptIn(const QString& dir)
{
    QStringList kept;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        kept << QDir(dir).relativeFilePath(it.next());
    kept.sort();
    return kept;
}

// The staged copy, read-only, started through its launcher as a user with a
// fresh home: the page opens, takes typed text and is saved in its own code
// page and line breaks; the window closes. What the program writes goes to
// ~/.local/share/pagewright, which holds nothing of the installation;
// nothing goes into the installed tree or the working folder.
TEST_F(InstalledCopy, ReadOnlyCopyOpensEditsAndSavesAPage)
{
    if (!QFile::exists(env("PW_DRIVE")))
        GTEST_SKIP() << "the program driver is not built";
    QTemporaryDir home, work, docs;
    const QString page = docs.filePath(QStringLiteral("Страница.htm"));
    const QByteArray original = cp1251(QStringLiteral("<html>\r\n<head><title>Проба</title></head>\r\n"
                                                      "<body>\r\n<p>Текст</p>\r\n</body>\r\n</html>\r\n"));
    writeBytes(page, original);

    const ReadOnlyTree readOnly(root());
    ASSERT_TRUE(readOnly.made());
    const auto before = snapshot(root());

    const QString typed = QStringLiteral("Правка ");
    const UserRun run = runAsUser(at(QStringLiteral("bin/pagewright")), home.path(), work.path(),
                                  {page, QStringLiteral("1")},
                                  QStringLiteral("title Velmora Pagewright 2006 - Страница.htm\n"
                                                 "identity pagewright\n"
                                                 "type %1\n"
                                                 "key Ctrl+S\n"
                                                 "close\n")
                                      .arg(typed));
    const std::string log = run.log.toStdString();
    ASSERT_TRUE(run.result.finished) << log;
    EXPECT_EQ(run.result.exitCode, 0) << log << run.result.err.toStdString();
    EXPECT_EQ(run.log.count("done: "), 5) << log;

    EXPECT_EQ(readBytes(page), cp1251(typed) + original);

    const QString userDir = home.filePath(QStringLiteral(".local/share/pagewright"));
    const QFileInfo userInfo(userDir);
    ASSERT_TRUE(userInfo.isDir());
    EXPECT_EQ(userInfo.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(keptIn(userDir), QStringList({"Pagewrite.ini", "Screenshots", "temp.htm"}));
    EXPECT_TRUE(readBytes(QDir(userDir).filePath(QStringLiteral("Pagewrite.ini"))).contains("[Debug]"));
    EXPECT_EQ(readBytes(QDir(userDir).filePath(QStringLiteral("temp.htm"))), cp1251(typed) + original);

    EXPECT_EQ(snapshot(root()), before);
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// A user of an earlier version, whose ~/.local/share/pagewright holds a copy
// of every shipped file (one of them since edited, the script list as an
// earlier build shipped it), starts this one; then an upgrade changes the
// shipped script list, and the user starts the program again. Each time the
// script collection lists what the installation ships now; the untouched
// copies are gone, the edited file stays.
TEST_F(InstalledCopy, AnUpgradeOfTheShippedDataReachesAUserOfTheOldVersion)
{
    if (!QFile::exists(env("PW_DRIVE")))
        GTEST_SKIP() << "the program driver is not built";
    // A staging of its own: the upgrade changes it.
    QTemporaryDir staging, home, work;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DESTDIR"), staging.path());
    const ProcessResult install = runProgram(
        QStringLiteral("cmake"), {QStringLiteral("--install"), env("PW_BUILD_DIR"), QStringLiteral("--prefix"), kPrefix}, e);
    ASSERT_EQ(install.exitCode, 0) << (install.out + install.err).toStdString();
    const QString prefix = staging.path() + kPrefix;
    const QString shipped = prefix + QStringLiteral("/share/pagewright");
    const QString launcher = prefix + QStringLiteral("/bin/pagewright");

    // As an earlier version left it.
    const QString user = home.filePath(QStringLiteral(".local/share/pagewright"));
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        writeBytes(user + QLatin1Char('/') + QDir(shipped).relativeFilePath(f), readBytes(f));
    }
    writeBytes(user + QStringLiteral("/libpagewright-web.so"),
               readBytes(prefix + QStringLiteral("/lib/pagewright/modules/libpagewright-web.so")));
    writeBytes(user + QStringLiteral("/scripts/scripts.dat"),
               readBytes(env("PW_SOURCE_DIR") + QStringLiteral("/tests/core/fixtures/scripts.dat.earlier")));
    const QByteArray edited = readBytes(shipped + QStringLiteral("/styles/gray.jsl")) + "<!-- the user's -->\r\n";
    writeBytes(user + QStringLiteral("/styles/gray.jsl"), edited);
    writeBytes(user + QStringLiteral("/Pagewrite.ini"), "[User]\r\nName=Author\r\n");
    // A script this version ships and the earlier list lacks.
    const QString current = QStringLiteral("Часы на странице");
    ASSERT_FALSE(QString::fromUtf8(readBytes(user + QStringLiteral("/scripts/scripts.dat"))).contains(current));

    const auto showsScript = [&](const QString& name) {
        const ReadOnlyTree readOnly(prefix);
        EXPECT_TRUE(readOnly.made());
        const UserRun run = runAsUser(launcher, home.path(), work.path(), {QStringLiteral("1"), QStringLiteral("1")},
                                      QStringLiteral("title Velmora Pagewright 2006 - Untitled\n"
                                                     "trigger TBXItem100\n"
                                                     "item ListBox1 %1\n"
                                                     "close\n")
                                          .arg(name));
        EXPECT_TRUE(run.result.finished && run.result.exitCode == 0)
            << run.log.toStdString() << run.result.err.toStdString();
        EXPECT_EQ(run.log.count("done: "), 4) << run.log.toStdString();
    };
    showsScript(current);
    const QStringList kept = keptIn(user);
    const QStringList copied = shippedDataFiles(env("PW_SOURCE_DIR")) << QStringLiteral("libpagewright-web.so");
    for (const QString& f : copied)
        EXPECT_EQ(kept.contains(f), f == QLatin1String("styles/gray.jsl")) << f.toStdString();
    EXPECT_FALSE(kept.contains(QStringLiteral("scripts")));
    EXPECT_TRUE(kept.contains(QStringLiteral("Pagewrite.ini")));
    EXPECT_EQ(readBytes(user + QStringLiteral("/styles/gray.jsl")), edited);

    // The next package: one more script in the list.
    const QString added = QStringLiteral("Проверка обновления");
    QByteArray list = readBytes(shipped + QStringLiteral("/scripts/scripts.dat"));
    if (!list.endsWith('\n'))
        list += "\r\n";
    writeBytes(shipped + QStringLiteral("/scripts/scripts.dat"), list + cp1251(added) + "\r\n");
    writeBytes(shipped + QStringLiteral("/scripts/") + added + QStringLiteral(".jsl"), "<script></script>\r\n");
    showsScript(added);
    EXPECT_EQ(readBytes(user + QStringLiteral("/styles/gray.jsl")), edited);
}

// "Сервис" › "Опции" › "Интеграция" › "Добавить в контекстное меню
// Проводника" in the installed copy, whose entry the desktop reads: the
// system's entry stays in charge. The entry an earlier version wrote for the
// program under the system's name, which hid it and started the program file
// instead of the launcher, goes; no other entry is written.
TEST_F(InstalledCopy, TheIntegrationButtonLeavesTheSystemsEntryInCharge)
{
    if (!QFile::exists(env("PW_DRIVE")))
        GTEST_SKIP() << "the program driver is not built";
    QTemporaryDir home, work;
    const QString applications = home.filePath(QStringLiteral(".local/share/applications"));
    const QString program = at(QStringLiteral("lib/pagewright/Pagewrite"));
    writeBytes(applications + QStringLiteral("/pagewright.desktop"),
               "[Desktop Entry]\nType=Application\nName=Velmora Pagewright 2006\nExec=\"" + program.toUtf8() +
                   "\" %f\nMimeType=text/html;\n");
    const ReadOnlyTree readOnly(root());
    ASSERT_TRUE(readOnly.made());

    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_DATA_DIRS"), at(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    const UserRun run = runAsUser(at(QStringLiteral("bin/pagewright")), home.path(), work.path(),
                                  {QStringLiteral("1"), QStringLiteral("1")},
                                  QStringLiteral("title Velmora Pagewright 2006 - Untitled\n"
                                                 "trigger TBXItem88\n"
                                                 "tab PageControl1 Интеграция\n"
                                                 "click Button3\n"
                                                 "close\n"),
                                  extra);
    ASSERT_TRUE(run.result.finished) << run.log.toStdString();
    EXPECT_EQ(run.result.exitCode, 0) << run.log.toStdString() << run.result.err.toStdString();
    EXPECT_EQ(run.log.count("done: "), 5) << run.log.toStdString();
    EXPECT_EQ(QDir(applications).entryList({QStringLiteral("*.desktop")}, QDir::Files), QStringList());
}

} // namespace
