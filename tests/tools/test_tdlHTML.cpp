#include "ToolTestSupport.h"

#include "FakeServices.h"
#include "authoring/HtmlFragment.h"
#include "platform/core/SystemError.h"
#include "tools/RtfWriter.h"
#include "tools/tdlHTML.h"
#include "platform/core/SystemError.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <cerrno>
#include <utility>

using namespace pw;

namespace {

class ToDoWindow : public ToolTest {
protected:
    void TearDown() override
    {
        form_.reset();
        ToolTest::TearDown();
    }

    TForm12& form()
    {
        if (!form_)
            form_ = std::make_unique<TForm12>(fake.clipboard, fake.clock, author, runner());
        return *form_;
    }
    QString text() { return form().RichEdit1->toPlainText(); }
    void setText(const QString& t)
    {
        form().RichEdit1->setPlainText(t);
    }
    void select(int from, int to)
    {
        QTextCursor c = form().RichEdit1->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        form().RichEdit1->setTextCursor(c);
    }
    void writeList(const QByteArray& bytes) { writeBytes(prog("editor.tdl"), bytes); }

    FakeServices fake;
    QString author = QString::fromUtf8("Иван");
    std::unique_ptr<TForm12> form_;
};

} // namespace

TEST_F(ToDoWindow, LooksAsDesigned)
{
    writeList("");
    TForm12& f = form();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("To-Do лист"));
    EXPECT_EQ(f.size(), QSize(688, 446));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.isHidden());
    EXPECT_EQ(f.RichEdit1->objectName(), "RichEdit1");
    EXPECT_EQ(f.TBXToolbar1->objectName(), "TBXToolbar1");
    EXPECT_EQ(f.TBXDock1->objectName(), "TBXDock1");
    EXPECT_EQ(f.StatusBar1->objectName(), "StatusBar1");
    EXPECT_TRUE(f.StatusBar1->currentMessage().isEmpty());
    EXPECT_EQ(f.RichEdit1->font().family(), "Courier New");
    EXPECT_EQ(f.RichEdit1->font().pixelSize(), 13);
    EXPECT_TRUE(f.RichEdit1->acceptRichText());

    // The toolbar in its order, separators between the groups.
    QStringList order;
    for (QAction* a : f.TBXToolbar1->actions())
        order << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(order, QStringList({"TBXItem11", "|", "TBXItem1", "|", "TBXItem3", "TBXItem2", "|",
                                  "TBXSubmenuItem1", "|", "TBXItem12"}));
    const std::pair<QAction*, const char*> hints[] = {
        {f.TBXItem11, "Сохранить To-Do лист"}, {f.TBXItem1, "Вставить заголовок"},
        {f.TBXItem3, "Вставить текущую дату"}, {f.TBXItem2, "Вставить текущее время"},
        {f.TBXSubmenuItem1, "Вставить смайлик"},  {f.TBXItem12, "Очистить лист"},
    };
    for (const auto& [item, hint] : hints) {
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(hint)) << item->objectName().toStdString();
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
        QWidget* button = f.TBXToolbar1->widgetForAction(item);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), item->objectName());
        EXPECT_FALSE(button->accessibleName().isEmpty() && item->text().isEmpty());
        EXPECT_EQ(item->isEnabled(), item != f.TBXItem11) << item->objectName().toStdString();
    }
    QStringList smileys;
    for (QAction* a : f.TBXSubmenuItem1->menu()->actions())
        smileys << a->objectName() + " " + a->text() + " " + a->toolTip();
    EXPECT_EQ(smileys, QStringList({"TBXItem4 :) :)", "TBXItem5 :( :(", "TBXItem6 :/ :/", "TBXItem8 :\\ :\\",
                                    "TBXItem7 8) 8)", "TBXItem9 :[ :[", "TBXItem10 %) %)"}));
    auto* smileyButton = qobject_cast<QToolButton*>(f.TBXToolbar1->widgetForAction(f.TBXSubmenuItem1));
    ASSERT_NE(smileyButton, nullptr);
    EXPECT_EQ(smileyButton->popupMode(), QToolButton::InstantPopup);
}

TEST_F(ToDoWindow, LoadsTheListAtCreation)
{
    RtfFormat bold;
    bold.bold = true;
    writeList(runsToRtf({{QString::fromUtf8("Сделать:\n"), bold}, {"one", {}}}, "Courier New"));
    EXPECT_EQ(text(), QString::fromUtf8("Сделать:\none"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(form().TBXItem11->isEnabled());
    EXPECT_FALSE(form().RichEdit1->document()->isUndoAvailable());
    EXPECT_EQ(form().RichEdit1->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(ToDoWindow, PlainTextFileLoadsAsTextAndIsSavedAsRichText)
{
    writeList(codepage::toCp1251(QString::fromUtf8("купить хлеб\r\nпозвонить\r\n")));
    EXPECT_EQ(text(), QString::fromUtf8("купить хлеб\nпозвонить\n"));
    EXPECT_TRUE(errors.isEmpty());
    form().RichEdit1->append("x");
    form().TBXItem11->trigger();
    const QByteArray saved = readBytes(prog("editor.tdl"));
    EXPECT_TRUE(saved.startsWith("{\\rtf1")) << saved.constData();
    EXPECT_EQ(rtfToPlainText(saved), QString::fromUtf8("купить хлеб\nпозвонить\n\nx"));
}

TEST_F(ToDoWindow, MissingOrDamagedFileGivesTheErrorAndAnEmptyList)
{
    EXPECT_TRUE(text().isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(prog("editor.tdl")));
    form_.reset();
    errors.clear();

    writeList("{\\rtf1\\ansi{\\b list cut short");
    EXPECT_TRUE(text().isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QString("Cannot open file \"%1\". ").arg(prog("editor.tdl")))) << errors[0].toStdString();
    // The damaged file stays as it was until the list is saved.
    EXPECT_EQ(readBytes(prog("editor.tdl")), "{\\rtf1\\ansi{\\b list cut short");
}

TEST_F(ToDoWindow, EveryChangeEnablesSaveAndSavingDisablesIt)
{
    writeList("");
    form().show();
    QApplication::setActiveWindow(&form());
    form().RichEdit1->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    QTest::keyClicks(form().RichEdit1, "abc");
    EXPECT_EQ(text(), "abc");
    EXPECT_TRUE(form().TBXItem11->isEnabled());
    form().TBXItem11->trigger();
    EXPECT_FALSE(form().TBXItem11->isEnabled());
    EXPECT_EQ(rtfToPlainText(readBytes(prog("editor.tdl"))), "abc");

    // A change of format alone is a change too.
    select(0, 1);
    QTest::keyClick(form().RichEdit1, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(form().TBXItem11->isEnabled());
    form().TBXItem11->trigger();
    const QList<RtfRun> runs = rtfToRuns(readBytes(prog("editor.tdl")));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].format.bold);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[1].format.bold);
}

// Bold, italic, underline, size and colour survive saving and loading.
TEST_F(ToDoWindow, FormatsSurviveSaveAndReload)
{
    writeList("");
    QTextCursor c(form().RichEdit1->document());
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    c.insertText("bold ", f);
    f = QTextCharFormat();
    f.setFontItalic(true);
    f.setFontUnderline(true);
    c.insertText(QString::fromUtf8("курсив "), f);
    f = QTextCharFormat();
    f.setFontPointSize(14);
    f.setForeground(QColor(0xC0, 0x10, 0x20));
    c.insertText("big red", f);
    c.insertBlock();
    c.insertText("plain", QTextCharFormat());
    form().TBXItem11->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    const QByteArray first = readBytes(prog("editor.tdl"));

    form_.reset();
    QTextDocument* doc = form().RichEdit1->document();
    EXPECT_EQ(text(), QString::fromUtf8("bold курсив big red\nplain"));
    const QTextBlock b = doc->firstBlock();
    QList<QTextCharFormat> formats;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        formats << it.fragment().charFormat();
    ASSERT_EQ(formats.size(), 3);
    EXPECT_EQ(formats[0].fontWeight(), QFont::Bold);
    EXPECT_TRUE(formats[1].fontItalic());
    EXPECT_TRUE(formats[1].fontUnderline());
    EXPECT_EQ(formats[2].fontPointSize(), 14);
    EXPECT_EQ(formats[2].foreground().color(), QColor(0xC0, 0x10, 0x20));
    EXPECT_EQ(doc->lastBlock().begin().fragment().charFormat().fontWeight(), QFont::Normal);

    // Saved again unchanged, the file is the same.
    form().RichEdit1->document()->setModified(true);
    form().TBXItem11->setEnabled(true);
    form().TBXItem11->trigger();
    EXPECT_EQ(readBytes(prog("editor.tdl")), first);
}

TEST_F(ToDoWindow, HeadingIsAppendedBelowTheLastLine)
{
    writeList("");
    setText("first\nsecond");
    form().RichEdit1->moveCursor(QTextCursor::Start);
    fake.clock.t = QDateTime(QDate(2006, 3, 7), QTime(9, 5, 41));
    form().TBXItem1->trigger();
    EXPECT_EQ(text(), QString::fromUtf8("first\nsecond\nTo-Do лист\nАвтор: Иван\nВедется с 07.03.2006 09:05"));
    EXPECT_EQ(form().RichEdit1->textCursor().position(), 0);

    // On 31 December at 23:59, with nobody named, in an empty list.
    form().RichEdit1->clear();
    form_.reset();
    author.clear();
    fake.clock.t = QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59));
    form().TBXItem1->trigger();
    EXPECT_EQ(text(), QString::fromUtf8("To-Do лист\nАвтор: \nВедется с 31.12.2006 23:59"));
    EXPECT_TRUE(fake.clipboard.steps.isEmpty()) << "the heading does not use the clipboard";
}

TEST_F(ToDoWindow, HeadingTakesAnEmptyLastLineAndNotTheLastFormat)
{
    writeList("");
    QTextCursor c(form().RichEdit1->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("done\n", bold);
    form().TBXItem1->trigger();
    EXPECT_TRUE(text().startsWith(QString::fromUtf8("done\nTo-Do лист\n"))) << text().toStdString();
    const QTextBlock heading = form().RichEdit1->document()->findBlockByNumber(1);
    EXPECT_NE(heading.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // One undo step takes the whole heading back.
    form().RichEdit1->undo();
    EXPECT_EQ(text(), "done\n");
}

TEST_F(ToDoWindow, DateAndTimeGoThroughTheClipboardToTheCaret)
{
    writeList("");
    setText("ab");
    select(1, 1);
    fake.clock.t = QDateTime(QDate(2006, 3, 7), QTime(9, 5));
    form().TBXItem3->trigger();
    EXPECT_EQ(text(), "a07.03.2006b");
    EXPECT_EQ(form().RichEdit1->textCursor().position(), 11);
    EXPECT_EQ(fake.clipboard.steps, QStringList({"open", "empty", "html", "plain", "close"}));
    EXPECT_EQ(fake.clipboard.text(), "07.03.2006");
    EXPECT_EQ(fake.clipboard.data("HTML Format"), htmlClipboardFragment(QByteArray()));

    // The time replaces the selection.
    select(0, 1);
    form().TBXItem2->trigger();
    EXPECT_EQ(text(), "09:0507.03.2006b");
    EXPECT_EQ(fake.clipboard.text(), "09:05");
}

TEST_F(ToDoWindow, SmileysInsertTheirCaptions)
{
    writeList("");
    const std::pair<QAction*, const char*> items[] = {
        {form().TBXItem4, ":)"}, {form().TBXItem5, ":("}, {form().TBXItem6, ":/"}, {form().TBXItem8, ":\\"},
        {form().TBXItem7, "8)"}, {form().TBXItem9, ":["}, {form().TBXItem10, "%)"},
    };
    QString expected;
    for (const auto& [item, caption] : items) {
        item->trigger();
        expected += QString::fromLatin1(caption);
        EXPECT_EQ(fake.clipboard.text(), QString::fromLatin1(caption));
    }
    EXPECT_EQ(text(), expected);
    EXPECT_TRUE(form().TBXItem11->isEnabled());
}

TEST_F(ToDoWindow, ClipboardFailureShowsTheErrorAndChangesNothing)
{
    writeList("");
    setText("keep");
    fake.clipboard.items["text/plain"] = "before";
    fake.clipboard.failAt = "open";
    form().TBXItem4->trigger();
    EXPECT_EQ(text(), "keep");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "System Error.  Code: 5.\r\nFake error 5");
    EXPECT_EQ(fake.clipboard.text(), "before");
}

TEST_F(ToDoWindow, ClearEmptiesTheBoxButNotTheFile)
{
    writeList(runsToRtf({{"saved", {}}}, "Courier New"));
    const QByteArray before = readBytes(prog("editor.tdl"));
    form().TBXItem12->trigger();
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(form().TBXItem11->isEnabled());
    // Saving, clearing and ending the program leave the saved file as it was.
    form_.reset();
    EXPECT_EQ(readBytes(prog("editor.tdl")), before);
}

TEST_F(ToDoWindow, ClearCanBeUndone)
{
    writeList("");
    setText("oops");
    form().TBXItem12->trigger();
    EXPECT_TRUE(text().isEmpty());
    form().RichEdit1->undo();
    EXPECT_EQ(text(), "oops");
}

TEST_F(ToDoWindow, ClosingHidesAndKeepsTheText)
{
    writeList("");
    form().show();
    setText("unsaved");
    form().close();
    EXPECT_TRUE(form().isHidden());
    form().show();
    EXPECT_EQ(text(), "unsaved");
    EXPECT_TRUE(form().TBXItem11->isEnabled());
}

TEST_F(ToDoWindow, FailedSaveShowsTheErrorAndKeepsSaveEnabled)
{
    writeList("");
    setText("x");
    QFile::remove(prog("editor.tdl"));
    QDir().mkpath(prog("editor.tdl"));
    form().TBXItem11->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString("Cannot create file \"%1\". %2").arg(prog("editor.tdl"), systemErrorText(EISDIR)));
    EXPECT_TRUE(form().TBXItem11->isEnabled());
}
