#pragma once
// The backups of writes in place (AtomicWrite.cpp), in plain C++.
//
// Before a write in place overwrites a file, its old contents go to a
// backup file "<name>~XXXXXX" in the backup folder, and beside it a record
// "<name>~XXXXXX.record": the file it belongs to (its path, links followed,
// device and inode) and the size and hash of its contents before and after
// the write. The writer holds an exclusive lock (flock) on the backup until
// the write has succeeded and both are removed, so a backup whose lock can
// be had belongs to a write that ended unfinished: killed, or failed after
// its first byte. Each of the two is written under a hidden name first and
// made visible by rename, the record before the backup, and the write in
// place begins only once both are visible; hidden leftovers therefore
// belong to writes that never began and can go.
//
// A backup without a record (from before records were kept) is never
// removed here: it may hold the only copy of a page.
#include "FileIoParts.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pw::fileio::backup {

using Hash = detail::Hash;

struct Contents {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const Contents& o) const { return size == o.size && hash == o.hash; }
    bool operator!=(const Contents& o) const { return !(*this == o); }
};

// The contents of the open file from its start; false on a read error.
bool contentsOf(int fd, Contents* out);

struct Record {
    std::string file;     // absolute, links followed
    dev_t device = 0;
    ino_t inode = 0;
    Contents before;      // what the backup holds
    Contents after;       // what the write was to leave
    int64_t timeNs = 0;   // when the backup was made
};

// A backup made for one write in place, locked while this object holds it.
class Made {
public:
    Made() = default;
    ~Made();
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;

    // Copies the contents of `source` (an open descriptor of the file) to a
    // new backup in `dir` (created 0700 as needed) named after `name`, with
    // the record; everything flushed to the disk. 0 or errno.
    int make(const std::string& dir, const std::string& name, int source, Record record);
    // The write succeeded: the backup and its record go.
    void finished();
    // The write failed after its first byte: both stay, unlocked.
    void keep();
    const std::string& path() const { return data_; }

private:
    int fd_ = -1;
    std::string dir_, data_, record_;
};

// A backup found later, locked while this object lives.
struct Found {
    Found() = default;
    ~Found();
    Found(Found&& o) noexcept;
    Found& operator=(Found&& o) noexcept;
    Found(const Found&) = delete;
    Found& operator=(const Found&) = delete;

    bool valid() const { return fd >= 0; }
    // Removes the backup and its record.
    void remove();

    int fd = -1;          // the backup, open for reading and locked
    std::string data;     // its path
    std::string record;   // its record's path
    Record rec;
};

// The unfinished backups in `dir` of the file with this device and inode
// whose record names a path that still leads to it, newest first, each
// locked (backups whose writer still runs are left out). Leftovers of
// writes that never began are removed on the way.
std::vector<Found> unfinished(const std::string& dir, dev_t device, ino_t inode);

// Whether `dir` holds a record, or a leftover of a write that never began,
// at all: one look at the folder.
bool anyLeftover(const std::string& dir);

// Removes the unfinished backups of that file: a write that has just
// replaced its contents whole makes them obsolete.
void dropAll(const std::string& dir, dev_t device, ino_t inode);

} // namespace pw::fileio::backup
