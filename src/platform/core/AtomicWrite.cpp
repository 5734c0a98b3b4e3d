#include "AtomicWrite.h"

#include "FileIoParts.h"
#include "WriteBackup.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/random.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace pw::fileio {

using namespace detail;

namespace {

uint64_t totalSize(const ByteSpans& parts)
{
    uint64_t n = 0;
    for (std::string_view p : parts)
        n += p.size();
    return n;
}

// Writes the parts from the start of the file (positioned) or at the
// current position; 0 on success, else errno.
int writeParts(int fd, const ByteSpans& parts, bool positioned)
{
    off_t offset = 0;
    for (std::string_view part : parts) {
        if (const int e = writeAll(fd, part.data(), part.size(), positioned ? &offset : nullptr))
            return e;
    }
    return 0;
}

// "." and "..", repeated and trailing separators taken out of an absolute path.
std::string cleaned(const std::string& path)
{
    std::vector<std::string_view> names;
    const std::string_view all(path);
    for (size_t at = 0; at <= all.size();) {
        size_t end = all.find('/', at);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view name = all.substr(at, end - at);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    if (names.empty())
        return "/";
    std::string out;
    for (std::string_view name : names) {
        out += '/';
        out += name;
    }
    return out;
}

// Extended attributes a new file would not get (ACLs, user attributes); the
// security labels are given to a new file by the system itself.
bool hasKeptAttributes(const std::string& path)
{
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size <= 0)
        return false;
    std::vector<char> names(size_t(size) + 1, '\0');
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size() - 1);
    if (got <= 0)
        return false;
    for (ssize_t i = 0; i < got;) {
        const std::string_view name(names.data() + i);
        if (name.substr(0, 9) != "security.")
            return true;
        i += ssize_t(name.size()) + 1;
    }
    return false;
}

// What the write is about to replace.
struct Target {
    std::string file;         // the file written (links followed unless told not to)
    bool exists = false;
    bool link = false;        // a symbolic link replaced as it is, not followed
    struct stat st {};
};

// Finds the file the path names and whether it may be written; 0 or errno.
int locate(const std::string& reported, const WriteOptions& options, Target* t)
{
    if (options.followLinks) {
        int error = 0;
        t->file = resolveSymbolicLinks(reported, &error);
        if (t->file.empty())
            return error;
    } else {
        t->file = reported;
    }
    const int found = options.followLinks ? ::stat(t->file.c_str(), &t->st) : ::lstat(t->file.c_str(), &t->st);
    if (found != 0)
        return errno == ENOENT ? 0 : errno;
    t->exists = true;
    t->link = S_ISLNK(t->st.st_mode);
    if (options.noReplace)
        return EEXIST;
    if (S_ISDIR(t->st.st_mode))
        return EISDIR;
    // A file the user may not write stays unwritten, although its folder
    // would allow replacing it.
    if (!t->link && ::faccessat(AT_FDCWD, t->file.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// Writes the new contents to fd: at the file's start (positioned) or at the
// current position (a pipe, a device); 0 or errno.
using Fill = std::function<int(int fd, bool positioned)>;

Stamp stampOf(const struct stat& st)
{
    Stamp s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// Holds the lock (flock) of the file a path names, for a check of its stamp
// and the write after it: two copies of the program saving one file take
// turns, so that neither can slip its save between the other's check and
// write. No lock when the file is gone or cannot be opened.
class TurnLock {
public:
    TurnLock(const std::string& path, bool followLinks)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW)));
            if (!fd_.valid())
                return;
            // Taken in a few milliseconds unless the other copy hangs.
            for (int waited = 0; ::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0; waited += 2) {
                if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= 5000) {
                    fd_.reset();
                    return;
                }
                ::usleep(2000);
            }
            // The file it locked must still be the one the path names.
            struct stat locked {}, named {};
            const int found = followLinks ? ::stat(path.c_str(), &named) : ::lstat(path.c_str(), &named);
            if (::fstat(fd_.get(), &locked) != 0 || !S_ISREG(locked.st_mode)) {
                fd_.reset();    // a device or a pipe: nothing to take turns over
                return;
            }
            if (found == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
                return;
            fd_.reset();
        }
    }

private:
    Fd fd_;
};

// One replacement of a file's contents, by rename or in place.
class Replacement {
public:
    Replacement() = default;
    ~Replacement() { discard(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Finds the target and opens the file the new contents go to. With
    // `stage`, contents for a write in place are gathered in a private file
    // in the backup folder; without, a write in place opens nothing and the
    // caller hands the contents to commitInPlace.
    int start(const std::string& path, const WriteOptions& options, bool stage);
    bool inPlace() const { return inPlace_; }
    bool write(const char* p, size_t n);
    WriteResult commit();
    // `after`: the size and hash of what fill writes. Without `keepBackup`
    // the old contents are not copied first (a restore, whose old contents
    // are the torn ones and whose new ones are a backup already).
    WriteResult commitInPlace(const backup::Contents& after, const Fill& fill, bool keepBackup = true);
    void discard();
    bool ok() const { return started_ && error_ == 0; }
    int error() const { return error_; }
    const std::string& tempPath() const { return temp_; }

private:
    int openBeside();
    int fail(int e)
    {
        if (!error_)
            error_ = e;
        return error_;
    }
    WriteResult failed(int e)
    {
        discard();
        WriteResult r;
        r.error = e;
        return r;
    }
    WriteResult changed()
    {
        WriteResult r = failed(ESTALE);
        r.changedOnDisk = true;
        return r;
    }
    // Whether the file at the target's place is still what unchangedSince
    // says (or gone); `open`, when given, must be that very file.
    bool unchanged(const struct stat* open) const;
    // The backups of the file this write replaced are of no use any more.
    void dropBackups() const
    {
        if (target_.exists && S_ISREG(target_.st.st_mode))
            backup::dropAll(backupDir(), target_.st.st_dev, target_.st.st_ino);
    }
    std::string backupDir() const
    {
        return options_.backupDir.empty() ? defaultBackupDir() : options_.backupDir;
    }

    WriteOptions options_;
    std::string reported_;
    Target target_;
    bool started_ = false;
    bool inPlace_ = false;
    Fd fd_;
    std::string temp_;
    uint64_t written_ = 0;
    backup::Hash hash_;    // of the pieces staged for a write in place
    int error_ = 0;
};

constexpr int kOnlyInPlace = -1;

bool Replacement::unchanged(const struct stat* open) const
{
    if (!options_.unchangedSince)
        return true;
    struct stat now {};
    const int found = options_.followLinks ? ::stat(target_.file.c_str(), &now) : ::lstat(target_.file.c_str(), &now);
    if (found != 0)
        return errno == ENOENT && !open;
    if (open && (open->st_dev != now.st_dev || open->st_ino != now.st_ino))
        return false;
    return stampOf(now) == *options_.unchangedSince;
}

// A new file beside the target, with the old file's owner, group and mode.
// kOnlyInPlace when it cannot get that owner and group, or the folder allows
// no new file although the target exists: then only a write in place keeps
// the file what it was.
int Replacement::openBeside()
{
    const bool old = target_.exists && !target_.link;
    const int fd = createUnique(dirName(target_.file), '.' + shortened(baseName(target_.file)) + ".pw-", 0666,
                                O_WRONLY, &temp_);
    if (fd < 0) {
        const int e = errno;
        temp_.clear();
        return old && (e == EACCES || e == EPERM) ? kOnlyInPlace : e;
    }
    fd_.reset(fd);
    if (!old)
        return 0;
    int e = 0;
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) {
        e = errno;
    } else if ((mine.st_uid != target_.st.st_uid || mine.st_gid != target_.st.st_gid)
               && ::fchown(fd, target_.st.st_uid, target_.st.st_gid) != 0) {
        e = kOnlyInPlace;
    } else if (::fchmod(fd, target_.st.st_mode & 07777) != 0) {
        e = errno;
    }
    if (e) {
        fd_.reset();
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    return e;
}

int Replacement::start(const std::string& path, const WriteOptions& options, bool stage)
{
    discard();
    error_ = 0;
    options_ = options;
    reported_ = absolutePath(path);
    target_ = Target();
    if (const int e = locate(reported_, options_, &target_))
        return fail(e);
    const bool renameKeeps = !target_.exists || target_.link
        || (S_ISREG(target_.st.st_mode) && target_.st.st_nlink == 1 && !hasKeptAttributes(target_.file));
    int e = renameKeeps ? openBeside() : kOnlyInPlace;
    if (e == kOnlyInPlace) {
        inPlace_ = true;
        e = 0;
        if (stage) {
            const std::string dir = backupDir();
            e = makePrivateDirs(dir);
            if (!e) {
                fd_.reset(createUnique(dir, shortened(baseName(reported_)) + ".new-", 0600, O_RDWR, &temp_));
                // Locked while it is in use: what is left of a killed
                // writer can be told from it and goes.
                if (!fd_.valid() || ::flock(fd_.get(), LOCK_EX) != 0)
                    e = errno;
            }
        }
    }
    if (e)
        return fail(e);
    started_ = true;
    return 0;
}

bool Replacement::write(const char* p, size_t n)
{
    if (!ok() || !fd_.valid())
        return false;
    if (const int e = writeAll(fd_.get(), p, n, nullptr)) {
        fail(e);
        return false;
    }
    if (inPlace_)
        hash_.add(p, n);
    written_ += n;
    return true;
}

WriteResult Replacement::commit()
{
    if (!started_)
        return failed(error_ ? error_ : EBADF);
    if (error_)
        return failed(error_);
    if (inPlace_) {
        const int staged = fd_.get();
        return commitInPlace(backup::Contents{written_, hash_.value()}, [staged](int fd, bool positioned) {
            return copyContents(staged, fd, positioned);
        });
    }
    if (options_.durable && ::fsync(fd_.get()) != 0)
        return failed(errno);
    struct stat written {};
    if (::fstat(fd_.get(), &written) != 0)
        return failed(errno);
    if (const int e = fd_.close())
        return failed(e);
    // Another program may have saved the file since the caller looked.
    std::optional<TurnLock> turn;
    if (options_.unchangedSince && (!target_.exists || S_ISREG(target_.st.st_mode)))
        turn.emplace(target_.file, options_.followLinks);
    if (!unchanged(nullptr))
        return changed();
    const std::string& to = target_.file;
    if (options_.noReplace) {
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                return failed(errno);
            // No such rename on this file system: a hard link refuses an existing name too.
            if (::link(temp_.c_str(), to.c_str()) != 0)
                return failed(errno);
            ::unlink(temp_.c_str());
        }
    } else if (::rename(temp_.c_str(), to.c_str()) != 0) {
        return failed(errno);
    }
    temp_.clear();
    if (options_.durable)
        syncDirectory(dirName(to));
    dropBackups();
    WriteResult r;
    r.method = target_.exists ? WriteMethod::Replaced : WriteMethod::Created;
    r.stamp = stampOf(written);
    started_ = false;
    return r;
}

// The new contents over the old file, after a backup of a non-empty regular
// file. Always flushed to the disk: the old contents are gone once it ends.
WriteResult Replacement::commitInPlace(const backup::Contents& after, const Fill& fill, bool keepBackup)
{
    const bool regular = S_ISREG(target_.st.st_mode);
    const int noFollow = options_.followLinks ? 0 : O_NOFOLLOW;
    std::optional<TurnLock> turn;
    if (options_.unchangedSince && (!target_.exists || S_ISREG(target_.st.st_mode)))
        turn.emplace(target_.file, options_.followLinks);
    Fd fd(::open(target_.file.c_str(), O_WRONLY | O_CLOEXEC | noFollow | (regular ? 0 : O_NONBLOCK)));
    if (!fd.valid())
        return failed(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failed(errno);
    if (!unchanged(&st))
        return changed();

    if (regular && after.size > 0) {
        // Room for the new contents first (a sparse old file may lack it
        // too), so that a full disk or a size limit stops the save before a
        // byte of the old file changes.
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && after.size > limit.rlim_cur)
            return failed(EFBIG);
        if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(after.size)) != 0 && errno != EOPNOTSUPP
            && errno != ENOSYS)
            return failed(errno);
    }

    backup::Made made;
    if (keepBackup && S_ISREG(st.st_mode) && st.st_size > 0) {
        Fd source(::open(target_.file.c_str(), O_RDONLY | O_CLOEXEC | noFollow));
        struct stat same {};
        if (!source.valid())
            return failed(errno);
        if (::fstat(source.get(), &same) != 0)
            return failed(errno);
        if (same.st_dev != st.st_dev || same.st_ino != st.st_ino)
            return changed();
        backup::Record record;
        record.file = target_.file;
        record.device = st.st_dev;
        record.inode = st.st_ino;
        record.after = after;
        if (const int e = made.make(backupDir(), baseName(reported_), source.get(), record))
            return failed(e);
    }
    auto keptIn = [&](int e) {
        made.keep();
        WriteResult r = failed(e);
        r.backupPath = made.path();
        return r;
    };
    if (const int e = fill(fd.get(), regular))
        return keptIn(e);
    if (regular && ::ftruncate(fd.get(), off_t(after.size)) != 0)
        return keptIn(errno);
    if (::fsync(fd.get()) != 0 && (regular || errno != EINVAL))
        return keptIn(errno);
    struct stat written {};
    if (::fstat(fd.get(), &written) != 0)
        return keptIn(errno);
    if (const int e = fd.close())
        return keptIn(e);
    made.finished();
    discard();
    if (regular)
        backup::dropAll(backupDir(), st.st_dev, st.st_ino);
    WriteResult r;
    r.method = WriteMethod::InPlace;
    r.stamp = stampOf(written);
    return r;
}

void Replacement::discard()
{
    fd_.reset();
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    started_ = false;
    inPlace_ = false;
    written_ = 0;
    hash_ = backup::Hash();
}

// Where a copy of a file goes: `name` + `suffix` (then "-2", "-3" ...) in
// `dir`, or in `fallback` when `dir` allows no new file. The new file's
// descriptor, or -1 with errno set.
int createAside(const std::string& dir, const std::string& fallback, const std::string& name,
                const std::string& suffix, std::string* made)
{
    for (const std::string* in : {&dir, &fallback}) {
        if (in == &fallback && makePrivateDirs(fallback) != 0)
            break;
        for (int n = 1; n < 1000; ++n) {
            const std::string path =
                joined(*in, shortened(name) + suffix + (n == 1 ? std::string() : '-' + std::to_string(n)));
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                *made = path;
                return fd;
            }
            if (errno != EEXIST)
                break;
        }
        if (errno != EACCES && errno != EPERM && errno != EROFS && errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

struct InterruptedWrite::State {
    backup::Found found;
    std::string backupDir;
};

InterruptedWrite::InterruptedWrite() : state_(std::make_unique<State>()) {}
InterruptedWrite::~InterruptedWrite() = default;
InterruptedWrite::InterruptedWrite(InterruptedWrite&&) noexcept = default;
InterruptedWrite& InterruptedWrite::operator=(InterruptedWrite&&) noexcept = default;

bool InterruptedWrite::found() const
{
    return state_ && state_->found.valid();
}

const std::string& InterruptedWrite::file() const
{
    return state_->found.rec.file;
}

const std::string& InterruptedWrite::backup() const
{
    return state_->found.data;
}

int InterruptedWrite::copyAside(int source, const std::string& suffix, std::string* made) const
{
    Fd out(createAside(dirName(file()), state_->backupDir, baseName(file()), suffix, made));
    if (!out.valid())
        return errno;
    int e = copyContents(source, out.get(), true);
    if (!e && ::fsync(out.get()) != 0)
        e = errno;
    if (const int c = out.close(); !e)
        e = c;
    if (e)
        ::unlink(made->c_str());
    return e;
}

int InterruptedWrite::copyFileAside(const std::string& suffix, std::string* made) const
{
    if (!found())
        return ENOENT;
    Fd in(::open(file().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.valid())
        return errno;
    return copyAside(in.get(), suffix, made);
}

int InterruptedWrite::copyBackupAside(const std::string& suffix, std::string* made) const
{
    if (!found())
        return ENOENT;
    return copyAside(state_->found.fd, suffix, made);
}

int InterruptedWrite::restore()
{
    if (!found())
        return ENOENT;
    const int source = state_->found.fd;
    WriteOptions options;
    options.backupDir = state_->backupDir;
    Replacement r;
    if (const int e = r.start(file(), options, false))
        return e;
    WriteResult result;
    const backup::Contents& before = state_->found.rec.before;
    if (r.inPlace()) {
        // No backup of the torn contents: killed on the way, this restore
        // leaves the backup it restores from, found again next time.
        result = r.commitInPlace(before, [source](int fd, bool positioned) {
            return copyContents(source, fd, positioned);
        }, false);
    } else {
        std::vector<char> buffer(1 << 18);
        for (off_t from = 0;;) {
            const ssize_t n = ::pread(source, buffer.data(), buffer.size(), from);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0 || !r.write(buffer.data(), size_t(n)))
                break;
            from += n;
        }
        result = r.commit();
    }
    if (!result.ok())
        return result.error;
    state_->found.remove();
    return 0;
}

void InterruptedWrite::dismiss()
{
    if (found())
        state_->found.remove();
}

InterruptedWrite findInterruptedWrite(const std::string& path, const std::string& backupDir)
{
    InterruptedWrite out;
    out.state_->backupDir = backupDir.empty() ? defaultBackupDir() : backupDir;
    if (!backup::anyLeftover(out.state_->backupDir))
        return out;
    int error = 0;
    const std::string file = resolveSymbolicLinks(path, &error);
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return out;
    std::vector<backup::Found> found = backup::unfinished(out.state_->backupDir, st.st_dev, st.st_ino);
    if (found.empty())
        return out;
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    backup::Contents now;
    if (!fd.valid() || !backup::contentsOf(fd.get(), &now))
        return out;
    // Newest first: a file that holds what a write was to leave finished it
    // after all (and makes every older backup obsolete); one that holds what
    // it had before was not touched by that write.
    for (size_t i = 0; i < found.size(); ++i) {
        if (now == found[i].rec.after) {
            for (size_t j = i; j < found.size(); ++j)
                found[j].remove();
            return out;
        }
        if (now == found[i].rec.before) {
            found[i].remove();
            continue;
        }
        out.state_->found = std::move(found[i]);
        return out;
    }
    return out;
}

int recoverInterruptedWrite(const std::string& path, const std::string& backupDir)
{
    InterruptedWrite w = findInterruptedWrite(path, backupDir);
    return w.found() ? w.restore() : 0;
}

bool mayHoldInterruptedWrites(const std::string& backupDir)
{
    return backup::anyLeftover(backupDir.empty() ? defaultBackupDir() : backupDir);
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return cleaned(path);
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cleaned(std::string(cwd ? cwd.get() : "/") + '/' + path);
}

std::string resolveSymbolicLinks(const std::string& path, int* error)
{
    std::string p = absolutePath(path);
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(p.c_str(), link.data(), link.size())) == ssize_t(link.size()))
            link.resize(link.size() * 2);
        if (n <= 0)
            return p;
        link.resize(size_t(n));
        p = cleaned(link[0] == '/' ? link : joined(dirName(p), link));
    }
    if (error)
        *error = ELOOP;
    return std::string();
}

int makePrivateDirs(const std::string& dir)
{
    const std::string path = absolutePath(dir);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::string parent = dirName(path);
    if (parent != path) {
        if (const int e = makePrivateDirs(parent))
            return e;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

std::string userDataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/") + "/.local/share";
    }
    return cleaned(base + "/pagewright");
}

std::string defaultBackupDir()
{
    return userDataDirectory() + "/backup";
}

WriteResult writeAtomic(const std::string& path, const ByteSpans& parts, const WriteOptions& options)
{
    Replacement r;
    if (const int e = r.start(path, options, false)) {
        WriteResult out;
        out.error = e;
        return out;
    }
    if (r.inPlace()) {
        backup::Hash hash;
        for (std::string_view part : parts)
            hash.add(part.data(), part.size());
        return r.commitInPlace(backup::Contents{totalSize(parts), hash.value()}, [&parts](int fd, bool positioned) {
            return writeParts(fd, parts, positioned);
        });
    }
    for (std::string_view part : parts) {
        if (!r.write(part.data(), part.size()))
            break;
    }
    return r.commit();
}

struct AtomicWriter::State {
    Replacement replacement;
};

AtomicWriter::AtomicWriter() : state_(std::make_unique<State>()) {}

AtomicWriter::~AtomicWriter() = default;

int AtomicWriter::begin(const std::string& path, const WriteOptions& options)
{
    return state_->replacement.start(path, options, true);
}

bool AtomicWriter::write(std::string_view bytes)
{
    return state_->replacement.write(bytes.data(), bytes.size());
}

bool AtomicWriter::ok() const
{
    return state_->replacement.ok();
}

int AtomicWriter::error() const
{
    return state_->replacement.error();
}

const std::string& AtomicWriter::tempPath() const
{
    return state_->replacement.tempPath();
}

WriteResult AtomicWriter::commit()
{
    return state_->replacement.commit();
}

void AtomicWriter::discard()
{
    state_->replacement.discard();
}

int writeScratch(const std::string& path, const ByteSpans& parts)
{
    // Only a regular file is ever opened: anything else at the name (a FIFO,
    // a socket, a device) could block the open or the writes, or take the
    // text somewhere else, so it is replaced by a new file. O_NONBLOCK keeps
    // an open that races with such a replacement from blocking all the same.
    for (int attempt = 0;; ++attempt) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)
            && ::unlink(path.c_str()) != 0 && errno != ENOENT)
            return errno;
        // No O_TRUNC: overwriting the pages already cached is cheaper than
        // freeing and refilling them; the end is cut off after the write.
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
        if (!fd.valid()) {
            if ((errno == ENXIO || errno == EWOULDBLOCK) && attempt < 3)
                continue;    // a FIFO or socket arrived since the look
            return errno;
        }
        if (::fstat(fd.get(), &st) != 0)
            return errno;
        if (!S_ISREG(st.st_mode)) {
            if (attempt < 3)
                continue;
            return EINVAL;
        }
        if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0)
            return errno;
        if (const int e = writeParts(fd.get(), parts, true))
            return e;
        if (::ftruncate(fd.get(), off_t(totalSize(parts))) != 0)
            return errno;
        return fd.close();
    }
}

} // namespace pw::fileio
