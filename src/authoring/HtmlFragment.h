#pragma once
// The "HTML Format" clipboard fragment.
#include <QByteArray>

namespace pw {

// Header (81 bytes: Version, StartHTML, EndHTML, StartFragment:000081,
// EndFragment:NNNNNN), then the HTML bytes unchanged, then CR LF. NNNNNN is
// the length of the whole text including the closing CR LF, at least six
// digits; from 1,000,000 bytes on it has all its digits and the header grows.
QByteArray htmlClipboardFragment(const QByteArray& html);

} // namespace pw
