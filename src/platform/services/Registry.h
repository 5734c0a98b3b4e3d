#pragma once
// The registry: three roots of keys; a key holds string values and keys
// below it. Key and value names match without regard to letter case and
// keep the case they were first written with; the default value of a key
// has the empty name. A key path names its keys from the root, separated by
// backslashes ("Software\Microsoft\Internet Explorer"); backslashes at its
// ends are ignored. Every call stands alone: nothing stays open between
// calls. A key the user may not open for reading and writing counts as
// absent and cannot be written. A change that cannot be made because another
// process keeps the store busy throws PwError("Unable to write to <file>").
#include <QString>
#include <optional>

namespace pw {

class Registry {
public:
    enum class Root { ClassesRoot, CurrentUser, LocalMachine };

    virtual ~Registry() = default;

    // True when the key is there to read and write. With create, the key
    // and the keys above it are created first where missing.
    virtual bool openKey(Root root, const QString& path, bool create) = 0;
    // The value; nullopt when the key or the value is absent.
    virtual std::optional<QString> readString(Root root, const QString& path, const QString& name) = 0;
    // Writes a value of an existing key; false when the key is absent or
    // the write is refused.
    virtual bool writeString(Root root, const QString& path, const QString& name, const QString& value) = 0;
    // False when there was nothing to delete or the write is refused.
    virtual bool deleteValue(Root root, const QString& path, const QString& name) = 0;
    // Deletes the key with its values and every key below it.
    virtual bool deleteKey(Root root, const QString& path) = 0;
};

// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE".
QString registryRootName(Registry::Root root);

} // namespace pw
