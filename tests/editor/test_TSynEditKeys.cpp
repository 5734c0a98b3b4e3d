// Tab with a selection, and a page made of one huge line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "TSynEdit.h"

namespace {
// sendEvent delivers before it returns, so a test can check the text right after the call, and the
// widget needs no keyboard focus.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(w, &release);
}
}

TEST(TSynEditKeys, TabReplacesASelectionInsteadOfIndentingTheBlock)
{
    TSynEdit ed;
    ed.show();
    ed.setLines({"one", "two", "three"});
    int changes = 0;
    QObject::connect(&ed, &TSynEdit::changed, [&] { ++changes; });
    ed.setSelection(0, 1, 1, 2);   // "ne" .. "tw"
    key(&ed, Qt::Key_Tab);
    // Deleting "ne" to "tw" joins the rest to "oo" with the caret between the letters. Tab then
    // fills with seven spaces up to the stop at width 8, and the second "o" follows there.
    EXPECT_EQ(ed.lines(), QStringList({"o       o", "three"}));
    EXPECT_EQ(changes, 1);
    ed.setSelection(0, 0, 1, 2);
    key(&ed, Qt::Key_Backtab, Qt::ShiftModifier);
    // Backtab over a selection neither removes it nor unindents the lines.
    EXPECT_EQ(ed.lines(), QStringList({"o       o", "three"}));
}

TEST(TSynEditKeys, PageOfOneHugeLineLoadsWithCaretHome)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("one-line.htm");
    QByteArray line;
    line.reserve(8 * 1024 * 1024);
    while (line.size() < 8 * 1024 * 1024)
        line += "<p class=\"x\">text &amp; more</p>";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(line);
    f.close();
    TSynEdit ed;
    ed.show();
    ed.loadFromFile(path);
    EXPECT_EQ(ed.lineCount(), 1);
    EXPECT_EQ(ed.caretX(), 1);
    EXPECT_EQ(ed.caretY(), 1);
}
