#include "platform/services/FileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <unistd.h>
#include <utility>

#include "platform/core/FileWrite.h"
#include "platform/core/KeptCopy.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/WriteLock.h"
#include "platform/services/RegistryTree.h"

namespace pw {

namespace {

using Root = Registry::Root;

// The kind of failure decides what modify may do: Missing starts from an empty tree, Damaged is
// copied aside before it is replaced, and Unreadable stops the change.
enum class Loaded { Ok, Missing, Damaged, Unreadable };

Loaded load(const QString& file, RegistryTree* tree)
{
    const QFileInfo info(file);
    if (!info.exists())
        return Loaded::Missing;
    if (!info.isFile())
        return Loaded::Unreadable;
    if (info.size() > FileRegistry::kMaxStoreSize)
        return Loaded::Damaged;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Loaded::Unreadable;
    const QByteArray bytes = f.read(FileRegistry::kMaxStoreSize + 1);
    if (f.error() != QFileDevice::NoError)
        return Loaded::Unreadable;
    if (bytes.size() > FileRegistry::kMaxStoreSize)
        return Loaded::Damaged;
    int damaged = 0;
    *tree = RegistryTree::intactKeys(bytes, &damaged);
    return damaged ? Loaded::Damaged : Loaded::Ok;
}

// The user may change the store: write the file, or create it in the
// nearest folder on its way that exists.
bool mayChange(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    // An existing store must be both readable and writable. read asks this too, so a store the
    // user may only read is refused there as well.
    if (::access(name.constData(), F_OK) == 0)
        return ::access(name.constData(), R_OK | W_OK) == 0;
    QString dir = QFileInfo(file).absolutePath();
    // Climbs to the first folder that exists: for /home/u/.config/pagewright/registry with only
    // /home/u present, /home/u is tested. A folder that is its own parent is the root and ends the
    // climb.
    while (!QFileInfo::exists(dir)) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            return false;
        dir = up;
    }
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

} // namespace

FileRegistry::FileRegistry(QString userFile, QString machineFile)
    : userFile_(std::move(userFile)), machineFile_(std::move(machineFile))
{
}

QString FileRegistry::userStoreFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an empty one, as the XDG base directory rules
    // ask.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/pagewright/registry");
}

QString FileRegistry::machineStoreFile()
{
    return QDir(programInstallDir()).filePath(QStringLiteral("machine-registry"));
}

// A path given to the constructor wins; an empty one means the default location, worked out anew
// on each call. Roots other than LocalMachine use the user file.
QString FileRegistry::storeFile(Root root) const
{
    if (root == Root::LocalMachine)
        return machineFile_.isEmpty() ? machineStoreFile() : machineFile_;
    return userFile_.isEmpty() ? userStoreFile() : userFile_;
}

void FileRegistry::onDamagedStore(std::function<void(const QString&)> tell)
{
    tell_ = std::move(tell);
}

QString FileRegistry::keepDamaged(const QString& file) const
{
    const QString copy = keepCopyBeside(file, QStringLiteral(".damaged"));
    if (tell_ && !told_.contains(file)) {
        told_.insert(file);
        const QString shown = QDir::toNativeSeparators(file);
        tell_(copy.isEmpty()
                  ? QStringLiteral("Хранилище реестра \"%1\" повреждено: прочитаны только его уцелевшие ключи. "
                                   "Копию файла сделать не удалось, поэтому он не будет изменён.")
                        .arg(shown)
                  : QStringLiteral("Хранилище реестра \"%1\" повреждено: прочитаны только его уцелевшие ключи. "
                                   "Прежде чем файл будет заменён, его копия сохранена как \"%2\".")
                        .arg(shown, QDir::toNativeSeparators(copy)));
    }
    return copy;
}

bool FileRegistry::read(Root root, const std::function<bool(const RegistryTree&)>& look) const
{
    const QString file = storeFile(root);
    if (!mayChange(file))
        return false;
    // A write of it that a killed copy left unfinished is undone first.
    undoInterruptedWrite(file, false, kLockWaitMs);
    RegistryTree tree;
    // A missing store reads as empty, a damaged one as its intact keys.
    if (load(file, &tree) == Loaded::Damaged)
        keepDamaged(file);
    return look(tree);
}

bool FileRegistry::modify(Root root, const std::function<bool(RegistryTree&)>& change)
{
    const QString file = storeFile(root);
    if (!mayChange(file))
        return false;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Nothing is there yet, and nothing is made for a change that fails
        // or changes nothing.
        RegistryTree probe;
        const QByteArray empty = probe.toText();
        if (!change(probe))
            return false;
        if (probe.toText() == empty)
            return true;
        if (makePrivateDirs(folder) != 0)
            return false;
    }
    const WriteLock lock(file, kLockWaitMs);
    if (lock.timedOut())
        throw PwError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(file)));
    undoInterruptedWrite(file, true);
    RegistryTree tree;
    const Loaded state = load(file, &tree);
    if (state == Loaded::Unreadable)
        return false;   // what cannot be read is not replaced
    const QByteArray before = tree.toText();
    if (!change(tree))
        return false;
    const QByteArray after = tree.toText();
    if (after == before)
        return true;
    if (state == Loaded::Damaged && keepDamaged(file).isEmpty())
        return false;
    try {
        writeFileAtomic(file, after);
    } catch (const FileWriteError&) {
        return false;
    }
    // Whole again: a later damage is told anew.
    told_.remove(file);
    return true;
}

bool FileRegistry::openKey(Root root, const QString& path, bool create)
{
    const std::optional<QStringList> names = RegistryTree::splitPath(path);
    if (!names)
        return false;
    if (!create)
        return read(root, [&](const RegistryTree& t) { return t.hasKey(root, *names); });
    // The callback returns true whatever createKey does, so a key that already exists also counts
    // as opened.
    return modify(root, [&](RegistryTree& t) {
        t.createKey(root, *names);
        return true;
    });
}

std::optional<QString> FileRegistry::readString(Root root, const QString& path, const QString& name)
{
    const std::optional<QStringList> names = RegistryTree::splitPath(path);
    if (!names)
        return std::nullopt;
    std::optional<QString> value;
    // The result of read is ignored: if access is refused, value stays empty, just as when the
    // store is missing.
    read(root, [&](const RegistryTree& t) {
        value = t.value(root, *names, name);
        return true;
    });
    return value;
}

bool FileRegistry::writeString(Root root, const QString& path, const QString& name, const QString& value)
{
    const std::optional<QStringList> names = RegistryTree::splitPath(path);
    // An invalid path stops at names, before the lambda could dereference it.
    return names && modify(root, [&](RegistryTree& t) { return t.setValue(root, *names, name, value); });
}

bool FileRegistry::deleteValue(Root root, const QString& path, const QString& name)
{
    const std::optional<QStringList> names = RegistryTree::splitPath(path);
    return names && modify(root, [&](RegistryTree& t) { return t.removeValue(root, *names, name); });
}

bool FileRegistry::deleteKey(Root root, const QString& path)
{
    const std::optional<QStringList> names = RegistryTree::splitPath(path);
    // When removeKey returns false, modify returns before the write and the file stays as it was.
    return names && modify(root, [&](RegistryTree& t) { return t.removeKey(root, *names); });
}

} // namespace pw
