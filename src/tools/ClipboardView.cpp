/*
 * Chooses a view from the format names alone, without reading the data. The kinds are tried one
 * after another over the whole list, so their rank decides before the order of the formats: an
 * image listed ahead of plain text still gives the text view.
 */
#include "tools/ClipboardView.h"

namespace pw {

namespace {
// Text/Plain; charset="UTF-8" becomes text/plain;charset=utf-8, so the comparisons need just one
// spelling.
QString normalised(const QString& format)
{
    QString f = format.toLower();
    f.remove(QLatin1Char(' '));
    f.remove(QLatin1Char('"'));
    return f;
}
} // namespace

int clipboardTextCodePage(const QString& format)
{
    const QString f = normalised(format);
    if (f == QLatin1String("text/plain"))
        return 0;
    const QLatin1String prefix("text/plain;charset=");
    if (!f.startsWith(prefix))
        return -1;
    const QString charset = f.mid(prefix.size());
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8"))
        return 65001;
    if (charset == QLatin1String("windows-1251") || charset == QLatin1String("cp1251"))
        return 1251;
    if (charset == QLatin1String("ibm866") || charset == QLatin1String("cp866")
        || charset == QLatin1String("866"))
        return 866;
    // An unlisted charset, or a further parameter after it, makes the format count as no text at
    // all.
    return -1;
}

ClipboardViewChoice chooseClipboardView(const QStringList& formats)
{
    if (formats.isEmpty())
        return {ClipboardViewKind::Empty, {}};
    for (const QString& f : formats) {
        const int cp = clipboardTextCodePage(f);
        // The choice carries the name as it was given, not the normalised one.
        if (cp >= 0 && cp != 866)
            return {ClipboardViewKind::Text, {f}};
    }
    for (const QString& f : formats)
        if (clipboardTextCodePage(f) == 866)
            return {ClipboardViewKind::OemText, {f}};
    QStringList pictures;
    for (const QString& f : formats) {
        const QString n = normalised(f);
        // Qt's own image goes to the front wherever it was listed; the others keep their order
        // behind it.
        if (n == QLatin1String("application/x-qt-image"))
            pictures.prepend(f);
        else if (n.startsWith(QLatin1String("image/")))
            pictures.append(f);
    }
    if (!pictures.isEmpty())
        return {ClipboardViewKind::Picture, pictures};
    return {ClipboardViewKind::Unknown, {}};
}

QString clipboardEmptyText()
{
    return QStringLiteral("Clipboard is empty");
}

QString clipboardUnknownText()
{
    return QStringLiteral("Cannot display. Data in Clipboard is in an unknown format.");
}

} // namespace pw
