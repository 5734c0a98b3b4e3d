#include "authoring/HtmlFragment.h"

namespace pw {

QByteArray htmlClipboardFragment(const QByteArray& html)
{
    // Six bytes of 0xB0 hold the place of the length until it is known.
    const QByteArray placeholder(6, char(0xB0));

    QByteArray out;
    out.reserve(html.size() + 90);
    out += "Version:0.9\r\n";
    out += "StartHTML:-1";
    out += "\r\n";
    out += "EndHTML:-1";
    out += "\r\n";
    out += "StartFragment:000081";
    out += "\r\n";
    out += "EndFragment:";
    out += placeholder;
    out += "\r\n";
    out += html;
    out += "\r\n";

    // "%.6d" of the length, placeholder included; one replacement, the first
    // occurrence, which stands in the header before any HTML byte.
    const QByteArray digits = QByteArray::number(qint64(out.size())).rightJustified(6, '0');
    const qsizetype at = out.indexOf(placeholder);
    out.replace(at, placeholder.size(), digits);
    return out;
}

} // namespace pw
