/*
 * Maps a point on the rendered page to the byte range of a start tag in the source text.
 * elementPathScript() makes the script whose JSON result elementPathFromJson() turns into steps,
 * and elementStartTag() follows those steps through a Gumbo parse of the text. A path that cannot
 * be read comes out empty, and an empty path gives an invalid range.
 */
#include "preview/ElementSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gumbo.h>

namespace pw {

namespace {

QString tagName(const GumboElement& e)
{
    // Tags outside Gumbo's table, such as custom elements, are named from the source, with the
    // bracket and attributes cut off.
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(e.tag));
    GumboStringPiece name = e.original_tag;
    gumbo_tag_from_original_text(&name);
    return QString::fromUtf8(name.data, qsizetype(name.length));
}

bool isElement(const GumboNode* n)
{
    return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE;
}

// The index-th element child.
const GumboNode* elementChild(const GumboNode* parent, int index)
{
    const GumboVector& children = parent->v.element.children;
    int seen = 0;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* c = static_cast<const GumboNode*>(children.data[i]);
        if (!isElement(c))
            continue;
        // Text and comments are skipped uncounted, to match the script's sibling count: among
        // text, p, comment, div, index 1 passes p (seen is 0) and returns div.
        if (seen++ == index)
            return c;
    }
    return nullptr;
}

// Owns one parse result; copying is off because both copies would destroy the same tree. The
// original_tag pointers lead into the parsed text, which must outlive their use.
struct Output {
    explicit Output(QByteArrayView text)
        : out(gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), std::size_t(text.size())))
    {
    }
    ~Output() { gumbo_destroy_output(&kGumboDefaultOptions, out); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    GumboOutput* out;
};

} // namespace

QVector<ElementStep> elementPathFromJson(const QString& json)
{
    QVector<ElementStep> path;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return {};
    for (const QJsonValue& v : doc.array()) {
        const QJsonArray step = v.toArray();
        if (step.size() != 2 || !step[0].isString() || !step[1].isDouble() || step[1].toDouble() < 0)
            return {};
        path.append({step[0].toString(), step[1].toInt()});
    }
    return path;
}

SourceRange elementStartTag(QByteArrayView utf8, const QVector<ElementStep>& path)
{
    if (path.isEmpty() || utf8.isEmpty())
        return {};
    const Output parsed(utf8);
    const GumboNode* node = parsed.out->root;
    if (!node || !isElement(node) || tagName(node->v.element).compare(path[0].name, Qt::CaseInsensitive) != 0)
        return {};
    QVector<const GumboNode*> chain{node};
    for (int i = 1; i < path.size(); ++i) {
        const GumboNode* c = elementChild(node, path[i].index);
        if (!c || tagName(c->v.element).compare(path[i].name, Qt::CaseInsensitive) != 0)
            break;
        chain.append(node = c);
    }
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        const GumboElement& e = chain[i]->v.element;
        if (e.original_tag.length == 0 || !e.original_tag.data)
            continue;
        // original_tag.data points into utf8, so the difference is a byte offset: a 3-byte tag
        // starting 12 bytes in gives from 12 and to 15.
        const long from = long(e.original_tag.data - utf8.data());
        if (from < 0 || from + long(e.original_tag.length) > long(utf8.size()))
            continue;
        return {from, from + long(e.original_tag.length)};
    }
    return {};
}

QString elementPathScript(int x, int y)
{
    // unshift puts each ancestor in front, so the root comes first; i counts the element siblings
    // before e.
    return QStringLiteral(
               "(function() {"
               " var e = document.elementFromPoint(%1, %2); if (!e) return null;"
               " var path = [];"
               " for (; e && e.nodeType === 1; e = e.parentElement) {"
               "  var i = 0; for (var s = e.previousElementSibling; s; s = s.previousElementSibling) i++;"
               "  path.unshift([e.localName, i]);"
               " }"
               " return JSON.stringify(path); })()")
        .arg(x)
        .arg(y);
}

} // namespace pw
