#include <gtest/gtest.h>

#include "EnvGuard.h"

#include "checker/CheckerRun.h"
#include "platform/core/FileWrite.h"
#include "platform/core/SystemError.h"
#include "platform/core/PwError.h"
#include "platform/services/Services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pw;

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the environment
// on to the checker.
extern char** environ;

namespace {

// Builds the name independently of the code under test: root "/tmp" and user id 1000 give
// "/tmp/pagewright-1000". It uses the id of the test process, so the two-user tests build their
// own name.
QString expectedDir(const QString& root)
{
    return QDir(root).filePath(QStringLiteral("pagewright-%1").arg(geteuid()));
}

// System calls take bytes in the file name encoding. A temporary result lives until the end of the
// full expression, so calling constData() inside the call's arguments is fine, but keeping that
// pointer is not.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// State of one directory entry itself, not of what a link points at. When exists is false the
// other fields keep their zeros.
struct Entry {
    bool exists = false;
    mode_t type = 0;  // S_IFREG, S_IFLNK, ...
    mode_t mode = 0;
    uid_t uid = 0;
    nlink_t links = 0;
    // The link count matters because a file with a second name passes the type and owner checks,
    // yet writing to it would change the content seen under the other name too.
    bool regularOf(uid_t owner) const { return exists && type == S_IFREG && uid == owner && links == 1; }
};

Entry entryAt(const QString& path)
{
    Entry e;
    struct stat st;
    // lstat does not follow links, so a symbolic link is reported as one and a dangling link still
    // counts as existing. Any failure, not just a missing entry, is reported as absent.
    if (::lstat(native(path).constData(), &st) != 0)
        return e;
    e.exists = true;
    e.type = st.st_mode & S_IFMT;
    // Keeps the set-id and sticky bits beside the permissions, so a comparison with 0700 fails if
    // one of them is set.
    e.mode = st.st_mode & 07777;
    e.uid = st.st_uid;
    e.links = st.st_nlink;
    return e;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // The marker keeps an unreadable or missing file apart from an empty one in comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    // The file is closed on return, so callers can read the bytes back at once.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString pagePath(const QString& dir)
{
    return dir + QStringLiteral("/temp.htm");
}

QString reportPath(const QString& dir)
{
    return dir + QStringLiteral("/errors.txt");
}

// A private directory of the user's own with both work files as regular
// files of the user's own.
void expectUsable(const QString& dir, uid_t owner)
{
    // The owner is a parameter because the directory may belong to another user than the test
    // process. The directory must have exactly mode 0700; for the two files only type, owner and
    // link count are compared, since kept files may have other modes.
    const Entry d = entryAt(dir);
    EXPECT_TRUE(d.exists && d.type == S_IFDIR) << dir.toStdString();
    EXPECT_EQ(d.uid, owner) << dir.toStdString();
    EXPECT_EQ(d.mode, mode_t(0700)) << dir.toStdString();
    EXPECT_TRUE(entryAt(pagePath(dir)).regularOf(owner)) << dir.toStdString();
    EXPECT_TRUE(entryAt(reportPath(dir)).regularOf(owner)) << dir.toStdString();
}

// Returns the message of a PwError, or an empty string when nothing was thrown. Other exceptions
// pass through and fail the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PwError& e) {
        return e.message();
    }
    return QString();
}

// Stands in for the real launcher: it records the arguments of the last run and returns at once.
// The callback is called once, synchronously, where a real wait may call it repeatedly.
class FakeLauncher : public Launcher {
public:
    QString program;
    QStringList args;
    int slice = 0;
    // The result runAndWait reports; a test sets it to false to play a program that could not be
    // started.
    bool started = true;
    void startDetached(const QString&, const QStringList&) override {}
    bool runAndWait(const QString& p, const QStringList& a, int sliceMs,
                    const std::function<void()>& between) override
    {
        program = p;
        args = a;
        slice = sliceMs;
        // Calling an empty std::function throws, and one test passes no callback.
        if (between)
            between();
        return started;
    }
};


} // namespace

TEST(CheckerWorkDir, CreatedPrivateWithItsWorkFilesAndReused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = ensureWorkDir(root.path());
    EXPECT_EQ(dir, expectedDir(root.path()));
    expectUsable(dir, geteuid());
    // The file mode is checked here because ensureWorkDir has created the file itself.
    EXPECT_EQ(entryAt(pagePath(dir)).mode, mode_t(0600));

    // A second call takes the same directory and keeps what the files hold.
    writeFile(reportPath(dir), "report");
    EXPECT_EQ(ensureWorkDir(root.path()), dir);
    EXPECT_EQ(contentOf(reportPath(dir)), QByteArray("report"));
}

TEST(CheckerWorkDir, LooserModeOfOwnDirectoryIsTightened)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = expectedDir(root.path());
    ASSERT_EQ(::mkdir(native(dir).constData(), 0755), 0);
    // mkdir's mode is reduced by the umask, chmod's is not, so this call really opens the
    // directory to everyone.
    ASSERT_EQ(::chmod(native(dir).constData(), 0777), 0);
    EXPECT_EQ(ensureWorkDir(root.path()), dir);
    expectUsable(dir, geteuid());
}

TEST(CheckerWorkDir, WhatIsNotAPrivateDirectoryGivesAFreshOneForTheProcess)
{
    struct Case {
        const char* name;
        std::function<void(const QString& root, const QString& dir)> plant;
    };
    const Case cases[] = {
        {"symbolic link to a private directory",
         [](const QString& root, const QString& dir) {
             // The target is an own directory with mode 0700 and would be acceptable by itself.
             // Only a look at the link, without following it, can tell the difference.
             const QString target = root + QStringLiteral("/elsewhere");
             ASSERT_EQ(::mkdir(native(target).constData(), 0700), 0);
             ASSERT_TRUE(QFile::link(target, dir));
         }},
        {"dangling symbolic link",
         [](const QString& root, const QString& dir) {
             ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere"), dir));
         }},
        {"plain file", [](const QString&, const QString& dir) { writeFile(dir, "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root, so entries planted by one case cannot influence the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = expectedDir(root.path());
        c.plant(root.path(), dir);
        // Taken before the call, to show afterwards that the planted entry was left in place and
        // not replaced.
        const Entry planted = entryAt(dir);
        const QString fresh = ensureWorkDir(root.path());
        // The fallback name is the usual one with a dash and a suffix, for example
        // "pagewright-1000-" and more.
        EXPECT_TRUE(fresh.startsWith(dir + QLatin1Char('-'))) << fresh.toStdString();
        expectUsable(fresh, geteuid());
        EXPECT_EQ(ensureWorkDir(root.path()), fresh);  // the same for the rest of the process
        // what was planted stays as it was, nothing created through it
        EXPECT_EQ(entryAt(dir).type, planted.type);
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("nowhere"))));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("elsewhere/temp.htm"))));
    }
}

TEST(CheckerWorkDir, WorkFilesThatAreNotOwnRegularFilesAreReplaced)
{
    struct Case {
        const char* name;
        QString file;  // temp.htm or errors.txt
        std::function<void(const QString& root, const QString& path)> plant;
    };
    const QString page = QStringLiteral("temp.htm"), report = QStringLiteral("errors.txt");
    const Case cases[] = {
        {"symbolic link to a file of the user's", page,
         [](const QString& root, const QString& path) {
             // The content serves as a witness: if the later write of "page" went through the
             // link, this file would no longer hold "keep".
             writeFile(root + QStringLiteral("/notes.txt"), "keep");
             ASSERT_TRUE(QFile::link(root + QStringLiteral("/notes.txt"), path));
         }},
        {"dangling symbolic link", report,
         [](const QString& root, const QString& path) {
             ASSERT_TRUE(QFile::link(root + QStringLiteral("/created-through-link"), path));
         }},
        {"FIFO", report,
         [](const QString&, const QString& path) { ASSERT_EQ(::mkfifo(native(path).constData(), 0666), 0); }},
        {"directory with files", page,
         [](const QString&, const QString& path) {
             // rmdir refuses a directory that still has entries, so the inner file makes this
             // harder to replace than an empty directory.
             ASSERT_EQ(::mkdir(native(path).constData(), 0755), 0);
             writeFile(path + QStringLiteral("/inner.txt"), "x");
         }},
        {"second hard link of a file", page,
         [](const QString& root, const QString& path) {
             writeFile(root + QStringLiteral("/notes.txt"), "keep");
             // The entry is a regular file of the right owner; only its link count of 2 shows that
             // it shares its content with notes.txt.
             ASSERT_EQ(::link(native(root + QStringLiteral("/notes.txt")).constData(), native(path).constData()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = expectedDir(root.path());
        // The directory itself is acceptable here, so its name must stay the same and only the
        // planted entry may be replaced.
        ASSERT_EQ(::mkdir(native(dir).constData(), 0700), 0);
        c.plant(root.path(), dir + QLatin1Char('/') + c.file);
        EXPECT_EQ(ensureWorkDir(root.path()), dir);
        expectUsable(dir, geteuid());
        // a write of the page as the checker panel does it reaches the work file only
        EXPECT_NO_THROW(writeScratchFile(dir + QLatin1Char('/') + c.file, QByteArrayView("page")));
        EXPECT_EQ(contentOf(dir + QLatin1Char('/') + c.file), QByteArray("page"));
        // Just the cases that plant notes.txt have it; for the others there is nothing to compare.
        if (QFileInfo::exists(root.filePath(QStringLiteral("notes.txt")))) {
            EXPECT_EQ(contentOf(root.filePath(QStringLiteral("notes.txt"))), QByteArray("keep"));
        }
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("created-through-link"))));
    }
}

// A directory at a work file's name is never walked: it goes aside whole,
// under a hidden name, and what it holds stays as it was.
TEST(CheckerWorkDir, DirectoryAtAWorkFilesNameIsMovedAsideUnwalked)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = expectedDir(root.path());
    ASSERT_EQ(::mkdir(native(dir).constData(), 0700), 0);
    writeFile(root.filePath(QStringLiteral("notes.txt")), "keep");
    ASSERT_EQ(::mkdir(native(pagePath(dir)).constData(), 0755), 0);
    writeFile(pagePath(dir) + QStringLiteral("/inner.txt"), "planted");
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("notes.txt")), pagePath(dir) + QStringLiteral("/link")));

    EXPECT_EQ(ensureWorkDir(root.path()), dir);
    expectUsable(dir, geteuid());
    EXPECT_EQ(contentOf(root.filePath(QStringLiteral("notes.txt"))), QByteArray("keep"));
    const QStringList aside = QDir(dir).entryList({QStringLiteral(".temp.htm.aside-*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentOf(dir + QLatin1Char('/') + aside[0] + QStringLiteral("/inner.txt")), QByteArray("planted"));
    EXPECT_TRUE(QFileInfo(dir + QLatin1Char('/') + aside[0] + QStringLiteral("/link")).isSymLink());
}

TEST(CheckerWorkDir, OwnRegularWorkFilesAreKept)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = expectedDir(root.path());
    ASSERT_EQ(::mkdir(native(dir).constData(), 0700), 0);
    // An ordinary file with one name and the right owner must be neither truncated nor created
    // anew, and the old content proves it.
    writeFile(pagePath(dir), "old page");
    EXPECT_EQ(ensureWorkDir(root.path()), dir);
    EXPECT_EQ(contentOf(pagePath(dir)), QByteArray("old page"));
}

TEST(CheckerWorkDir, MissingRootIsAnError)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString missing = root.filePath(QStringLiteral("missing"));
    const QString msg = errorOf([&] { ensureWorkDir(missing); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Рабочую папку проверки \""))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(missing)) << msg.toStdString();
    // The message ends with the system's text for ENOENT after a colon, its first letter in lower
    // case, and a full stop. The root itself must not be created on the way.
    QString reason = pw::systemErrorText(ENOENT);
    reason[0] = reason[0].toLower();
    EXPECT_TRUE(msg.endsWith(QStringLiteral(": ") + reason + QLatin1Char('.'))) << msg.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(CheckerWorkDir, RuntimeDirectoryOfTheUserIsPreferred)
{
    QTemporaryDir runtime, temp;
    ASSERT_TRUE(runtime.isValid() && temp.isValid());
    ASSERT_EQ(::chmod(native(runtime.path()).constData(), 0700), 0);
    // Set for the whole test, so a fallback to the temporary directory is recognised by its place
    // under temp.
    EnvGuard tmp("TMPDIR", native(temp.path()));
    {
        EnvGuard xdg("XDG_RUNTIME_DIR", native(runtime.path()));
        const QString dir = checkerWorkDir();
        // Inside the user's runtime directory the name carries no user id, unlike the one in the
        // shared temporary directory.
        EXPECT_EQ(dir, runtime.filePath(QStringLiteral("pagewright")));
        expectUsable(dir, geteuid());
    }
    // a runtime directory others may enter, a relative one, none: the
    // directory for temporary files
    QTemporaryDir loose;
    ASSERT_TRUE(loose.isValid());
    ASSERT_EQ(::chmod(native(loose.path()).constData(), 0755), 0);
    // In each case the directory must be made under temp, and nothing may be left in the runtime
    // directory that was turned down.
    for (const QByteArray& value : {native(loose.path()), QByteArray("relative/dir"), QByteArray()}) {
        SCOPED_TRACE(value.toStdString());
        EnvGuard xdg("XDG_RUNTIME_DIR", value);
        const QString dir = checkerWorkDir();
        EXPECT_EQ(dir, expectedDir(temp.path()));
        expectUsable(dir, geteuid());
        EXPECT_FALSE(QFileInfo::exists(loose.filePath(QStringLiteral("pagewright"))));
    }
}

// The same attacks by another local user: the checker runs as a throw-away
// user while root, another user to it, plants the entries.
class CheckerWorkDirOtherUser : public ::testing::Test {
protected:
    struct User {
        std::string name;
        uid_t uid = 0;
        gid_t gid = 0;
    };
    static User makeUser(const char* prefix)
    {
        User u;
        const std::string name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(getpid()).toStdString();
        const std::string cmd = "useradd --system --no-create-home --shell /usr/sbin/nologin " + name
            + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            return u;
        u.name = name;
        if (const passwd* pw = getpwnam(name.c_str())) {
            u.uid = pw->pw_uid;
            u.gid = pw->pw_gid;
        }
        return u;
    }
    static void removeUser(User& u)
    {
        if (!u.name.empty()) {
            const std::string cmd = "userdel " + u.name + " >/dev/null 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << "the local user " << u.name << " is left behind";
        }
        u = User();
    }
    static void SetUpTestSuite()
    {
        if (geteuid() != 0)
            return;
        const User checker = makeUser("pwcheck");
        name_ = checker.name;
        uid_ = checker.uid;
        gid_ = checker.gid;
        attacker_ = makeUser("pwplant");
    }
    static void TearDownTestSuite()
    {
        User checker{name_, uid_, gid_};
        removeUser(checker);
        removeUser(attacker_);
        name_.clear();
    }
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to create a second local user";
        if (name_.empty() || uid_ == 0)
            GTEST_SKIP() << "useradd could not create a second local user";
        ASSERT_TRUE(root_.isValid());
        // like /tmp: everyone may create entries, only their own may be removed
        ASSERT_EQ(::chmod(native(root_.path()).constData(), 01777), 0);
        dir_ = QDir(root_.path()).filePath(QStringLiteral("pagewright-%1").arg(uid_));
    }

    // A child process that runs f as the user; finish() gives its text.
    struct Child {
        pid_t pid = -1;
        int out = -1;
    };
    static Child startAs(uid_t uid, gid_t gid, const std::function<QString()>& f)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return Child();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            QByteArray out;
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                out = "cannot become the other user";
            else
                out = f().toUtf8();
            const char* p = out.constData();
            for (qsizetype left = out.size(); left > 0;) {
                const ssize_t w = ::write(fds[1], p, size_t(left));
                if (w <= 0)
                    break;
                p += w;
                left -= w;
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        return Child{pid, fds[0]};
    }
    static QString finish(const Child& c)
    {
        if (c.pid < 0)
            return QStringLiteral("pipe failed");
        QByteArray in;
        char buf[4096];
        for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) > 0;)
            in.append(buf, n);
        ::close(c.out);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        return QString::fromUtf8(in);
    }
    // Runs f as the other user in a child process; its text comes back.
    static QString asOtherUser(const std::function<QString()>& f) { return finish(startAs(uid_, gid_, f)); }

    // The checker's work directory as the other user would get it.
    static QString workDirOf(const QString& root)
    {
        // An exception cannot cross from the child to the parent, so its message is returned with
        // a prefix that no expected path has.
        try {
            return ensureWorkDir(root);
        } catch (const PwError& e) {
            return QStringLiteral("error: ") + e.message();
        }
    }

    // The other user's own loosened work directory.
    void makeLooseOwnDir()
    {
        // Made by root and then handed over. The explicit chmod gives the full 0777 whatever the
        // umask is, so the directory starts out open to other users.
        ASSERT_EQ(::mkdir(native(dir_).constData(), 0700), 0);
        ASSERT_EQ(::chown(native(dir_).constData(), uid_, gid_), 0);
        ASSERT_EQ(::chmod(native(dir_).constData(), 0777), 0);
    }

    static std::string name_;
    static uid_t uid_;
    static gid_t gid_;
    static User attacker_;   // a third user, who plants entries for the checker's user
    QTemporaryDir root_;
    QString dir_;
};
std::string CheckerWorkDirOtherUser::name_;
CheckerWorkDirOtherUser::User CheckerWorkDirOtherUser::attacker_;
uid_t CheckerWorkDirOtherUser::uid_ = 0;
gid_t CheckerWorkDirOtherUser::gid_ = 0;

TEST_F(CheckerWorkDirOtherUser, PlantedSymbolicLinksAreNotFollowedByTheSaveNorTheChecker)
{
    makeLooseOwnDir();
    // the other user's own files, which the links point at
    const QString notes = root_.filePath(QStringLiteral("notes.txt"));
    const QString diary = root_.filePath(QStringLiteral("diary.txt"));
    for (const QString& f : {notes, diary}) {
        writeFile(f, "keep");
        ASSERT_EQ(::chown(native(f).constData(), uid_, gid_), 0);
    }
    ASSERT_TRUE(QFile::link(notes, pagePath(dir_)));
    ASSERT_TRUE(QFile::link(diary, reportPath(dir_)));

    // The checker where the other user may start it: the build may lie below
    // a folder only its owner may enter (a clone in /root).
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    ASSERT_EQ(::chmod(native(bin.path()).constData(), 0755), 0);
    const QString tidy = bin.filePath(QStringLiteral("tidy"));
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("PW_PROGRAM_DIR")) + QStringLiteral("/tidy"), tidy));
    ASSERT_EQ(::chmod(native(tidy).constData(), 0755), 0);
    const QString root = root_.path();
    const QString got = asOtherUser([root, tidy] {
        const QString dir = workDirOf(root);
        // the run: the panel writes the page, the checker writes the report
        try {
            writeScratchFile(pagePath(dir),
                             QByteArrayView("<html><head><title>t</title></head><body><p>x</p></body></html>\n"));
        } catch (const FileWriteError&) {
            return QStringLiteral("cannot save");
        }
        const QByteArray program = native(tidy), report = native(reportPath(dir)), page = native(pagePath(dir));
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("-f"),
                        const_cast<char*>(report.constData()), const_cast<char*>("-imu"),
                        const_cast<char*>(page.constData()), nullptr};
        pid_t pid;
        int status = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0)
            ::waitpid(pid, &status, 0);
        return dir + QStringLiteral("|") + QString::number(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    });
    EXPECT_EQ(got, dir_ + QStringLiteral("|1"));
    expectUsable(dir_, uid_);
    EXPECT_EQ(contentOf(notes), QByteArray("keep"));
    EXPECT_EQ(contentOf(diary), QByteArray("keep"));
    EXPECT_TRUE(contentOf(pagePath(dir_)).contains("<BODY>"));
    EXPECT_TRUE(contentOf(reportPath(dir_)).endsWith("\r\n\r\n"));
}

TEST_F(CheckerWorkDirOtherUser, PlantedFifoIsReplaced)
{
    makeLooseOwnDir();
    // Opening a FIFO for writing blocks until someone reads from it, so a run that kept this entry
    // could hang.
    ASSERT_EQ(::mkfifo(native(reportPath(dir_)).constData(), 0666), 0);
    const QString root = root_.path();
    EXPECT_EQ(asOtherUser([root] { return workDirOf(root); }), dir_);
    expectUsable(dir_, uid_);
}

TEST_F(CheckerWorkDirOtherUser, ForeignDirectoryOfThatNameBlocksNothing)
{
    struct Case {
        const char* name;
        std::function<void(const QString& root, const QString& dir)> plant;
    };
    const Case cases[] = {
        {"directory of another user",
         [](const QString&, const QString& dir) { ASSERT_EQ(::mkdir(native(dir).constData(), 0700), 0); }},
        {"symbolic link of another user to a directory of the user's",
         [](const QString& root, const QString& dir) {
             const QString target = root + QStringLiteral("/trap");
             ASSERT_EQ(::mkdir(native(target).constData(), 0700), 0);
             // The target belongs to the second user and has mode 0700, so only the link in front
             // of it gives the arrangement away.
             ASSERT_EQ(::chown(native(target).constData(), uid_, gid_), 0);
             ASSERT_TRUE(QFile::link(target, dir));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_EQ(::chmod(native(root.path()).constData(), 01777), 0);
        const QString dir = QDir(root.path()).filePath(QStringLiteral("pagewright-%1").arg(uid_));
        c.plant(root.path(), dir);
        const QString path = root.path();
        // Both calls run in one child because the fallback name has to stay the same within a
        // process; two children would not show that.
        const QString got = asOtherUser([path] { return workDirOf(path) + QLatin1Char('|') + workDirOf(path); });
        const QStringList both = got.split(QLatin1Char('|'));
        ASSERT_EQ(both.size(), 2) << got.toStdString();
        EXPECT_TRUE(both[0].startsWith(dir + QLatin1Char('-'))) << got.toStdString();
        EXPECT_EQ(both[0], both[1]);  // one directory for the session
        expectUsable(both[0], uid_);
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("trap/temp.htm"))));
    }
}

// The race that turned the clean-up against the user: while the user's
// work directory is open to others, another user plants a directory at a
// work file's name and keeps swapping a folder inside it for a symbolic link
// to the user's own files. The clean-up never walks into what was planted,
// so nothing of the user's is deleted.
TEST_F(CheckerWorkDirOtherUser, PlantedDirectoryRaceDeletesNothingOfTheUsers)
{
    if (attacker_.name.empty() || attacker_.uid == 0)
        GTEST_SKIP() << "useradd could not create a third local user";
    makeLooseOwnDir();
    // The user's own files, in a folder nobody else may enter.
    const QString precious = root_.filePath(QStringLiteral("precious"));
    const QStringList names = {QStringLiteral("notes.txt"), QStringLiteral("inner/letter.txt")};
    ASSERT_TRUE(QDir().mkpath(precious + QStringLiteral("/inner")));
    for (const QString& n : names)
        writeFile(precious + QLatin1Char('/') + n, "keep");
    for (const QString& p : {precious, precious + QStringLiteral("/inner"), precious + QStringLiteral("/notes.txt"),
                             precious + QStringLiteral("/inner/letter.txt")})
        ASSERT_EQ(::chown(native(p).constData(), uid_, gid_), 0);
    ASSERT_EQ(::chmod(native(precious).constData(), 0700), 0);

    const QString root = root_.path(), dir = dir_;
    constexpr int kRaceMs = 3000;
    // The other user: a directory at temp.htm, kept open, whose folder "d"
    // holds the same names as the user's folder and keeps being exchanged
    // with a link to it (through the descriptor, so also once the work
    // directory is private again).
    const Child planter = startAs(attacker_.uid, attacker_.gid, [dir, precious] {
        const QByteArray planted = native(pagePath(dir));
        const QByteArray target = native(precious);
        // Every call is a try: the race goes on whatever one of them gives.
        const auto fill = [](int d) {
            ::mkdirat(d, "inner", 0777);
            (void)!::fchmodat(d, "inner", 0777, 0);
            for (const char* n : {"notes.txt", "inner/letter.txt"})
                ::close(::openat(d, n, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
        };
        QElapsedTimer clock;
        clock.start();
        int swaps = 0;
        while (clock.elapsed() < kRaceMs + 500) {
            if (::mkdir(planted.constData(), 0777) == 0)
                ::chmod(planted.constData(), 0777);
            const int p = ::open(planted.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (p < 0) {
                ::usleep(50);
                continue;
            }
            ::mkdirat(p, "d", 0777);
            (void)!::fchmodat(p, "d", 0777, 0);
            const int d = ::openat(p, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            (void)!::symlinkat(target.constData(), p, "d-link");
            for (int k = 0; d >= 0 && k < 400; ++k) {
                fill(d);
                if (::renameat2(p, "d", p, "d-link", RENAME_EXCHANGE) == 0)
                    ++swaps;
            }
            if (d >= 0)
                ::close(d);
            ::close(p);
        }
        return QString::number(swaps);
    });
    // The user: the directory left open again and again, and the clean-up.
    const Child user = startAs(uid_, gid_, [root, dir] {
        QElapsedTimer clock;
        clock.start();
        int runs = 0;
        QString last;
        while (clock.elapsed() < kRaceMs) {
            ::chmod(native(dir).constData(), 0777);
            ::usleep(useconds_t(200 + (runs % 7) * 150));
            last = workDirOf(root);
            ++runs;
        }
        return last + QLatin1Char('|') + QString::number(runs);
    });
    const QStringList got = finish(user).split(QLatin1Char('|'));
    const QString swaps = finish(planter);
    ASSERT_EQ(got.size(), 2) << got.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(got[0], dir_);
    EXPECT_GT(got[1].toInt(), 10);
    EXPECT_GT(swaps.toInt(), 10) << swaps.toStdString();
    for (const QString& n : names)
        EXPECT_EQ(contentOf(precious + QLatin1Char('/') + n), QByteArray("keep")) << n.toStdString();
    // Once the user's clean-up has the directory private, it is usable.
    EXPECT_EQ(asOtherUser([root] { return workDirOf(root); }), dir_);
    expectUsable(dir_, uid_);
}

TEST(CheckerCommand, PathsArgumentsAndCommandLine)
{
    // Only strings are joined here, so none of these paths has to exist.
    const CheckerPaths p = checkerPaths(QStringLiteral("/opt/pw"), QStringLiteral("/tmp/pagewright-0"));
    EXPECT_EQ(p.checker, QStringLiteral("/opt/pw/tidy"));
    EXPECT_EQ(p.report, QStringLiteral("/tmp/pagewright-0/errors.txt"));
    EXPECT_EQ(p.page, QStringLiteral("/tmp/pagewright-0/temp.htm"));
    EXPECT_EQ(checkerArguments(p), QStringList({"-f", "/tmp/pagewright-0/errors.txt", "-imu",
                                                "/tmp/pagewright-0/temp.htm"}));
    EXPECT_EQ(checkerCommandLine(p),
              QStringLiteral("/opt/pw/tidy -f /tmp/pagewright-0/errors.txt -imu /tmp/pagewright-0/temp.htm"));

    const CheckerPaths b = checkerPaths(QStringLiteral("/opt/my pw"), QStringLiteral("/tmp/a b"));
    // Paths with a blank are quoted in the command line, the others stay bare as above.
    EXPECT_EQ(checkerCommandLine(b), QStringLiteral("\"/opt/my pw/tidy\" -f \"/tmp/a b/errors.txt\" "
                                                    "-imu \"/tmp/a b/temp.htm\""));
    // The argument list keeps a path with blanks as one argument, unquoted.
    EXPECT_EQ(checkerArguments(b).at(1), QStringLiteral("/tmp/a b/errors.txt"));
}

TEST(CheckerCommand, RunWaitsInHundredMillisecondSlices)
{
    FakeLauncher l;
    const CheckerPaths p = checkerPaths(QStringLiteral("/opt/pw"), QStringLiteral("/w"));
    int calls = 0;
    // The fake calls back once, so a count of 1 shows that the callback was handed on to the
    // launcher.
    EXPECT_TRUE(runChecker(l, p, [&] { ++calls; }));
    EXPECT_EQ(l.program, p.checker);
    EXPECT_EQ(l.args, checkerArguments(p));
    EXPECT_EQ(l.slice, 100);
    EXPECT_EQ(calls, 1);
    // A failed start must come back as false, here with no callback given.
    l.started = false;
    EXPECT_FALSE(runChecker(l, p, {}));
}
