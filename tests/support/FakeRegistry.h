#pragma once
// The registry in memory, with the store's matching rules, strict about
// its callers: a path no key can have, a value written to a key nobody
// opened or created, or an attempt to delete a root fails the test. Every
// change is logged, so a test can tell what was written and in which order.
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <set>

#include "platform/services/Registry.h"
#include "platform/services/RegistryTree.h"

class FakeRegistry : public pw::Registry {
public:
    pw::RegistryTree tree;
    // Roots the user may not open (HKEY_LOCAL_MACHINE for an ordinary user):
    // they count as absent and refuse every write, without a failure.
    std::set<Root> closed;
    // "create <key>", "write <key> <name>=<value>", "delete <key> <name>",
    // "delete <key>", with <key> as ROOT\path and "@" for the default value;
    // only calls that change something or were refused ("refused ...").
    QStringList changes;

    // Seeds a value, creating its key.
    void set(Root root, const QString& path, const QString& name, const QString& value)
    {
        const QStringList names = checked(path);
        tree.createKey(root, names);
        tree.setValue(root, names, name, value);
    }
    std::optional<QString> value(Root root, const QString& path, const QString& name) const
    {
        return tree.value(root, checked(path), name);
    }
    bool hasKey(Root root, const QString& path) const { return tree.hasKey(root, checked(path)); }

    bool openKey(Root root, const QString& path, bool create) override
    {
        const QStringList names = checked(path);
        if (closed.count(root))
            return false;
        if (create && !tree.hasKey(root, names)) {
            tree.createKey(root, names);
            changes << QStringLiteral("create ") + keyName(root, names);
        }
        return tree.hasKey(root, names);
    }
    std::optional<QString> readString(Root root, const QString& path, const QString& name) override
    {
        const QStringList names = checked(path);
        if (closed.count(root))
            return std::nullopt;
        return tree.value(root, names, name);
    }
    bool writeString(Root root, const QString& path, const QString& name, const QString& v) override
    {
        const QStringList names = checked(path);
        const QString what = QStringLiteral("write %1 %2=%3").arg(keyName(root, names), valueName(name), v);
        if (closed.count(root)) {
            changes << QStringLiteral("refused ") + what;
            return false;
        }
        if (!tree.hasKey(root, names)) {
            ADD_FAILURE() << "value written to a key never opened or created: " << what.toStdString();
            return false;
        }
        tree.setValue(root, names, name, v);
        changes << what;
        return true;
    }
    bool deleteValue(Root root, const QString& path, const QString& name) override
    {
        const QStringList names = checked(path);
        if (closed.count(root))
            return false;
        if (!tree.removeValue(root, names, name))
            return false;
        changes << QStringLiteral("delete %1 %2").arg(keyName(root, names), valueName(name));
        return true;
    }
    bool deleteKey(Root root, const QString& path) override
    {
        const QStringList names = checked(path);
        if (names.isEmpty()) {
            ADD_FAILURE() << "deleting the root " << pw::registryRootName(root).toStdString();
            return false;
        }
        if (closed.count(root))
            return false;
        if (!tree.removeKey(root, names))
            return false;
        changes << QStringLiteral("delete ") + keyName(root, names);
        return true;
    }

    static QString keyName(Root root, const QStringList& names)
    {
        QStringList all{pw::registryRootName(root)};
        all << names;
        return all.join(QLatin1Char('\\'));
    }

private:
    static QString valueName(const QString& name) { return name.isEmpty() ? QStringLiteral("@") : name; }
    static QStringList checked(const QString& path)
    {
        const std::optional<QStringList> names = pw::RegistryTree::splitPath(path);
        if (!names) {
            ADD_FAILURE() << "no key can have the path " << path.toStdString();
            return {};
        }
        return *names;
    }
};
