#include "platform/services/RegistryTree.h"

#include <QStringDecoder>

namespace pw {

namespace {

// Sets the order of the roots in toText and the root names fromText accepts; a root left out here
// would be neither written nor read.
constexpr Registry::Root kRoots[] = {Registry::Root::ClassesRoot, Registry::Root::CurrentUser,
                                     Registry::Root::LocalMachine};

// Names match without regard to letter case.
QString folded(const QString& name)
{
    // "Software" and "SOFTWARE" both give "software", which serves as the hash key; the case as
    // written stays in the stored name.
    return name.toCaseFolded();
}

int indexOf(Registry::Root root)
{
    // The enumerators' values 0 to 2 are the indexes into roots_, so a further root needs a larger
    // array.
    return static_cast<int>(root);
}

void appendQuoted(QByteArray& out, const QString& text)
{
    out.append('"');
    for (const char c : text.toUtf8()) {
        // Where char is signed, a UTF-8 byte such as 0xD0 would be negative and count as below
        // 0x20; compared unsigned, it goes out unescaped.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out.append('\\');
            out.append(c);
        } else if (u < 0x20 || u == 0x7F) {
            out.append("\\x");
            // Padded because readQuoted takes exactly two digits: a line feed becomes \x0a, which
            // also keeps the value on one line.
            out.append(QByteArray::number(u, 16).rightJustified(2, '0'));
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a quoted text starting at line[*pos] (the opening quote); *pos ends
// after the closing quote. The bytes are still UTF-8.
std::optional<QByteArray> readQuoted(const QByteArray& line, qsizetype* pos)
{
    // Works on a copy, so *pos moves only once a closing quote is found.
    qsizetype i = *pos;
    if (i >= line.size() || line[i] != '"')
        return std::nullopt;
    ++i;
    QByteArray out;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 >= line.size())
            return std::nullopt;
        const char e = line[i + 1];
        if (e == '\\' || e == '"') {
            out.append(e);
            i += 2;
        } else if (e == 'x' && i + 3 < line.size() && isHexDigit(line[i + 2]) && isHexDigit(line[i + 3])) {
            out.append(static_cast<char>(line.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of input held for a next
    // call.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs on assignment to the QString, so hasError has an answer only after this
    // line.
    QString s = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return s;
}

} // namespace

// The names are part of the store text: toText writes them and fromText matches them exactly,
// letter case included.
QString registryRootName(Registry::Root root)
{
    switch (root) {
    case Registry::Root::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case Registry::Root::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case Registry::Root::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QString();
}

const QByteArray RegistryTree::kHeader = QByteArrayLiteral("Velmora Pagewright registry 1");

std::optional<QStringList> RegistryTree::splitPath(const QString& path)
{
    QStringList names;
    for (const QString& part : path.split(QLatin1Char('\\'))) {
        // "\Software\" splits into an empty part, "Software" and another empty part. Empty parts
        // are skipped here; one between two names is caught by the check on the trimmed path.
        if (part.isEmpty())
            continue;
        if (part.size() > kMaxKeyName)
            return std::nullopt;
        // writeNode puts key names into the bracketed line unescaped, so a line feed in one would
        // break the store text.
        for (const QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return std::nullopt;
        names << part;
    }
    // Only backslashes at the ends may go; an empty name inside is no key.
    const QString trimmed = [&] {
        qsizetype b = 0, e = path.size();
        while (b < e && path[b] == QLatin1Char('\\'))
            ++b;
        while (e > b && path[e - 1] == QLatin1Char('\\'))
            --e;
        return path.mid(b, e - b);
    }();
    if (trimmed.contains(QLatin1String("\\\\")))
        return std::nullopt;
    if (names.size() > kMaxDepth)
        return std::nullopt;
    return names;
}

// The result points into the children vector, so adding or removing a sibling can invalidate it.
const RegistryTree::Node* RegistryTree::child(const Node& n, const QString& name)
{
    const auto it = n.childAt.constFind(folded(name));
    return it == n.childAt.cend() ? nullptr : &n.children[*it];
}

RegistryTree::Node* RegistryTree::child(Node& n, const QString& name)
{
    const auto it = n.childAt.constFind(folded(name));
    return it == n.childAt.cend() ? nullptr : &n.children[*it];
}

// Needed after an erase: with entry 1 of four gone, entries 2 and 3 move to 1 and 2 and their
// stored indexes are wrong.
void RegistryTree::reindex(Node& n)
{
    n.valueAt.clear();
    for (int i = 0; i < int(n.values.size()); ++i)
        n.valueAt.insert(folded(n.values[i].first), i);
    n.childAt.clear();
    for (int i = 0; i < int(n.children.size()); ++i)
        n.childAt.insert(folded(n.children[i].name), i);
}

const RegistryTree::Node* RegistryTree::find(Root root, const QStringList& names) const
{
    const Node* n = &roots_[indexOf(root)];
    for (const QString& name : names) {
        n = child(*n, name);
        if (!n)
            return nullptr;
    }
    return n;
}

RegistryTree::Node* RegistryTree::find(Root root, const QStringList& names)
{
    // Reuses the const walk; the cast is allowed because this object is itself not const.
    return const_cast<Node*>(std::as_const(*this).find(root, names));
}

bool RegistryTree::hasKey(Root root, const QStringList& names) const
{
    return find(root, names) != nullptr;
}

void RegistryTree::createKey(Root root, const QStringList& names)
{
    Node* n = &roots_[indexOf(root)];
    for (const QString& name : names) {
        Node* next = child(*n, name);
        if (!next) {
            // Done before push_back, while the size is still the index the new node will get.
            n->childAt.insert(folded(name), int(n->children.size()));
            n->children.push_back(Node{name, {}, {}, {}, {}});
            // push_back may move the siblings, so the address is taken afterwards. n itself lies
            // in its parent's vector, which does not change here.
            next = &n->children.back();
        }
        n = next;
    }
}

std::optional<QString> RegistryTree::value(Root root, const QStringList& names, const QString& name) const
{
    const Node* n = find(root, names);
    if (!n)
        return std::nullopt;
    const auto it = n->valueAt.constFind(folded(name));
    if (it == n->valueAt.cend())
        return std::nullopt;
    return n->values[*it].second;
}

bool RegistryTree::setValue(Root root, const QStringList& names, const QString& name, const QString& data)
{
    Node* n = find(root, names);
    if (!n)
        return false;
    const auto it = n->valueAt.constFind(folded(name));
    if (it != n->valueAt.cend()) {
        // Only the data changes; the value keeps its place and the name as first written.
        n->values[*it].second = data;
        return true;
    }
    n->valueAt.insert(folded(name), int(n->values.size()));
    n->values.emplace_back(name, data);
    return true;
}

bool RegistryTree::removeValue(Root root, const QStringList& names, const QString& name)
{
    Node* n = find(root, names);
    if (!n)
        return false;
    const auto it = n->valueAt.constFind(folded(name));
    if (it == n->valueAt.cend())
        return false;
    n->values.erase(n->values.begin() + *it);
    reindex(*n);
    return true;
}

bool RegistryTree::removeKey(Root root, const QStringList& names)
{
    if (names.isEmpty())
        return false;
    // For a path of one name the list passed is empty, and find returns the root node as the
    // parent.
    Node* parent = find(root, names.mid(0, names.size() - 1));
    if (!parent)
        return false;
    const auto it = parent->childAt.constFind(folded(names.last()));
    if (it == parent->childAt.cend())
        return false;
    parent->children.erase(parent->children.begin() + *it);
    reindex(*parent);
    return true;
}

void RegistryTree::writeNode(QByteArray& out, const QString& path, const Node& n)
{
    out.append("\n[");
    out.append(path.toUtf8());
    out.append("]\n");
    for (const auto& [name, data] : n.values) {
        if (name.isEmpty())
            out.append('@');
        else
            appendQuoted(out, name);
        out.append('=');
        appendQuoted(out, data);
        out.append('\n');
    }
    // The recursion is as deep as the tree, which kMaxDepth limits for names that came through
    // splitPath.
    for (const Node& c : n.children)
        writeNode(out, path + QLatin1Char('\\') + c.name, c);
}

QByteArray RegistryTree::toText() const
{
    QByteArray out = kHeader + '\n';
    for (Root root : kRoots)
        for (const Node& c : roots_[indexOf(root)].children)
            writeNode(out, registryRootName(root) + QLatin1Char('\\') + c.name, c);
    return out;
}

namespace {

using Key = std::pair<Registry::Root, QStringList>;

// A key line ("[HKEY_...\\path]"): its root and names, or nullopt.
std::optional<Key> keyLine(const QByteArray& line)
{
    if (!line.endsWith(']') || line.size() < 2)
        return std::nullopt;
    const std::optional<QString> inner = decodeUtf8(line.mid(1, line.size() - 2));
    if (!inner)
        return std::nullopt;
    const qsizetype slash = inner->indexOf(QLatin1Char('\\'));
    if (slash <= 0)
        return std::nullopt;
    const QString rootName = inner->left(slash);
    const QString path = inner->mid(slash + 1);
    std::optional<Registry::Root> root;
    for (Registry::Root r : kRoots)
        if (registryRootName(r) == rootName)
            root = r;
    const std::optional<QStringList> names = RegistryTree::splitPath(path);
    if (!root || !names || names->isEmpty() || path.startsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('\\')))
        return std::nullopt;
    return Key{*root, *names};
}

// A value line ('@="data"' or '"name"="data"'): name and data, or nullopt.
std::optional<std::pair<QString, QString>> valueLine(const QByteArray& line)
{
    qsizetype pos = 0;
    QByteArray nameBytes;
    if (line.startsWith('@')) {
        pos = 1;
    } else {
        const std::optional<QByteArray> n = readQuoted(line, &pos);
        if (!n || n->isEmpty())
            return std::nullopt;
        nameBytes = *n;
    }
    if (pos >= line.size() || line[pos] != '=')
        return std::nullopt;
    ++pos;
    const std::optional<QByteArray> data = readQuoted(line, &pos);
    if (!data || pos != line.size())
        return std::nullopt;
    const std::optional<QString> name = decodeUtf8(nameBytes);
    const std::optional<QString> value = decodeUtf8(*data);
    if (!name || !value)
        return std::nullopt;
    return std::make_pair(*name, *value);
}

} // namespace

std::optional<RegistryTree> RegistryTree::read(const QByteArray& text, bool strict, int* damagedLines)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    int damaged = 0;
    // A damaged line: the whole text is no store, or, read leniently, that
    // line alone is left out (a damaged key line with the values below it).
    const auto bad = [&] {
        ++damaged;
        return strict;
    };
    if (lines.isEmpty() || lines.first() != kHeader) {
        if (bad())
            return std::nullopt;
        if (!lines.isEmpty() && !lines.first().startsWith('['))
            lines.removeFirst();
    } else {
        lines.removeFirst();
    }

    RegistryTree tree;
    std::optional<Key> key;
    bool keyDamaged = false;
    for (const QByteArray& line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        if (line.startsWith('[')) {
            key = keyLine(line);
            keyDamaged = !key;
            if (keyDamaged && bad())
                return std::nullopt;
            if (key)
                tree.createKey(key->first, key->second);
            continue;
        }
        const std::optional<std::pair<QString, QString>> value = key ? valueLine(line) : std::nullopt;
        if (!value) {
            // The values of a damaged key go with it, counted once.
            if (!keyDamaged && bad())
                return std::nullopt;
            continue;
        }
        tree.setValue(key->first, key->second, value->first, value->second);
    }
    if (damagedLines)
        *damagedLines = damaged;
    return tree;
}

std::optional<RegistryTree> RegistryTree::fromText(const QByteArray& text)
{
    return read(text, true, nullptr);
}

RegistryTree RegistryTree::intactKeys(const QByteArray& text, int* damagedLines)
{
    return *read(text, false, damagedLines);
}

} // namespace pw
