#pragma once
// Which view the clipboard page shows for the clipboard's formats.
#include <QString>
#include <QStringList>

namespace pw {

enum class ClipboardViewKind {
    Empty,    // nothing on the clipboard
    Text,     // plain text
    OemText,  // text in the OEM code page (866), shown in a fixed font
    Picture,  // an image
    Unknown,  // nothing the page can show
};

struct ClipboardViewChoice {
    ClipboardViewKind kind = ClipboardViewKind::Empty;
    // The format to show (Text, OemText), or the picture formats to try in
    // order (Picture).
    QStringList formats;
};

// The first that applies: no formats, plain text ("text/plain", or with a
// charset of UTF-8 or windows-1251), OEM text ("text/plain" with the
// charset IBM866, cp866 or 866), a picture (Qt's image or any "image/..."),
// anything else. Format names match without regard to case and blanks.
ClipboardViewChoice chooseClipboardView(const QStringList& formats);

// The texts of the page.
QString clipboardEmptyText();
QString clipboardUnknownText();

// The code page a text format names: 0 none (plain "text/plain"), 65001
// UTF-8, 1251, 866; -1 when it is not a text format the page reads.
int clipboardTextCodePage(const QString& format);

} // namespace pw
