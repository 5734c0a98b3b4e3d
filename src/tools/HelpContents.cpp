/*
 * Turns sitemap HTML into a tree of topics, decodes the help file's 8-bit texts and finds a topic
 * by its page. parseHelpContents() looks for each '<', has readTag() split the tag into name and
 * attributes, and acts on the list, object and param tags; text between tags is ignored. An entry
 * gathers its values from the params and joins the tree only at the closing object tag. Malformed
 * input raises no error: the result is whatever entries could be read.
 */
#include "tools/HelpContents.h"

#include <QStringDecoder>

#include "platform/core/CodePage.h"

namespace pw {

namespace {

// A tag of the sitemap: its lower-case name ("ul", "/ul", "object", ...)
// and its attributes with lower-case names.
struct Tag {
    QString name;
    QList<QPair<QString, QString>> attrs;
    // Of a repeated attribute the first one wins; a missing one gives a null string, which callers
    // treat like an empty value.
    QString attr(const QString& key) const
    {
        for (const auto& a : attrs)
            if (a.first == key)
                return a.second;
        return QString();
    }
};

// Works in one pass, so "&amp;lt;" becomes "&lt;" and is not decoded again. A reference that is
// not recognised stays as written, its '&' included.
QString decodeEntities(const QString& s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out += s[i];
            continue;
        }
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i + 1);
        // A ';' more than 10 places after the '&' is taken to belong to later text. In "&#x2014;"
        // it is 7 places on, so the reference is decoded.
        if (semi < 0 || semi - i > 10) {
            out += s[i];
            continue;
        }
        const QString name = s.mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint v = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                      : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values past the Unicode range leave code at 0, which below
            // means "not recognised".
            if (ok && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
                code = v;
        } else {
            static const struct { const char* name; char32_t code; } kNamed[] = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
                {"laquo", 0xAB}, {"raquo", 0xBB}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026},
                {"copy", 0xA9}, {"reg", 0xAE}};
            for (const auto& e : kNamed)
                if (name == QLatin1String(e.name))
                    code = e.code;
        }
        if (!code) {
            out += s[i];
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semi;
    }
    return out;
}

// Reads the tag starting at s[i] == '<'; i ends after its '>'.
Tag readTag(const QString& s, qsizetype& i)
{
    Tag t;
    const qsizetype n = s.size();
    ++i;
    auto skipBlanks = [&] {
        while (i < n && s[i].isSpace())
            ++i;
    };
    const qsizetype nameStart = i;
    while (i < n && !s[i].isSpace() && s[i] != QLatin1Char('>'))
        ++i;
    t.name = s.mid(nameStart, i - nameStart).toLower();
    // Each turn moves i past blanks, a key, an '=' with its value or a stray character, so an
    // unclosed tag ends at n. From name="Local" value=x two turns make the pairs (name, Local) and
    // (value, x).
    while (i < n && s[i] != QLatin1Char('>')) {
        skipBlanks();
        const qsizetype keyStart = i;
        while (i < n && !s[i].isSpace() && s[i] != QLatin1Char('=') && s[i] != QLatin1Char('>'))
            ++i;
        const QString key = s.mid(keyStart, i - keyStart).toLower();
        skipBlanks();
        QString value;
        if (i < n && s[i] == QLatin1Char('=')) {
            ++i;
            skipBlanks();
            if (i < n && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
                // Inside quotes a blank or '>' belongs to the value; without a closing quote the
                // value takes the rest of the text.
                const QChar quote = s[i++];
                const qsizetype valueStart = i;
                while (i < n && s[i] != quote)
                    ++i;
                value = s.mid(valueStart, i - valueStart);
                if (i < n)
                    ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < n && !s[i].isSpace() && s[i] != QLatin1Char('>'))
                    ++i;
                value = s.mid(valueStart, i - valueStart);
            }
        }
        // Entities are decoded only now that the value's end is known, so an encoded quote cannot
        // end it early.
        if (!key.isEmpty())
            t.attrs.append({key, decodeEntities(value)});
        else if (i < n && s[i] != QLatin1Char('>'))
            ++i;   // a stray character
    }
    if (i < n)
        ++i;
    return t;
}

// Strips the anchor and any leading slashes, so "/menu.htm#edit" and "menu.htm" compare equal. A
// local that is only an anchor gives an empty page.
QString pagePart(const QString& local)
{
    QString p = local.section(QLatin1Char('#'), 0, 0);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

} // namespace

QList<HelpTopic> parseHelpContents(const QString& html)
{
    QList<HelpTopic> root;
    // The lists being filled, outermost first; each a path of child indices from the root.
    QList<QList<int>> open;
    // Walks down from the root at each use. Paths are kept instead of pointers because appending
    // an entry may move a list's items and leave such pointers dangling.
    auto listAt = [&root](const QList<int>& path) -> QList<HelpTopic>& {
        QList<HelpTopic>* list = &root;
        for (int index : path)
            list = &(*list)[index].children;
        return *list;
    };
    bool inEntry = false;
    int listDepth = 0;   // <ul> levels seen, including those past kMaxHelpDepth
    HelpTopic entry;

    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        if (html[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        // A comment is skipped whole, with any tags inside it; an unclosed one ends the parse.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const Tag t = readTag(html, i);
        if (t.name == QLatin1String("ul")) {
            ++listDepth;
            // The empty path stands for the root list, so the outermost list fills the root
            // itself.
            if (open.isEmpty()) {
                open.append(QList<int>());
            } else if (open.size() < kMaxHelpDepth) {
                // A nested list holds the children of the entry before it.
                QList<int> path = open.last();
                const QList<HelpTopic>& current = listAt(path);
                // With path [2] and four topics in that list, the nested list gets [2, 3]. Without
                // an entry before it there is no parent to hang on, and it shares the list around
                // it.
                if (!current.isEmpty()) {
                    path.append(static_cast<int>(current.size()) - 1);
                }
                open.append(path);
            } else {
                // Beyond the depth limit the same path is pushed again: entries join the deepest
                // allowed list, and each closing tag still has one item to remove.
                open.append(open.last());
            }
        } else if (t.name == QLatin1String("/ul")) {
            // listDepth equals open.size(), as each opening tag adds one to both. A surplus
            // closing tag is ignored, since removeLast() needs a non-empty list.
            if (listDepth > 0) {
                --listDepth;
                open.removeLast();
            }
        } else if (t.name == QLatin1String("object")) {
            inEntry = t.attr(QStringLiteral("type")).compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
            entry = HelpTopic();
        } else if (t.name == QLatin1String("param") && inEntry) {
            const QString key = t.attr(QStringLiteral("name")).toLower();
            // The first non-empty Name and Local of an entry count; later ones are ignored.
            if (key == QLatin1String("name") && entry.name.isEmpty())
                entry.name = t.attr(QStringLiteral("value")).trimmed();
            else if (key == QLatin1String("local") && entry.local.isEmpty())
                entry.local = t.attr(QStringLiteral("value")).trimmed();
        } else if (t.name == QLatin1String("/object")) {
            // An entry without a name is dropped; one outside any list goes to the root.
            if (inEntry && !entry.name.isEmpty())
                listAt(open.isEmpty() ? QList<int>() : open.last()).append(entry);
            inEntry = false;
        }
    }
    return root;
}

QString decodeHelpText(const QByteArray& bytes)
{
    // Pure ASCII reads the same in both encodings, so it skips the UTF-8 attempt.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        // Stateless makes a sequence cut off at the end count as an error too. The bytes CF F0,
        // "Пр" in code page 1251, are invalid UTF-8 and so reach the fallback.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = utf8.decode(bytes);
        if (!utf8.hasError())
            return s;
    }
    return codepage::fromCp1251(bytes);
}

// The result points into the given list and lasts only while that list is unchanged. Headings
// never match, because an empty page is refused before the search; a topic is tested before its
// children.
const HelpTopic* findHelpTopic(const QList<HelpTopic>& topics, const QString& local)
{
    const QString page = pagePart(local);
    if (page.isEmpty())
        return nullptr;
    for (const HelpTopic& t : topics) {
        if (pagePart(t.local).compare(page, Qt::CaseInsensitive) == 0)
            return &t;
        if (const HelpTopic* found = findHelpTopic(t.children, local))
            return found;
    }
    return nullptr;
}

} // namespace pw
