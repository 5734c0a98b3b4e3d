/*
 * Checks the clipboard text that htmlClipboardFragment builds: an 81-byte header with CR LF line
 * ends, the HTML unchanged, and a closing CR LF. The last header number is the length of the whole
 * result, 81 + HTML + 2, padded to six digits. The tests go from empty HTML to texts whose length
 * needs a seventh digit.
 */
#include <gtest/gtest.h>

#include "authoring/HtmlFragment.h"

using namespace pw;

namespace {
// 73 bytes; the six digits and their line break bring the header to 81.
const QByteArray kHeaderStart =
    "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:000081\r\nEndFragment:";
}

TEST(HtmlFragment, HeaderIsEightyOneBytesAndCountsTheClosingBreak)
{
    struct Case { QByteArray html; QByteArray digits; qsizetype size; };
    const Case cases[] = {
        {"<br>", "000087", 87},
        {"", "000083", 83},
        {"<b> </b>", "000091", 91},
    };
    for (const Case& c : cases) {
        const QByteArray f = htmlClipboardFragment(c.html);
        EXPECT_EQ(f.size(), c.size);
        EXPECT_EQ(f, kHeaderStart + c.digits + "\r\n" + c.html + "\r\n");
        // Searching for an empty array finds it at position 0, hence the separate case.
        EXPECT_EQ(f.indexOf(c.html), c.html.isEmpty() ? 0 : 81);
    }
    EXPECT_EQ(kHeaderStart.size() + 6 + 2, 81);
}

TEST(HtmlFragment, BytesOfValue176InTheTextAreKept)
{
    // Each run is six bytes long, as wide as the number field, and must come back unreplaced.
    const QByteArray html = QByteArray("x") + QByteArray(6, char(0xB0)) + "y" + QByteArray(6, char(0xB0));
    const QByteArray f = htmlClipboardFragment(html);
    EXPECT_EQ(f.size(), 81 + html.size() + 2);
    EXPECT_EQ(f.mid(81, html.size()), html);
    EXPECT_EQ(f.left(81), kHeaderStart + QByteArray::number(f.size()).rightJustified(6, '0') + "\r\n");
}

TEST(HtmlFragment, LongTextsGetAllTheirDigits)
{
    // 999,916 bytes of HTML: exactly 999,999 in all, still six digits.
    const QByteArray justSix(999999 - 83, 'a');
    const QByteArray f6 = htmlClipboardFragment(justSix);
    EXPECT_EQ(f6.size(), 999999);
    EXPECT_TRUE(f6.startsWith(kHeaderStart + "999999\r\n"));

    // One more byte: the placeholder text measures 1,000,000 and the header
    // grows by the seventh digit; the number is the length with the placeholder.
    const QByteArray html(1000000, 'b');
    const QByteArray f = htmlClipboardFragment(html);
    const qsizetype measured = 81 + html.size() + 2;
    EXPECT_TRUE(f.startsWith(kHeaderStart + QByteArray::number(measured) + "\r\n"));
    // The seventh digit moves the HTML to offset 82 and makes the result 1,000,084 bytes, one more
    // than the 1,000,083 in the header.
    EXPECT_EQ(f.size(), measured + 1);
    EXPECT_EQ(f.mid(82, html.size()), html);
    EXPECT_TRUE(f.endsWith("b\r\n"));
}
