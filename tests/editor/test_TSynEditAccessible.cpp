// The editor as assistive tools see it.
#include <gtest/gtest.h>

#include <QAccessible>

#include "EditorTestSupport.h"
#include "TSynEditAccessible.h"

TEST(TSynEditAccessible, NameRoleAndText)
{
    ShownEditor ed;
    ed->setLines({"Жук", "ab"});
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ed.ed.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_NE(dynamic_cast<TSynEditAccessible*>(iface), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Редактор"));
    // Each line ends in CRLF here, the last one too.
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Жук\r\nab\r\n"));

    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    // Characters are counted, not UTF-8 bytes: 3 + 2 for the first line and 2 + 2 for the second.
    EXPECT_EQ(text->characterCount(), 9);
    EXPECT_EQ(text->text(5, 7), QStringLiteral("ab"));
    EXPECT_EQ(text->text(0, 3), QStringLiteral("Жук"));
    ed->setCaretY(2);
    ed->setCaretX(2);
    // The caret's line and column count from 1, offsets from 0: the second line starts at offset
    // 5, and column 2 is one further.
    EXPECT_EQ(text->cursorPosition(), 6);
    text->setCursorPosition(2);
    EXPECT_EQ(ed->caretY(), 1);
    EXPECT_EQ(ed->caretX(), 3);
    text->setSelection(0, 0, 3);
    EXPECT_EQ(ed->selectedText(), QStringLiteral("Жук"));
    int from = -1, to = -1;
    text->selection(0, &from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
    EXPECT_EQ(text->selectionCount(), 1);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
}

TEST(TSynEditAccessible, EditsThroughTheInterfaceAreOrdinaryEdits)
{
    ShownEditor ed;
    ed->setLines({"abc"});
    // Created after setLines, so only the edits made through the interface are counted.
    EventLog log(ed.ed.get());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ed.ed.get());
    QAccessibleEditableTextInterface* edit = iface->editableTextInterface();
    ASSERT_NE(edit, nullptr);
    edit->insertText(1, QStringLiteral("XY"));
    edit->replaceText(0, 1, QStringLiteral("Ж"));
    // The text goes from "abc" to "aXYbc", then "ЖXYbc", and this removes the b at offset 3.
    edit->deleteText(3, 4);
    settle();
    EXPECT_EQ(ed->getLine(0), QStringLiteral("ЖXYc"));
    // All three edits come before control returns to the event loop, so they are reported
    // together, yet each stays an undo step of its own.
    EXPECT_EQ(log.changes, 1);
    ed->undo();
    EXPECT_EQ(ed->getLine(0), QStringLiteral("ЖXYbc"));
}
