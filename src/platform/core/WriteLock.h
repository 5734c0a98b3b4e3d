#pragma once
// Serialises the read-modify-write of one file across processes (the
// settings files, the registry store): an advisory lock on the hidden
// ".<file>.lock" beside it (the file's own inode changes with every write,
// so it cannot carry the lock). Readers need none, since a write replaces
// the file whole. Where no lock file can be made (a folder the user may not
// write), the write goes on unlocked.
#include <QString>

namespace pw {

class WriteLock {
public:
    // Waits for the lock, at most timeoutMs.
    explicit WriteLock(const QString& path, int timeoutMs = kTimeoutMs);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    // Another process held the lock all the time: the write should not go on.
    bool timedOut() const { return timedOut_; }

    static constexpr int kTimeoutMs = 5000;

private:
    static constexpr int kPollMs = 2;
    int fd_ = -1;
    bool timedOut_ = false;
};

} // namespace pw
