/*
 * Checks how a list of offered clipboard formats is turned into one kind of view plus the formats
 * to read for it, and checks the two fixed messages. Only format names go in, so no clipboard or
 * window is needed.
 */
#include "tools/ClipboardView.h"

#include <gtest/gtest.h>

using namespace pw;

namespace {
// Turns the kind into a word so that a failed row prints something readable. The switch has no
// default, which lets compilers warn when an enumerator is added without a name here.
const char* kindName(ClipboardViewKind k)
{
    switch (k) {
    case ClipboardViewKind::Empty: return "empty";
    case ClipboardViewKind::Text: return "text";
    case ClipboardViewKind::OemText: return "oem";
    case ClipboardViewKind::Picture: return "picture";
    case ClipboardViewKind::Unknown: return "unknown";
    }
    return "?";
}
} // namespace

TEST(ClipboardView, TheFirstCaseThatApplies)
{
    // Plain text beats code page 866 text, which beats a picture, whatever the order of the offer.
    // The chosen list keeps the offered spelling, since it is used to fetch the data. Among
    // pictures, application/x-qt-image moves to the front and the others keep their order.
    struct Case {
        QStringList formats;
        const char* kind;
        QStringList chosen;
    } cases[] = {
        {{}, "empty", {}},
        {{"text/plain"}, "text", {"text/plain"}},
        // A snippet: "HTML Format" beside the plain text.
        {{"HTML Format", "text/plain"}, "text", {"text/plain"}},
        {{"text/html", "text/plain;charset=utf-8"}, "text", {"text/plain;charset=utf-8"}},
        {{"text/plain; charset=\"windows-1251\""}, "text", {"text/plain; charset=\"windows-1251\""}},
        {{"text/plain;charset=IBM866", "text/plain"}, "text", {"text/plain"}},
        {{"text/plain;charset=IBM866", "image/png"}, "oem", {"text/plain;charset=IBM866"}},
        {{"TEXT/PLAIN;CHARSET=CP866"}, "oem", {"TEXT/PLAIN;CHARSET=CP866"}},
        {{"image/png", "application/x-qt-image", "image/bmp"}, "picture",
         {"application/x-qt-image", "image/png", "image/bmp"}},
        {{"image/svg+xml"}, "picture", {"image/svg+xml"}},
        {{"HTML Format"}, "unknown", {}},
        {{"text/html"}, "unknown", {}},
        {{"text/plain;charset=koi8-r"}, "unknown", {}},
        {{"application/x-kde-cutselection", "text/uri-list"}, "unknown", {}},
    };
    for (const Case& c : cases) {
        const ClipboardViewChoice choice = chooseClipboardView(c.formats);
        // Compares the characters; EXPECT_EQ on two const char* would compare addresses.
        EXPECT_STREQ(kindName(choice.kind), c.kind) << c.formats.join(",").toStdString();
        EXPECT_EQ(choice.formats, c.chosen) << c.formats.join(",").toStdString();
    }
}

TEST(ClipboardView, Texts)
{
    EXPECT_EQ(clipboardEmptyText(), "Clipboard is empty");
    EXPECT_EQ(clipboardUnknownText(), "Cannot display. Data in Clipboard is in an unknown format.");
}
