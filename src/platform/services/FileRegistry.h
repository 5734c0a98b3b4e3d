#pragma once
// The registry of this platform: the program's own store files.
//
// HKEY_CLASSES_ROOT and HKEY_CURRENT_USER live in one file per user,
// $XDG_CONFIG_HOME/pagewright/registry (default ~/.config/pagewright/),
// shared by every running copy of the program; HKEY_LOCAL_MACHINE lives in
// "machine-registry" beside the program file, so that only a user who may
// write the program's folder can change it. A root whose file the user may
// not write (or, while it does not exist yet, create) counts as absent:
// nothing of it can be opened, read or written.
//
// Every call reads the file afresh. A change is a read-modify-write under a
// lock shared by all processes, and the file is replaced atomically, so two
// copies writing at once lose nothing. A lock that another process holds is
// waited for briefly (kLockWaitMs); then the change throws
// PwError("Unable to write to <file>").
//
// A damaged store (a damaged line, cut short, of another program) reads as
// the keys and values it still holds intact. As soon as the damage is seen
// it is copied to "<file>.damaged" (or "<file>.damaged.N"; an earlier copy of
// the same bytes serves) and the user is told once, through the function
// given to onDamagedStore, naming the file and the copy; a damaged store
// whose copy cannot be made is never replaced.
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "platform/services/Registry.h"

namespace pw {

class RegistryTree;

class FileRegistry : public Registry {
public:
    // The store files of the running program (userStoreFile(),
    // machineStoreFile()), found at each call.
    FileRegistry() = default;
    FileRegistry(QString userFile, QString machineFile);

    bool openKey(Root root, const QString& path, bool create) override;
    std::optional<QString> readString(Root root, const QString& path, const QString& name) override;
    bool writeString(Root root, const QString& path, const QString& name, const QString& value) override;
    bool deleteValue(Root root, const QString& path, const QString& name) override;
    bool deleteKey(Root root, const QString& path) override;

    // The file that holds a root.
    QString storeFile(Root root) const;

    static QString userStoreFile();
    static QString machineStoreFile();
    // Store files larger than this are not read (they count as damaged).
    static constexpr qint64 kMaxStoreSize = 16 * 1024 * 1024;
    // The longest wait for another process's lock on a store.
    static constexpr int kLockWaitMs = 250;

    // Tells the user of a damaged store (the text names the file and its
    // copy), once for each damage seen.
    void onDamagedStore(std::function<void(const QString& text)> tell);

private:
    // Runs `look` over the root's keys; false when the root is absent.
    bool read(Root root, const std::function<bool(const RegistryTree&)>& look) const;
    // Runs `change` over the root's keys and stores the result when the
    // keys changed; false when `change` does or the store refuses.
    bool modify(Root root, const std::function<bool(RegistryTree&)>& change);

    // Copies a damaged store and tells the user, the first time; the copy's
    // path, empty when none could be made.
    QString keepDamaged(const QString& file) const;

    QString userFile_;
    QString machineFile_;
    std::function<void(const QString&)> tell_;
    mutable QSet<QString> told_;   // damaged stores the user has been told of
};

} // namespace pw
