/*
 * Keeps a locked copy of a file's old contents while the file is overwritten in place, and finds
 * such copies again after a write that did not finish. Made copies the source under a hidden name,
 * writes its record, then renames the record and last the backup to their visible names. scan is
 * the other half: it reads the folder, clears leftovers and hands out locked Found objects, on
 * which unfinished and dropAll are built. The two halves share no memory: file names and the flock
 * on the backup carry the state between processes.
 */
#include "WriteBackup.h"

#include "AtomicWrite.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>

namespace pw::fileio::backup {

using namespace detail;

namespace {

constexpr char kRecordSuffix[] = ".record";
constexpr size_t kRecordSuffixSize = sizeof kRecordSuffix - 1;
constexpr char kMagic[] = "pagewright backup 1";
constexpr size_t kMaxRecordSize = 64 * 1024;

bool endsWith(const std::string& s, const char* tail, size_t n)
{
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// "<name>~XXXXXX": a backup's name (six letters and digits, as randomName
// makes them).
bool isBackupName(const std::string& s)
{
    // At least one character must precede the tilde: "a~x1y2z3" is 8 long and has its tilde at 8 -
    // 7 = 1.
    if (s.size() < 8 || s[s.size() - 7] != '~')
        return false;
    return std::all_of(s.end() - 6, s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// "<name>.new-XXXXXX": contents staged for a write in place.
bool isStagedName(const std::string& s)
{
    // The tail is the 5 characters of ".new-" plus 6 random ones: in "page.htm.new-a1b2c3", 19
    // long, the comparison starts at 8.
    return s.size() >= 11 && s.compare(s.size() - 11, 5, ".new-") == 0
        && std::all_of(s.end() - 6, s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Opens `path` for reading and takes its lock without waiting: -1 when it
// is missing, locked by a running write, or already removed by whoever
// held the lock before.
int lockedOpen(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO; O_NOFOLLOW refuses a symbolic link under
    // this name.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return -1;
    // Only the user's own backups count: no one else's can lead to a restore.
    struct stat st {};
    // Checked once the lock is had: the previous holder may have unlinked the file between the
    // open and the flock, which leaves a link count of 0.
    if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return -1;
    return fd.release();
}

// Keeps the path on one line, since parsed splits the record at line breaks. The percent sign is
// escaped too, so that a literal "/a%0A" is stored as "/a%250A" and reads back unchanged.
std::string escaped(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

// Inverse of escaped. A percent sign that starts neither sequence, an empty result or a relative
// path makes the record invalid.
bool unescaped(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        if (text.compare(i, 3, "%25") == 0)
            *out += '%';
        else if (text.compare(i, 3, "%0A") == 0)
            *out += '\n';
        else
            return false;
        i += 2;
    }
    return !out->empty() && (*out)[0] == '/';
}

// Seven lines in the order parsed expects, so a change here needs the same change there. The
// numeric lines take at most 170 characters (20 for a 64-bit decimal, 16 for a hash), which the
// buffer of 256 holds.
std::string serialised(const Record& r)
{
    char numbers[256];
    std::snprintf(numbers, sizeof numbers,
                  "device %" PRIu64 "\ninode %" PRIu64 "\nbefore %" PRIu64 " %016" PRIx64 "\nafter %" PRIu64
                  " %016" PRIx64 "\ntime %" PRId64 "\n",
                  uint64_t(r.device), uint64_t(r.inode), r.before.size, r.before.hash, r.after.size, r.after.hash,
                  r.timeNs);
    return std::string(kMagic) + "\nfile " + escaped(r.file) + '\n' + numbers;
}

// On false, *r may already hold some of the fields, so it must be looked at only after true.
bool parsed(const std::string& text, Record* r)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            return false;    // every line ends with a line break
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    if (lines.size() != 7 || lines[0] != kMagic || lines[1].compare(0, 5, "file ") != 0
        || !unescaped(lines[1].substr(5), &r->file))
        return false;
    uint64_t device = 0, inode = 0;
    int64_t time = 0;
    char tail = 0;
    // The %c after the number catches trailing text: "inode 12" converts one value, "inode 12x"
    // converts two and is refused.
    const auto one = [&tail](const std::string& line, const char* format, auto* value) {
        return std::sscanf(line.c_str(), format, value, &tail) == 1;
    };
    const auto two = [&tail](const std::string& line, const char* format, Contents* c) {
        return std::sscanf(line.c_str(), format, &c->size, &c->hash, &tail) == 2;
    };
    if (!one(lines[2], "device %" SCNu64 "%c", &device) || !one(lines[3], "inode %" SCNu64 "%c", &inode)
        || !two(lines[4], "before %" SCNu64 " %" SCNx64 "%c", &r->before)
        || !two(lines[5], "after %" SCNu64 " %" SCNx64 "%c", &r->after) || !one(lines[6], "time %" SCNd64 "%c", &time))
        return false;
    r->device = dev_t(device);
    r->inode = ino_t(inode);
    r->timeNs = time;
    return true;
}

bool readRecord(const std::string& path, Record* r)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // The size limit is tested before the buffer is allocated, so an oversized file is refused
    // without being read.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || uint64_t(st.st_size) > kMaxRecordSize)
        return false;
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(fd.get(), text.data() + got, text.size() - got, off_t(got));
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return parsed(text, r);
}

// Returns 0 or errno; an existing `to` is left alone and gives EEXIST. Where RENAME_NOREPLACE is
// not supported, link serves instead, as it too fails on an existing name; for a moment both names
// then lead to the file.
int renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

int64_t nowNs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Removes the leftovers in `dir` of writes that never began, and gives
// the complete backups with their records, locked, that `wanted` takes.
template <typename Wanted> std::vector<Found> scan(const std::string& dir, Wanted wanted)
{
    // The names are collected before anything is unlinked, so the checks below run on one snapshot
    // and deletions do not disturb readdir. A folder that cannot be opened gives an empty result.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            names.emplace_back(e->d_name);
        ::closedir(d);
    }
    const std::set<std::string> present(names.begin(), names.end());
    const auto has = [&present](const std::string& n) { return present.count(n) > 0; };
    const auto at = [&dir](const std::string& n) { return joined(dir, n); };
    std::vector<Found> found;
    for (const std::string& name : names) {
        if (name[0] == '.') {
            if (endsWith(name, kRecordSuffix, kRecordSuffixSize)) {
                // A record not yet made visible: its backup is still hidden
                // while the writer runs.
                const std::string data = name.substr(0, name.size() - kRecordSuffixSize);
                if (isBackupName(data.substr(1)) && !has(data))
                    ::unlink(at(name).c_str());
            } else if (isBackupName(name.substr(1))) {
                // A backup not yet made visible: no byte of its file changed.
                Fd lock(lockedOpen(at(name)));
                // The lock can be had once the writer is gone. Its record may be under either
                // name, depending on whether the first rename was reached, so both are tried.
                if (lock.valid()) {
                    ::unlink(at(name + kRecordSuffix).c_str());
                    ::unlink(at(name.substr(1) + kRecordSuffix).c_str());
                    ::unlink(at(name).c_str());
                }
            }
            continue;
        }
        if (isStagedName(name)) {
            Fd lock(lockedOpen(at(name)));
            if (lock.valid())
                ::unlink(at(name).c_str());
            continue;
        }
        if (!endsWith(name, kRecordSuffix, kRecordSuffixSize))
            continue;
        const std::string data = name.substr(0, name.size() - kRecordSuffixSize);
        if (!isBackupName(data))
            continue;
        if (!has(data)) {
            // The backup went after its write succeeded, the record not yet;
            // or the backup is still hidden, which its writer deals with.
            if (!has('.' + data))
                ::unlink(at(name).c_str());
            continue;
        }
        Found f;
        // A failed lock leaves fd at -1 and the entry is passed over. When the record is
        // unreadable or `wanted` declines, the destructor of f gives the lock back and both files
        // stay.
        f.fd = lockedOpen(at(data));
        f.data = at(data);
        f.record = at(name);
        if (f.valid() && readRecord(f.record, &f.rec) && wanted(f.rec))
            found.push_back(std::move(f));
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.rec.timeNs > b.rec.timeNs; });
    return found;
}

} // namespace

// pread leaves the descriptor's own offset where it was. *out is set only on success; an empty
// file gives size 0 and the hash of no bytes.
bool contentsOf(int fd, Contents* out)
{
    Hash hash;
    std::vector<char> buffer(1 << 18);
    uint64_t size = 0;
    for (off_t from = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), from);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        hash.add(buffer.data(), size_t(n));
        size += uint64_t(n);
        from += n;
    }
    out->size = size;
    out->hash = hash.value();
    return true;
}

// An object dropped without finished leaves its backup on the disk, where unfinished can pick it
// up.
Made::~Made()
{
    keep();
}

// The before and timeNs fields of `record` are overwritten here; the others are stored as the
// caller gave them.
int Made::make(const std::string& dir, const std::string& name, int source, Record record)
{
    if (const int e = makePrivateDirs(dir))
        return e;
    const std::string stem = shortened(name) + '~';
    std::string hidden;
    for (int attempt = 0;; ++attempt) {
        Fd fd(createUnique(dir, '.' + stem, 0600, O_WRONLY, &hidden));
        if (!fd.valid())
            return errno;
        if (::flock(fd.get(), LOCK_EX) != 0)
            return errno;
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            return errno;
        // Between createUnique and flock, a scan in another process may lock the hidden file and
        // unlink it as abandoned. The link count is then 0 and a new file is tried, six in all
        // (attempt 0 to 5).
        if (st.st_nlink > 0) {
            fd_ = fd.release();    // kept open: it holds the lock
            break;
        }
        if (attempt == 5)
            return ENOENT;   // taken away each time: not a folder to keep it in
    }
    dir_ = dir;
    // A hidden ".page.htm~a1b2c3" will become "page.htm~a1b2c3", with "page.htm~a1b2c3.record"
    // beside it.
    const std::string base = baseName(hidden).substr(1);
    const std::string hiddenRecord = hidden + kRecordSuffix;
    const auto fail = [&](int e) {
        ::unlink(hidden.c_str());
        ::unlink(hiddenRecord.c_str());
        if (!record_.empty())
            ::unlink(record_.c_str());
        ::close(fd_);
        // With fd_ back at -1, a later finished, keep or destructor does nothing.
        fd_ = -1;
        record_.clear();
        return e;
    };

    Hash hash;
    if (const int e = copyContents(source, fd_, false, &hash))
        return fail(e);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return fail(errno);
    // Both values describe the copy, the hash being taken while the bytes pass through.
    record.before = Contents{uint64_t(st.st_size), hash.value()};
    record.timeNs = nowNs();
    // The contents must reach the disk before the rename, or a power loss could leave a visible
    // backup with data missing.
    if (::fsync(fd_) != 0)
        return fail(errno);

    Fd rec(::open(hiddenRecord.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!rec.valid())
        return fail(errno);
    const std::string text = serialised(record);
    if (const int e = writeAll(rec.get(), text.data(), text.size(), nullptr))
        return fail(e);
    if (::fsync(rec.get()) != 0)
        return fail(errno);
    if (const int e = rec.close())
        return fail(e);
    // The record first, then the backup: a visible backup always has one.
    if (const int e = renameNoReplace(hiddenRecord, joined(dir, base + kRecordSuffix)))
        return fail(e);
    // Set between the two renames, so that fail also removes the record that is visible by now.
    record_ = joined(dir, base + kRecordSuffix);
    if (const int e = renameNoReplace(hidden, joined(dir, base)))
        return fail(e);
    data_ = joined(dir, base);
    syncDirectory(dir);
    return 0;
}

// Both names go while the lock is still held, so a scan in another process cannot take the backup
// for an unfinished one.
void Made::finished()
{
    if (fd_ < 0)
        return;
    // The backup before its record: a record alone is a leftover that goes.
    ::unlink(data_.c_str());
    ::unlink(record_.c_str());
    ::close(fd_);
    fd_ = -1;
}

// Closing the descriptor drops the flock, and from then on unfinished can return this backup.
void Made::keep()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Found::~Found()
{
    if (fd >= 0)
        ::close(fd);
}

Found::Found(Found&& o) noexcept : fd(o.fd), data(std::move(o.data)), record(std::move(o.record)), rec(std::move(o.rec))
{
    o.fd = -1;
}

// A lock held so far is released first, its files staying on the disk. The sort in scan needs this
// operator and the move constructor, as the type cannot be copied.
Found& Found::operator=(Found&& o) noexcept
{
    if (this != &o) {
        if (fd >= 0)
            ::close(fd);
        fd = o.fd;
        o.fd = -1;
        data = std::move(o.data);
        record = std::move(o.record);
        rec = std::move(o.rec);
    }
    return *this;
}

void Found::remove()
{
    if (fd < 0)
        return;
    ::unlink(data.c_str());
    ::unlink(record.c_str());
    ::close(fd);
    fd = -1;
}

// Device and inode are compared first, which spares a stat for the records of other files. If the
// file was moved or deleted, its backup is not returned and stays in the folder.
std::vector<Found> unfinished(const std::string& dir, dev_t device, ino_t inode)
{
    return scan(dir, [device, inode](const Record& r) {
        if (r.device != device || r.inode != inode)
            return false;
        // The path the write named still leads to that file: an inode
        // number used again by another file does not count.
        struct stat st {};
        return ::stat(r.file.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
    });
}

// Takes no locks and stops at the first hit, so it can be true for a write still running. A
// visible backup without a record does not count.
bool anyLeftover(const std::string& dir)
{
    bool any = false;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name(e->d_name);
            if (endsWith(name, kRecordSuffix, kRecordSuffixSize) || isStagedName(name)
                || (name[0] == '.' && isBackupName(name.substr(1)))) {
                any = true;
                break;
            }
        }
        ::closedir(d);
    }
    return any;
}

// Unlike unfinished, this does not check the recorded path, so the backup also goes when the file
// was renamed meanwhile. One locked by a running writer stays.
void dropAll(const std::string& dir, dev_t device, ino_t inode)
{
    if (!anyLeftover(dir))
        return;
    for (Found& f : scan(dir, [device, inode](const Record& r) { return r.device == device && r.inode == inode; }))
        f.remove();
}

} // namespace pw::fileio::backup
