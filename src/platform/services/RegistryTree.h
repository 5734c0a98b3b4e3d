#pragma once
// The keys and values of the registry's roots in memory, with the registry's
// matching rules (names without regard to letter case, the default value
// under the empty name), and their text form in a store file.
//
// The text form, UTF-8 with LF line ends:
//
//     Velmora Pagewright registry 1
//
//     [HKEY_CURRENT_USER\Software\Microsoft]
//     @="the default value"
//     "Name"="a value"
//
// one bracketed line per key (every key, also one without values, in the
// order the keys were created, each below its parent), then its values in
// the order they were first written. Inside quotes a backslash escapes
// itself, a double quote, or a control character as \xHH.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "platform/services/Registry.h"

namespace pw {

class RegistryTree {
public:
    using Root = Registry::Root;

    // The key names of a path, or nullopt for a path no key can have: a name
    // with a control character or more than kMaxKeyName characters, or more
    // than kMaxDepth names. The empty path names the root itself.
    static std::optional<QStringList> splitPath(const QString& path);
    static constexpr int kMaxKeyName = 255;
    static constexpr int kMaxDepth = 512;

    bool hasKey(Root root, const QStringList& names) const;
    // Creates the key and the keys above it where missing.
    void createKey(Root root, const QStringList& names);
    std::optional<QString> value(Root root, const QStringList& names, const QString& name) const;
    // False when the key is absent.
    bool setValue(Root root, const QStringList& names, const QString& name, const QString& data);
    // False when the key or the value is absent.
    bool removeValue(Root root, const QStringList& names, const QString& name);
    // Removes the key and everything below it; false when it is absent or
    // the path names the root.
    bool removeKey(Root root, const QStringList& names);

    // The text form: the header, then the keys of each root.
    QByteArray toText() const;
    // nullopt for a text that is not a store: no header, a line of another
    // form, a bad escape, an unknown root, invalid UTF-8.
    static std::optional<RegistryTree> fromText(const QByteArray& text);
    // Every intact key and value of a text that may be damaged: a damaged
    // line is left out, and a damaged key line takes the values below it
    // along. *damagedLines (when given) counts what was left out, the
    // missing or wrong header included.
    static RegistryTree intactKeys(const QByteArray& text, int* damagedLines = nullptr);

    static const QByteArray kHeader;

private:
    static std::optional<RegistryTree> read(const QByteArray& text, bool strict, int* damagedLines);

    // A key: its values and subkeys in their order, each found by its name
    // folded to one letter case.
    struct Node {
        QString name;
        std::vector<std::pair<QString, QString>> values;
        std::vector<Node> children;
        QHash<QString, int> valueAt;
        QHash<QString, int> childAt;
    };
    static const Node* child(const Node& n, const QString& name);
    static Node* child(Node& n, const QString& name);
    static void reindex(Node& n);
    const Node* find(Root root, const QStringList& names) const;
    Node* find(Root root, const QStringList& names);
    static void writeNode(QByteArray& out, const QString& path, const Node& n);

    Node roots_[3];
};

} // namespace pw
