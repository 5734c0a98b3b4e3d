#pragma once
// Writing whole files, in plain C++ without Qt: the one implementation that
// the program (through FileWrite.h) and the checker program share.
//
// writeAtomic is the way a file that is kept gets new contents: the file
// ends up either wholly the new bytes or untouched, and stays what it was
// (owner, group, mode, hard links, extended attributes; a symbolic link
// stays a link and its target is written). Every write, the flush to the
// disk and the close are checked.
//
// Where a rename keeps all of that, the bytes go to a new file beside the
// target, which replaces it once everything has succeeded. Otherwise (a hard
// link, an owner or group the new file cannot get, extended attributes, a
// folder that allows no new file) the old contents are first copied to a
// backup, with a record of the file it belongs to, the file is overwritten
// in place, and the backup is removed; a failure after the first byte leaves
// the backup and names it. A write killed on the way leaves it too:
// findInterruptedWrite finds it again when the file is next opened.
//
// AtomicWriter is the same write for contents made piece by piece, which
// can be read back from tempPath() before commit() puts them in place.
//
// writeScratch is the cheap write of a private work file (the preview file):
// in place, mode 0600, no flush to the disk, no rename.
//
// Paths are the system's bytes; errors are errno values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw::fileio {

// The bytes of a file as consecutive runs.
using ByteSpans = std::vector<std::string_view>;

// The size and modification time of a file, to notice a change made by
// another program.
struct Stamp {
    bool exists = false;
    int64_t size = 0;
    int64_t mtimeNs = 0;    // since the epoch
    bool operator==(const Stamp& o) const { return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs; }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
};

enum class WriteMethod {
    Created,    // there was no file: a new one took its name
    Replaced,   // a new file replaced the old one by rename
    InPlace,    // the old file was overwritten after a backup copy
};

struct WriteOptions {
    // Where the backup of a write in place goes; empty: defaultBackupDir().
    std::string backupDir;
    // Leave an existing file alone: the write then fails with EEXIST.
    bool noReplace = false;
    // Off: the name itself is written and a symbolic link found there is
    // replaced, never followed (the checker's work files).
    bool followLinks = true;
    // Off: a new file is not flushed to the disk before it takes the file's
    // place, for a work file that is read at once and made anew on every
    // run. A write in place (and its backup) is flushed all the same, since
    // it overwrites the old contents.
    bool durable = true;
    // Set: the write goes on only while the file still has this stamp, or
    // is gone (a stamp that does not exist: only while there is no file),
    // checked just before the new file takes the old one's place, or before
    // the first byte of a write in place; otherwise it fails with
    // changedOnDisk and ESTALE, and the file is left as it is. The check and
    // the write hold a lock of the old file, so that two such writes of one
    // file take turns.
    std::optional<Stamp> unchangedSince;
};

// The outcome of a write: error 0 and the method used, or the errno of the
// first failure and, when the old contents were left in a backup, its path
// (the file is intact unless a backup is named).
struct WriteResult {
    int error = 0;
    WriteMethod method = WriteMethod::Created;
    std::string backupPath;
    // The file was no longer as unchangedSince says (error ESTALE).
    bool changedOnDisk = false;
    // After a success: the stamp of the file written, from its descriptor,
    // so that a file another program put there since is not taken for it.
    Stamp stamp;
    bool ok() const { return error == 0; }
};

WriteResult writeAtomic(const std::string& path, const ByteSpans& parts, const WriteOptions& options = {});

// New contents of a file written in pieces. Nothing changes at the target
// before commit(); a writer destroyed or discarded uncommitted leaves no
// trace. The pieces go to a new file beside the target, or, where only a
// write in place keeps the file what it was, to a private file in the backup
// folder that commit() copies over the old contents.
class AtomicWriter {
public:
    AtomicWriter();
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    // 0, or the errno that stops the write before any byte.
    int begin(const std::string& path, const WriteOptions& options = {});
    // Appends the bytes; false once a write has failed.
    bool write(std::string_view bytes);
    bool ok() const;
    // The errno of the first failure; 0 while none.
    int error() const;
    // The file the new contents are written to until commit.
    const std::string& tempPath() const;
    // Puts the new contents in place (flushed to the disk as the options
    // say); after a failure the temporary file is removed.
    WriteResult commit();
    // Drops the new contents.
    void discard();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Creates or truncates the file (mode 0600; a file of ours gets that mode
// back) and writes the bytes, each write and the close checked. Only a
// regular file is opened, without blocking: a FIFO, socket or device in its
// place is replaced by a new file; a symbolic link is refused (ELOOP), a
// folder too (EISDIR). 0 or errno.
int writeScratch(const std::string& path, const ByteSpans& parts);

// A write in place that ended before it finished: the program was killed
// during it, or it failed after its first byte. The file may be torn; the
// backup holds what it held before. While this object lives it holds the
// backup's lock, so that no other copy of the program acts on it.
class InterruptedWrite {
public:
    InterruptedWrite();
    ~InterruptedWrite();
    InterruptedWrite(InterruptedWrite&&) noexcept;
    InterruptedWrite& operator=(InterruptedWrite&&) noexcept;

    bool found() const;
    // The file as the write named it (absolute, links followed).
    const std::string& file() const;
    // The backup of the old contents.
    const std::string& backup() const;

    // Copies the file's contents as they are now, or the backup's, to a new
    // private file named after the file followed by `suffix` ("-2", "-3"
    // ... added while the name is taken): beside the file, or in the backup
    // folder when its folder allows no new file. 0 or errno; *made is the
    // copy's path.
    int copyFileAside(const std::string& suffix, std::string* made) const;
    int copyBackupAside(const std::string& suffix, std::string* made) const;
    // Writes the old contents back over the file and removes the backup.
    // 0 or errno (the backup is then kept).
    int restore();
    // Removes the backup; the file stays as it is.
    void dismiss();

private:
    int copyAside(int source, const std::string& suffix, std::string* made) const;
    struct State;
    std::unique_ptr<State> state_;
    friend InterruptedWrite findInterruptedWrite(const std::string& path, const std::string& backupDir);
};

// Looks at the backups of the file at `path` (links followed). Those no
// longer needed go: the write finished after all, or never changed a byte.
// So do the leftovers of writes that never began. Returns the newest backup
// of a write that left the file torn, if any; backups of a write that is
// still running (another copy of the program) are left alone.
InterruptedWrite findInterruptedWrite(const std::string& path, const std::string& backupDir = std::string());

// For a file the program keeps for itself (a settings file): the old
// contents of an interrupted write put back at once, without asking.
// 0, or the errno of a restore that failed.
int recoverInterruptedWrite(const std::string& path, const std::string& backupDir = std::string());

// Whether the backup folder holds a backup's record at all (one look at
// the folder), so that a reader can skip the recovery cheaply.
bool mayHoldInterruptedWrites(const std::string& backupDir = std::string());

// The path made absolute against the working folder, with "." and ".."
// and repeated separators taken out.
std::string absolutePath(const std::string& path);

// The file a path names after following symbolic links (the absolute path
// itself when it is none, or a link's target that does not exist yet). Sets
// *error to an errno value and returns an empty text on a loop.
std::string resolveSymbolicLinks(const std::string& path, int* error = nullptr);

// Creates the folder and its missing parents with mode 0700; 0 or errno.
int makePrivateDirs(const std::string& dir);

// $XDG_DATA_HOME/pagewright, or $HOME/.local/share/pagewright when that is
// unset or not an absolute path.
std::string userDataDirectory();
// The per-user directory's "backup" folder.
std::string defaultBackupDir();

} // namespace pw::fileio
