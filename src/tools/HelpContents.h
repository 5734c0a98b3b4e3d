#pragma once
// The contents of a compiled help file: its sitemap (.hhc) as a tree of
// topics, and the decoding of the help file's texts.
#include <QByteArray>
#include <QList>
#include <QString>

namespace pw {

struct HelpTopic {
    QString name;    // shown in the contents tree
    QString local;   // page inside the help file ("menu.htm#edit"); empty for a heading
    QList<HelpTopic> children;
};

// Parses sitemap HTML: nested lists of <object type="text/sitemap"> entries
// with their "Name" and "Local" parameters. Tolerates any input; entries
// nested deeper than kMaxHelpDepth stay at that depth.
QList<HelpTopic> parseHelpContents(const QString& html);
inline constexpr int kMaxHelpDepth = 32;

// Texts of a help file: UTF-8 when they are valid UTF-8 with non-ASCII
// bytes, otherwise code page 1251.
QString decodeHelpText(const QByteArray& bytes);

// The topic (depth first) whose page is `local`, ignoring an anchor and
// letter case; nullptr when none is.
const HelpTopic* findHelpTopic(const QList<HelpTopic>& topics, const QString& local);

} // namespace pw
