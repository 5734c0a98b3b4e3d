#pragma once
// Where an element of the shown page stands in its source: the element is
// named by its path from the root as the browser's tree has it (at each
// level its tag name and its place among its parent's elements); the same
// text is parsed with an HTML parser that builds the tree as browsers do
// and keeps source positions, and the path is followed there.
#include <QByteArrayView>
#include <QString>
#include <QVector>

namespace pw {

struct ElementStep {
    QString name;   // the tag name, any case
    int index = 0;  // among the parent's element children, from 0
};

struct SourceRange {
    long from = -1, to = -1;   // bytes of the text
    bool valid() const { return from >= 0 && to > from; }
};

// The path as the page's script gives it: JSON [["html",0],["body",1],...];
// empty for anything else.
QVector<ElementStep> elementPathFromJson(const QString& json);

// The start tag of the element at `path` in the UTF-8 text. Where the text's
// tree parts from the path (the page's scripts changed it), the deepest
// element reached is taken; an element that the parser made up (a body or
// tbody without a tag) gives the nearest one above it that has a tag.
// Invalid when not even the root is reached.
SourceRange elementStartTag(QByteArrayView utf8, const QVector<ElementStep>& path);

// The script that gives the path of the element at a point of the page
// (CSS pixels), or null.
QString elementPathScript(int x, int y);

} // namespace pw
