#pragma once
// Writing whole files from Qt code: the atomic write and the scratch write
// of AtomicWrite.h with Qt types, failures thrown as FileWriteError.
//
// writeFileAtomic is the one way the program replaces a file it keeps (a
// page, a settings file, a tool's data file): the file ends up either wholly
// the new bytes or untouched, and stays what it was (owner, group, mode,
// hard links, extended attributes; a symbolic link stays a link and its
// target is written). Every write, the flush to the disk and the close are
// checked. Where a rename cannot keep all of that, the file is written in
// place after a backup copy in the per-user directory, and a failure after
// the first byte names the backup.
//
// writeScratchFile is the cheap write of a private work file (the preview
// file, the checker's page): in place, mode 0600, no flush to the disk, no
// rename.
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "AtomicWrite.h"
#include "PwError.h"
#include "WriteLock.h"

namespace pw {

// A write that failed: the file, the operating system's error code, and the
// backup that holds the old contents when one was left. message() is the
// reason in Russian (and the backup's path), for the caller's error text.
class FileWriteError : public PwError {
public:
    FileWriteError(const QString& path, int code, const QString& backupPath = QString());
    FileWriteError(const QString& path, int code, const QString& backupPath, const QString& message);
    const QString& path() const { return path_; }             // absolute
    int code() const { return code_; }
    const QString& backupPath() const { return backupPath_; } // empty: none left

private:
    QString path_;
    int code_;
    QString backupPath_;
};

// The modification time and size of a file, to notice a change made by
// another program.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;     // since the epoch

    static FileStamp of(const QString& path);   // follows symbolic links
    static FileStamp from(const fileio::Stamp& s) { return FileStamp{s.exists, s.size, s.mtimeNs}; }
    fileio::Stamp plain() const { return fileio::Stamp{exists, size, mtimeNs}; }
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// A write refused because the file no longer had the stamp it was to be
// written over: another program saved it since (AtomicWriteOptions::
// unchangedSince). The file is as the other program left it.
class FileChangedError : public FileWriteError {
public:
    explicit FileChangedError(const QString& path);
};

// The bytes of a file as consecutive runs.
using ByteParts = std::vector<QByteArrayView>;

using WriteMethod = pw::fileio::WriteMethod;

struct AtomicWriteOptions {
    // Where the backup of a write in place goes; empty: the per-user
    // directory's "backup" folder (pw::fileio::defaultBackupDir).
    QString backupDir;
    // Leave an existing file alone: the write then fails with EEXIST.
    bool noReplace = false;
    // Set: the write goes on only while the file still has this stamp (or
    // is gone), checked just before the new contents take the old ones'
    // place; otherwise it throws FileChangedError.
    std::optional<FileStamp> unchangedSince;
};

// What a write did, and the stamp of the file it wrote, taken from that
// file's descriptor (not from whatever the path names afterwards).
struct WriteOutcome {
    WriteMethod method = WriteMethod::Created;
    FileStamp stamp;
};

// Throws FileWriteError; the file is intact unless the error names a backup.
WriteMethod writeFileAtomic(const QString& path, QByteArrayView bytes, const AtomicWriteOptions& options = {});
WriteMethod writeFileAtomic(const QString& path, const ByteParts& parts, const AtomicWriteOptions& options = {});
WriteOutcome writeFileStamped(const QString& path, const ByteParts& parts, const AtomicWriteOptions& options = {});

// Creates or truncates the file (mode 0600; a file of ours gets that mode
// back) and writes the bytes, each write and the close checked. Only a
// regular file is opened, without blocking: anything else but a folder or a
// symbolic link in its place (a FIFO, a socket) is replaced by a new file; a
// symbolic link is refused. Throws FileWriteError.
void writeScratchFile(const QString& path, const ByteParts& parts);
inline void writeScratchFile(const QString& path, QByteArrayView bytes)
{
    writeScratchFile(path, ByteParts{bytes});
}

// The file a path names after following symbolic links (the path itself when
// it is none, or a link's target that does not exist yet). Sets *error to an
// errno value and returns an empty text on a loop.
QString resolveSymbolicLinks(const QString& path, int* error = nullptr);

// Creates the folder and its missing parents with mode 0700; 0 or errno.
int makePrivateDirs(const QString& dir);

// For a file the program keeps for itself (a settings file, a store): a
// write in place of it that ended unfinished (a copy of the program killed
// during it) is undone before the file is read, the contents it had before
// back without a question. `locked`: the caller holds the file's WriteLock;
// otherwise it is taken for that, waiting at most lockWaitMs (a file still
// locked then is read as it is). Only when the backup folder holds a record
// at all.
void undoInterruptedWrite(const QString& path, bool locked, int lockWaitMs = WriteLock::kTimeoutMs);

} // namespace pw
