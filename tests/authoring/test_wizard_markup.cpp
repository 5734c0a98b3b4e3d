// The markup the wizards build from their field texts, the number rule of
// their count fields, the colour text and the image wizard's state.
#include <gtest/gtest.h>

#include "authoring/ColorText.h"
#include "authoring/ImageMarkup.h"
#include "authoring/LineMarkup.h"
#include "authoring/ListMarkup.h"
#include "authoring/PictureFilter.h"
#include "authoring/TableMarkup.h"
#include "authoring/WholeNumber.h"
#include "ScopedCurrentDir.h"
#include "TestFiles.h"

#include <optional>
#include <ostream>


// GoogleTest finds this printer by argument-dependent lookup in QString's own namespace, the
// global one. Moved into the unnamed namespace further down it would no longer be found, and a
// failed comparison would print strings in gtest's generic form.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace pw;

// A size field adds a blank, its name, an equals sign, the text and another blank, while the exact
// text "0" adds a single blank. An emptied width between two zeros therefore reads "  width =
// alt": one blank for the height, the width piece without a value, then one blank for the border.
TEST(ImageTag, PieceRules)
{
    // The fields are filled in the order path, width, height, border, hint, so "100", "50" comes
    // out as height = 50 and width = 100. They are all given as text, so the compiler does not
    // notice two of them swapped.
    struct Case { ImageTagFields f; const char* tag; };
    const Case cases[] = {
        // all sizes "0": three single blanks stand for them
        {{"pic.gif", "0", "0", "0", ""}, R"(<img src = "pic.gif"   alt = "">)"},
        // height before width; two blanks between sizes, one before alt
        {{"pic.gif", "100", "50", "1", "Logo"}, R"(<img src = "pic.gif" height = 50  width = 100  border = 1 alt = "Logo">)"},
        // an emptied field keeps its attribute, without a value
        {{"pic.gif", "", "0", "0", ""}, R"(<img src = "pic.gif"  width =   alt = "">)"},
        // only the exact text "0" leaves an attribute out
        {{"a.png", "00", " 0", "x", ""}, R"(<img src = "a.png" height =  0  width = 00  border = x alt = "">)"},
        // no path: src = ""
        {{"", "0", "0", "0", "Подсказка"}, R"(<img src = ""   alt = "Подсказка">)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageTag(c.f), QString::fromUtf8(c.tag)) << c.tag;
}

// Unset shade, width and size parts leave one blank each, and the alignment part brings a blank on
// both sides. At the initial values that makes four blanks before "align"; with no row selected
// the alignment part is gone and three blanks remain before the closing bracket.
TEST(LineTag, PieceRules)
{
    // align is a row of the alignment list: 0 left, 1 center, 2 right, and -1 when no row is
    // selected.
    struct Case { const char* size; const char* width; int align; bool noShade; const char* tag; };
    const Case cases[] = {
        // initial values: shade, width and size parts are single blanks
        {"0", "0", 0, false, "<hr    align = left >"},
        // width before size, although the size field comes first
        {"2", "50", 1, true, "<hr noshade width = 50  size = 2  align = center >"},
        {"3", "0", 2, false, "<hr   size = 3  align = right >"},
        // no item selected: no alignment part
        {"0", "0", -1, false, "<hr   >"},
        // no percent sign is added to the width; empty is written as typed
        {"", "75", 0, false, "<hr  width = 75  size =   align = left >"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineTag(QString::fromUtf8(c.size), QString::fromUtf8(c.width), c.align, c.noShade),
                  QString::fromUtf8(c.tag))
            << c.tag;
}

// The opening line is produced before the count is read, so a bad count returns that line together
// with the error. A count of 0 or below is still a valid number and gives a list without items.
TEST(ListLines, PieceRules)
{
    // The case table keeps references to these entries, so listTypes() has to hand out a container
    // that lives on after the statement. Positions 0 and 7 are the upper-case Latin and the square
    // type, as the next test pins down.
    const ListType& upperLatin = listTypes().at(0);
    const ListType& square = listTypes().at(7);
    // An empty error means success. Count and start are both passed as text, but only the count
    // has to be a number.
    struct Case { const ListType& type; const char* count; const char* start; QStringList lines; const char* error; };
    const Case cases[] = {
        {upperLatin, "1", "1", {R"(<ol type = "A" start = "1">)", "<li>Пункт 1", "</ol>"}, ""},
        // the start attribute on an unordered list too; items from 1 whatever the start
        {square, "2", "5", {R"(<ul type = "square" start = "5">)", "<li>Пункт 1", "<li>Пункт 2", "</ul>"}, ""},
        {upperLatin, "0", "1", {R"(<ol type = "A" start = "1">)", "</ol>"}, ""},
        {upperLatin, "-4", "1", {R"(<ol type = "A" start = "1">)", "</ol>"}, ""},
        // the start field is written as typed
        {upperLatin, "1", "x", {R"(<ol type = "A" start = "x">)", "<li>Пункт 1", "</ol>"}, ""},
        // a count that is no whole number: only the opening line, then the error
        {upperLatin, "x", "1", {R"(<ol type = "A" start = "1">)"}, "'x' is not a valid integer value"},
        {upperLatin, "", "1", {R"(<ol type = "A" start = "1">)"}, "'' is not a valid integer value"},
        {upperLatin, "99999999999", "1", {R"(<ol type = "A" start = "1">)"}, "'99999999999' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // The opening piece ends in a blank and leaves its bracket open; listLines() adds the
        // start attribute and closes it.
        const WizardLines out = listLines(c.type.opening, c.type.closing, QString::fromUtf8(c.count),
                                          QString::fromUtf8(c.start));
        EXPECT_EQ(out.lines, c.lines) << c.count;
        EXPECT_EQ(out.error, QString::fromUtf8(c.error)) << c.count;
    }
}

TEST(ListLines, TypesInRadioButtonOrder)
{
    // The position in listTypes() ties a type to its radio button in the list wizard, so an entry
    // added or moved here changes what the buttons insert. Collecting both columns first lets a
    // failure show the whole order at once.
    QStringList openings, closings;
    for (const ListType& t : listTypes()) {
        openings << t.opening;
        closings << t.closing;
    }
    EXPECT_EQ(openings, QStringList({R"(<ol type = "A" )", R"(<ol type = "a" )", R"(<ol type = "I" )",
                                     R"(<ol type = "i" )", R"(<ol type = "1" )", R"(<ul type = "disc" )",
                                     R"(<ul type = "circle" )", R"(<ul type = "square" )"}));
    EXPECT_EQ(closings, QStringList({"</ol>", "</ol>", "</ol>", "</ol>", "</ol>", "</ul>", "</ul>", "</ul>"}));
}

TEST(ListLines, CountTooLargeToBuildIsRefusedWithoutLines)
{
    // 2000000000 fits an int, so it passes as a number and is turned down for the size of the
    // result. Its message must differ from the one for text that is no number, hence the check
    // that "integer" is missing from it.
    const WizardLines out = listLines(R"(<ol type = "A" )", "</ol>", "2000000000", "1");
    EXPECT_TRUE(out.lines.isEmpty());
    EXPECT_TRUE(out.error.contains("2000000000")) << out.error.toStdString();
    EXPECT_FALSE(out.error.contains("integer"));

    // The largest count that is built gives exactly the most lines.
    const WizardLines most = listLines(R"(<ol type = "A" )", "</ol>", QString::number(kMaxWizardLines - 2), "1");
    EXPECT_TRUE(most.error.isEmpty());
    // A list of n items takes n + 2 lines, so kMaxWizardLines - 2 items land exactly on the limit
    // and one item more goes over it. This is an ASSERT because the next check indexes from the
    // end.
    ASSERT_EQ(most.lines.size(), kMaxWizardLines);
    EXPECT_EQ(most.lines.at(most.lines.size() - 2), QStringLiteral("<li>Пункт %1").arg(kMaxWizardLines - 2));
    EXPECT_TRUE(listLines(R"(<ol type = "A" )", "</ol>", QString::number(kMaxWizardLines - 1), "1").lines.isEmpty());
}

namespace {
// These are the values the table window starts with. The two percent flags are not set here, so
// the expected tag without percent signs relies on TableFields starting them as false.
TableFields initialTable()
{
    TableFields f;
    f.rows = "1";
    f.columns = "1";
    f.alignPiece = tableAlignPiece(0);
    f.width = "100";
    f.height = "100";
    f.border = "1";
    f.borderColor = "#FFFFFF";
    f.bgColor = "#FFFFFF";
    f.spacing = "0";
    f.padding = "0";
    return f;
}
const char* const kInitialTag =
    R"(<table align = "left" width = 100 height = 100 border = 1 bordercolor = #FFFFFF bgcolor = #FFFFFF cellspacing = 0 cellpadding = 0>)";
} // namespace

TEST(TableLines, PieceRules)
{
    // The piece is a finished attribute with its leading blank, which goes into the tag unchanged.
    EXPECT_EQ(tableAlignPiece(1), QStringLiteral(R"( align = "center")"));
    EXPECT_EQ(tableAlignPiece(2), QStringLiteral(R"( align = "right")"));
    EXPECT_EQ(tableAlignPiece(-1), QString());

    // Cell numbers restart in each row: the second row of this table holds cells 1 and 2 again,
    // not 3 and 4.
    TableFields twoByTwo = initialTable();
    twoByTwo.rows = "2";
    twoByTwo.columns = "2";
    twoByTwo.alignPiece = tableAlignPiece(1);
    twoByTwo.width = "80";
    twoByTwo.widthPercent = true;
    twoByTwo.borderColor = "#FF0000";
    twoByTwo.spacing = "2";
    twoByTwo.padding = "4";

    TableFields noAlign = initialTable();
    noAlign.alignPiece.clear();
    noAlign.rows = "0";
    noAlign.width = "";
    // The percent sign follows whatever the field holds, so an empty width with the flag set
    // becomes "width = %".
    noAlign.widthPercent = true;
    noAlign.heightPercent = true;
    noAlign.bgColor = "";

    TableFields noColumns = initialTable();
    noColumns.rows = "2";
    noColumns.columns = "0";

    TableFields rowsNoNumber = initialTable();
    rowsNoNumber.rows = "x";
    TableFields columnsNoNumber = initialTable();
    // The column count is first read inside a row, so with three rows and the column text "y" the
    // output stops after the first row's opening line.
    columnsNoNumber.rows = "3";
    columnsNoNumber.columns = "y";
    // With no row the column count is never read.
    TableFields noRowsColumnsNoNumber = initialTable();
    noRowsColumnsNoNumber.rows = "-1";
    noRowsColumnsNoNumber.columns = "y";

    const QString tag = QString::fromUtf8(kInitialTag);
    struct Case { const char* what; TableFields f; QStringList lines; const char* error; };
    const Case cases[] = {
        {"initial", initialTable(), {tag, "<tr>", "<td>Ячейка 1</td>", "</tr>", "</table>"}, ""},
        {"2x2",
         twoByTwo,
         {R"(<table align = "center" width = 80% height = 100 border = 1 bordercolor = #FF0000 bgcolor = #FFFFFF cellspacing = 2 cellpadding = 4>)",
          "<tr>", "<td>Ячейка 1</td>", "<td>Ячейка 2</td>", "</tr>", "<tr>", "<td>Ячейка 1</td>",
          "<td>Ячейка 2</td>", "</tr>", "</table>"},
         ""},
        {"no alignment, empty values",
         noAlign,
         {"<table width = % height = 100% border = 1 bordercolor = #FFFFFF bgcolor =  cellspacing = 0 cellpadding = 0>",
          "</table>"},
         ""},
        {"no columns", noColumns, {tag, "<tr>", "</tr>", "<tr>", "</tr>", "</table>"}, ""},
        {"rows no number", rowsNoNumber, {tag}, "'x' is not a valid integer value"},
        {"columns no number", columnsNoNumber, {tag, "<tr>"}, "'y' is not a valid integer value"},
        {"no rows, columns no number", noRowsColumnsNoNumber, {tag, "</table>"}, ""},
    };
    for (const Case& c : cases) {
        const WizardLines out = tableLines(c.f);
        EXPECT_EQ(out.lines, c.lines) << c.what;
        EXPECT_EQ(out.error, QString::fromUtf8(c.error)) << c.what;
    }
}

// A table takes 2 + rows * (columns + 2) lines. 100000 by 100000 makes 10000200002, more than 32
// bits hold, and for two counts of 2147483647 even columns + 2 overflows an int, so the size has
// to be worked out in a wider type before it is compared. 2000000000 rows without columns are
// still 4000000002 lines.
TEST(TableLines, CountsTooLargeToBuildAreRefusedWithoutLines)
{
    struct Case { const char* rows; const char* columns; };
    for (const Case c : {Case{"2000000000", "1"}, Case{"100000", "100000"}, Case{"2147483647", "2147483647"},
                         Case{"2000000000", "0"}}) {
        TableFields f = initialTable();
        f.rows = c.rows;
        f.columns = c.columns;
        const WizardLines out = tableLines(f);
        EXPECT_TRUE(out.lines.isEmpty()) << c.rows << " x " << c.columns;
        EXPECT_TRUE(out.error.contains(c.rows)) << out.error.toStdString();
    }
    // 10000 rows of 10 cells take 12 lines each, 120002 in all, so the line limit must not drop
    // below that. The last three lines are cell 10, the row's end and the table's end.
    TableFields big = initialTable();
    big.rows = "10000";
    big.columns = "10";
    const WizardLines out = tableLines(big);
    EXPECT_TRUE(out.error.isEmpty());
    ASSERT_EQ(out.lines.size(), 2 + 10000 * 12);
    EXPECT_EQ(out.lines.at(out.lines.size() - 3), QStringLiteral("<td>Ячейка 10</td>"));
}

// Blanks around the number, a sign and leading zeros are accepted; a blank inside it, a fraction,
// an exponent, a hex prefix and full-width digits are not. The lowest int is written as
// -2147483647 - 1 because 2147483648 by itself does not fit an int.
TEST(WholeNumber, Rule)
{
    struct Case { const char* text; std::optional<int> value; };
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+5", 5}, {" 12 ", 12}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"+", std::nullopt}, {"--1", std::nullopt},
        {"1.5", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"1 2", std::nullopt},
        {"x", std::nullopt}, {"１２", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(notAnIntegerText("1,5"), QStringLiteral("'1,5' is not a valid integer value"));
}

// The value holds blue, green and red from the high end to the low end, the reverse of the text.
// 0x0080FF has FF in its low byte, 80 in the middle and 00 above, which gives "#FF8000".
TEST(ColorText, RedInTheLowByte)
{
    struct Case { quint32 value; const char* text; };
    const Case cases[] = {
        {0x0000FF, "#FF0000"}, // pure red
        {0xFFFFFF, "#FFFFFF"}, // white
        {0x0080FF, "#FF8000"}, // red 255, green 128, blue 0
        {0x00FF00, "#00FF00"}, // pure green
        {0x030201, "#010203"}, // leading zeros
        {0x000000, "#000000"},
        {0xFF0000FF, "#FF0000"}, // the high byte is not a colour
        {0xABCDEF, "#EFCDAB"},  // upper-case digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorText(c.value), QString::fromLatin1(c.text)) << std::hex << c.value;
}

TEST(ImageWizardState, PickedFlagAndPathField)
{
    ImageWizardState s;
    EXPECT_FALSE(s.isPicked());
    const ImageControls none;
    const ImageControls all{true, true, true};
    // The first flag is the check box for the whole path; the other two are properties and view.
    const ImageControls noBox{false, true, true};

    // A picked file: the name alone, or the whole path while the box is ticked.
    EXPECT_EQ(s.picked("/img/logo.bmp"), all);
    EXPECT_TRUE(s.isPicked());
    EXPECT_EQ(s.chosenPath(), QStringLiteral("/img/logo.bmp"));
    EXPECT_EQ(s.pathFieldText(false), QStringLiteral("logo.bmp"));
    EXPECT_EQ(s.pathFieldText(true), QStringLiteral("/img/logo.bmp"));

    // Editing the picked text keeps the box; clearing it ends the pick.
    EXPECT_EQ(s.pathChanged("logo2.bmp", all), all);
    EXPECT_EQ(s.pathChanged("", all), none);
    EXPECT_FALSE(s.isPicked());
    // A path typed by hand enables properties and view, not the box.
    EXPECT_EQ(s.pathChanged("pic.gif", none), noBox);
    EXPECT_EQ(s.pathChanged("", noBox), none);
    // The chosen path stays for the check box.
    EXPECT_EQ(s.chosenPath(), QStringLiteral("/img/logo.bmp"));
}

TEST(ImageWizardState, ViewerPathResolvesAgainstTheCurrentDirectory)
{
    const ScopedCurrentDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty file is enough, since viewerPath() goes by the file being there and not by its
    // content.
    writeBytes(dir.path("pic.png"), "");
    EXPECT_EQ(viewerPath("pic.png"), dir.path("pic.png"));
    EXPECT_EQ(viewerPath("missing.png"), QString());
    EXPECT_EQ(viewerPath("."), QString()); // a folder is no picture
    EXPECT_EQ(viewerPath(""), QString());
}

TEST(PictureFilter, AllFormatsTogetherFirst)
{
    // Extensions of one format share an entry, so jpeg and jpg are both listed under JPEG, and tif
    // and tiff under TIFF. An empty name is dropped.
    EXPECT_EQ(pictureFilter({"bmp", "gif", "jpeg", "jpg", "png", "tif", "tiff"}),
              QStringLiteral("Все изображения (*.bmp *.gif *.jpeg *.jpg *.png *.tif *.tiff);;"
                             "Изображения BMP (*.bmp);;Изображения GIF (*.gif);;Изображения JPEG (*.jpeg *.jpg);;"
                             "Изображения PNG (*.png);;Изображения TIFF (*.tif *.tiff)"));
    // Upper-case names and repeats count once.
    EXPECT_EQ(pictureFilter({"PNG", "png", ""}), QStringLiteral("Все изображения (*.png);;Изображения PNG (*.png)"));
}
