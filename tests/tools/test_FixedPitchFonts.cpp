// The fonts the program shows fixed-pitch text in, on a system whose
// "monospace" resolves to a font that is not fixed-pitch (this test runs
// with monospace-proportional.conf as its font configuration).
#include <gtest/gtest.h>

#include "FakeToolServices.h"
#include "platform/editor/FixedFont.h"
#include "platform/editor/TSynEdit.h"
#include "tools/ClipboardViewWidget.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>

using namespace pw;

namespace {

class FixedPitchFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        ASSERT_FALSE(system.fixedPitch()) << "the font configuration of this test did not take: monospace is "
                                          << system.family().toStdString();
    }
};

} // namespace

TEST_F(FixedPitchFonts, TheFallbackFamilyIsFixedPitch)
{
    const QString family = fixedPitchFamily();
    EXPECT_TRUE(QFontInfo(QFont(family)).fixedPitch()) << family.toStdString();
    EXPECT_EQ(fixedPitchFamily({QStringLiteral("No Such Family Installed")}), family);
}

TEST_F(FixedPitchFonts, OemTextOfTheClipboardPage)
{
    FakeClipboardWatch watch;
    watch.setFormat("text/plain;charset=IBM866", "\x8f\xe0\xa8\xa2\xa5\xe2");
    TClipboardViewer viewer(watch);
    ASSERT_EQ(viewer.viewKind(), ClipboardViewKind::OemText);
    const QFontInfo shown(viewer.textView()->font());
    EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
}

TEST_F(FixedPitchFonts, TheEditorsText)
{
    TSynEdit editor;
    const QFontInfo shown(editor.font());
    EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
}
