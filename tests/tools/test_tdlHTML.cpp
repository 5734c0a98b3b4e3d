/*
 * Tests the to-do window through its own widgets: actions are triggered, the text is read from the
 * box, and editor.tdl is checked on disk. The window is created on the first use of form(), and
 * creating it loads the file, so a test writes the file first and touches the window after that.
 * Dropping form_ and calling form() again stands for a restart. The clipboard and the clock are
 * fakes, and messages to the user collect in errors. Saved files are mostly read back as text or
 * runs, so the exact RTF markup is left open.
 */
#include "ToolTestSupport.h"

#include "FakeServices.h"
#include "authoring/HtmlFragment.h"
#include "platform/core/SystemError.h"
#include "tools/RtfWriter.h"
#include "tools/tdlHTML.h"
#include "tools/QtRichText.h"
#include "tools/ToDoList.h"
#include "RtfRunText.h"
#include "platform/core/SystemError.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QClipboard>
#include <QMimeData>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <cerrno>
#include <utility>

using namespace pw;

namespace {

// Holds the window with the fakes and the author's name it is built from. form_ is the last
// member, so it is destroyed before the things that were passed to it.
class ToDoWindow : public ToolTest {
protected:
    void TearDown() override
    {
        // The window goes before the base fixture, since it was built with that fixture's runner()
        // and works on a file the fixture names.
        form_.reset();
        ToolTest::TearDown();
    }

    TForm12& form()
    {
        // What the window reads at creation, the file and the author's name, has to be in place
        // before the first call. After form_.reset() the next call builds a new window from the
        // values of that moment.
        if (!form_)
            form_ = std::make_unique<TForm12>(fake.clipboard, fake.clock, author, runner());
        return *form_;
    }
    // Reading the text creates the window if there is none, so this call may be the one that loads
    // the file and reports its errors.
    QString text() { return form().RichEdit1->toPlainText(); }
    void setText(const QString& t)
    {
        // setPlainText() also clears the undo history, so a later undo() reaches only the steps
        // made after it.
        form().RichEdit1->setPlainText(t);
    }
    void select(int from, int to)
    {
        // textCursor() returns a copy, so the selection takes effect only with setTextCursor().
        // The first setPosition() moves both ends and the second, with KeepAnchor, only the caret;
        // equal positions just place the caret.
        QTextCursor c = form().RichEdit1->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        form().RichEdit1->setTextCursor(c);
    }
    // Call this before the first form() or text(), or the window has already loaded something
    // else.
    void writeList(const QByteArray& bytes) { writeBytes(prog("editor.tdl"), bytes); }

    FakeServices fake;
    QString author = QString::fromUtf8("Иван");
    std::unique_ptr<TForm12> form_;
};

} // namespace

TEST_F(ToDoWindow, LooksAsDesigned)
{
    // An empty file loads without a message, unlike a missing one.
    writeList("");
    TForm12& f = form();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("To-Do лист"));
    EXPECT_EQ(f.size(), QSize(688, 446));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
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
    // Separators are written as "|" so that one comparison checks both the order and the grouping.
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
        // Only Save starts disabled, because nothing has changed since the load.
        EXPECT_EQ(item->isEnabled(), item != f.TBXItem11) << item->objectName().toStdString();
    }
    QStringList smileys;
    for (QAction* a : f.TBXSubmenuItem1->menu()->actions())
        smileys << a->objectName() + " " + a->text() + " " + a->toolTip();
    // The menu's order is not that of the numbers: TBXItem8 comes before TBXItem7. The doubled
    // backslash in the source is a single one in the caption.
    EXPECT_EQ(smileys, QStringList({"TBXItem4 :) :)", "TBXItem5 :( :(", "TBXItem6 :/ :/", "TBXItem8 :\\ :\\",
                                    "TBXItem7 8) 8)", "TBXItem9 :[ :[", "TBXItem10 %) %)"}));
    auto* smileyButton = qobject_cast<QToolButton*>(f.TBXToolbar1->widgetForAction(f.TBXSubmenuItem1));
    ASSERT_NE(smileyButton, nullptr);
    // The button has no action of its own, so a click anywhere on it has to open the menu.
    EXPECT_EQ(smileyButton->popupMode(), QToolButton::InstantPopup);
}

TEST_F(ToDoWindow, LoadsTheListAtCreation)
{
    RtfFormat bold;
    bold.bold = true;
    writeList(runsToRtf({{QString::fromUtf8("Сделать:\n"), bold}, {"one", {}}}, "Courier New"));
    EXPECT_EQ(text(), QString::fromUtf8("Сделать:\none"));
    EXPECT_TRUE(errors.isEmpty());
    // Loading fills the document but counts neither as a change nor as an undo step; otherwise
    // undo would take the user's list away.
    EXPECT_FALSE(form().TBXItem11->isEnabled());
    EXPECT_FALSE(form().RichEdit1->document()->isUndoAvailable());
    EXPECT_EQ(form().RichEdit1->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(ToDoWindow, PlainTextFileLoadsAsTextAndIsSavedAsRichText)
{
    // The text has no RTF header, so it is read as code page 1251, with each CRLF as one line
    // break.
    writeList(codepage::toCp1251(QString::fromUtf8("купить хлеб\r\nпозвонить\r\n")));
    EXPECT_EQ(text(), QString::fromUtf8("купить хлеб\nпозвонить\n"));
    EXPECT_TRUE(errors.isEmpty());
    // The text ends with a line break and so has an empty last paragraph. append() starts another
    // one after it, which gives the two line breaks before x in the saved text.
    form().RichEdit1->append("x");
    form().TBXItem11->trigger();
    const QByteArray saved = readBytes(prog("editor.tdl"));
    EXPECT_TRUE(saved.startsWith("{\\rtf1")) << saved.constData();
    EXPECT_EQ(rtfToPlainText(saved), QString::fromUtf8("купить хлеб\nпозвонить\n\nx"));
}

TEST_F(ToDoWindow, MissingFileGivesTheErrorAndAnEmptyList)
{
    // This line creates the window, so it has to come before the look at errors.
    EXPECT_TRUE(text().isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString("Cannot open file \"%1\". " + pw::systemErrorText(ENOENT)).arg(prog("editor.tdl")));
    form().RichEdit1->setPlainText("new");
    // The missing file does not stop the save, which creates it without a second message.
    form().TBXItem11->trigger();
    EXPECT_EQ(rtfToPlainText(readBytes(prog("editor.tdl"))), "new");
    EXPECT_EQ(errors.size(), 1);
}

// A list that does not read as RTF shows as its text, with the user told and
// a copy kept; the save keeps every bit of that text.
TEST_F(ToDoWindow, DamagedFileShowsAsTextAndTheSaveKeepsIt)
{
    // Two groups are opened and not closed, and a zero byte follows the text. The explicit length
    // 2 is needed because a QByteArray made from a plain literal would end at that zero.
    const QByteArray damaged = codepage::toCp1251(QString::fromUtf8("{\\rtf1\\ansi{\\b купить хлеб")) + QByteArray("\0!", 2);
    writeList(damaged);
    const QString shownText = text();
    EXPECT_TRUE(shownText.contains(QString::fromUtf8("купить хлеб"))) << shownText.toStdString();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QString("\"%1.damaged\"").arg(prog("editor.tdl")))) << errors[0].toStdString();
    // Loading leaves the file itself alone and puts an equal copy beside it. Showing the damaged
    // text is no change, so Save stays disabled.
    EXPECT_EQ(readBytes(prog("editor.tdl")), damaged);
    EXPECT_EQ(readBytes(prog("editor.tdl.damaged")), damaged);
    EXPECT_FALSE(form().TBXItem11->isEnabled());

    form().RichEdit1->moveCursor(QTextCursor::End);
    form().RichEdit1->insertPlainText(QString::fromUtf8("\nпозвонить"));
    form().TBXItem11->trigger();
    EXPECT_EQ(errors.size(), 1);
    // The braces and control words in the box are now plain text, so the save has to escape them
    // for the reader to give them back as characters. The copy still holds the first bytes.
    EXPECT_EQ(rtfToPlainText(readBytes(prog("editor.tdl"))), shownText + QString::fromUtf8("\nпозвонить"));
    EXPECT_EQ(readBytes(prog("editor.tdl.damaged")), damaged);

    // The next start reads the saved list as RTF, with nothing to tell.
    form_.reset();
    // errors belongs to the fixture and outlives the window, so it is emptied to show what the new
    // window reports.
    errors.clear();
    EXPECT_EQ(text(), shownText + QString::fromUtf8("\nпозвонить"));
    EXPECT_TRUE(errors.isEmpty());
}

// A list that cannot be read (here a folder in its place): the box starts
// empty, the user is told, and the first save renames what is there instead
// of replacing it.
TEST_F(ToDoWindow, AFileThatCannotBeShownIsKeptByTheSave)
{
    // mkpath() makes editor.tdl itself a folder with "notes" inside, so opening it as a file
    // fails.
    ASSERT_TRUE(QDir().mkpath(prog("editor.tdl/notes")));
    EXPECT_TRUE(text().isEmpty());
    ASSERT_EQ(errors.size(), 1);
    // The message already gives the name under which the save will keep the old item.
    const QString kept = prog("editor.tdl.old");
    EXPECT_TRUE(errors[0].startsWith(QString("Cannot open file \"%1\". ").arg(prog("editor.tdl")))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains('"' + kept + '"')) << errors[0].toStdString();

    form().RichEdit1->setPlainText("fresh");
    form().TBXItem11->trigger();
    EXPECT_EQ(errors.size(), 1);
    // The folder was renamed as a whole, since "notes" is still in it.
    EXPECT_TRUE(QFileInfo(kept + "/notes").isDir());
    EXPECT_EQ(rtfToPlainText(readBytes(prog("editor.tdl"))), "fresh");
    // Only the first save sets the file aside.
    form().RichEdit1->append("again");
    form().TBXItem11->trigger();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(rtfToPlainText(readBytes(prog("editor.tdl"))), "fresh\nagain");
    // A second kept item would mean that the later save had set aside the new list as well.
    EXPECT_FALSE(QFileInfo::exists(kept + ".1"));
}

TEST_F(ToDoWindow, EveryChangeEnablesSaveAndSavingDisablesIt)
{
    writeList("");
    form().show();
    // Keys are typed into an active window with the box in focus. If the platform does not
    // activate it, the test stops here, so the failure is not taken for one of typing or saving.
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
    // Only the format of "a" changes and the text stays "abc". Saving has to give two runs, "a" in
    // bold and "bc" without it.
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
    // This cursor works on the document directly, so the box's own caret and selection play no
    // part.
    QTextCursor c(form().RichEdit1->document());
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    c.insertText("bold ", f);
    // A fresh format each time keeps the bold or italic of the previous piece out of the next one.
    f = QTextCharFormat();
    f.setFontItalic(true);
    f.setFontUnderline(true);
    c.insertText(QString::fromUtf8("курсив "), f);
    f = QTextCharFormat();
    f.setFontPointSize(14);
    f.setForeground(QColor(0xC0, 0x10, 0x20));
    c.insertText("big red", f);
    c.insertBlock();
    // The empty format is given explicitly so that the red 14 point text does not run on into the
    // new paragraph.
    c.insertText("plain", QTextCharFormat());
    form().TBXItem11->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    const QByteArray first = readBytes(prog("editor.tdl"));

    // A new window has to build the text from the file alone.
    form_.reset();
    QTextDocument* doc = form().RichEdit1->document();
    EXPECT_EQ(text(), QString::fromUtf8("bold курсив big red\nplain"));
    const QTextBlock b = doc->firstBlock();
    QList<QTextCharFormat> formats;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        formats << it.fragment().charFormat();
    // Neighbouring pieces of equal format form one fragment, so three fragments mean that three
    // formats came back. The test stops on another count because the list is indexed below.
    ASSERT_EQ(formats.size(), 3);
    EXPECT_EQ(formats[0].fontWeight(), QFont::Bold);
    EXPECT_TRUE(formats[1].fontItalic());
    EXPECT_TRUE(formats[1].fontUnderline());
    EXPECT_EQ(formats[2].fontPointSize(), 14);
    EXPECT_EQ(formats[2].foreground().color(), QColor(0xC0, 0x10, 0x20));
    EXPECT_EQ(doc->lastBlock().begin().fragment().charFormat().fontWeight(), QFont::Normal);

    // Saved again unchanged, the file is the same.
    form().RichEdit1->document()->setModified(true);
    // After a load Save is disabled, and trigger() does nothing on a disabled action, so it is
    // enabled by hand.
    form().TBXItem11->setEnabled(true);
    form().TBXItem11->trigger();
    // Equal bytes show that loading and saving add nothing, so a list does not drift over many
    // sessions.
    EXPECT_EQ(readBytes(prog("editor.tdl")), first);
}

namespace {
// What the box shows, beyond the runs: every block's alignment, indents and
// list, every fragment's highlight and raised or lowered position.
QStringList layoutOf(const QTextDocument& doc)
{
    // Returns one line for each block, followed by one for each of its fragments, so that two
    // documents can be compared as lists and a mismatch can be read.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // The mask drops the vertical flags, and the list is written as 0 or 1.
        out << QString("block align=%1 indent=%2 left=%3 first=%4 list=%5")
                   .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(f.indent())
                   .arg(f.leftMargin())
                   .arg(f.textIndent())
                   .arg(b.textList() != nullptr);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            out << QString("  [%1] background=%2 valign=%3")
                       .arg(it.fragment().text())
                       .arg(c.background().style() != Qt::NoBrush)
                       .arg(int(c.verticalAlignment()));
        }
    }
    return out;
}
} // namespace

// Pasted rich text comes in with only the formats the file keeps: what the
// box shows after the paste it shows again after a save and a restart.
TEST_F(ToDoWindow, PastedFormattingIsWhatASaveAndARestartKeep)
{
    writeList("");
    auto* mime = new QMimeData;
    // The sample mixes formats that are to stay (bold, italic, colour) with ones that are to go:
    // centring, highlight, raised and lowered text, indents, lists, a table and a picture.
    mime->setHtml(QString::fromUtf8(
        "<p align=center><b>Центр</b> <span style='background:yellow'>жёлтый</span> E=mc<sup>2</sup> H<sub>2</sub>O</p>"
        "<p style='margin-left:40px; text-indent:20px'>отступ <font color=#c01020>красный</font></p>"
        "<ul><li>пункт один</li><li><i>пункт</i> два</li></ul>"
        "<table><tr><td>ячейка</td><td>вторая</td></tr></table><p>конец <img src='x.png'></p>"));
    // The plain text differs from the HTML, so the word checks below would fail if the paste took
    // it instead.
    mime->setText("plain");
    // The clipboard takes ownership of the object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    form().RichEdit1->paste();
    QTextDocument* doc = form().RichEdit1->document();
    const QStringList pasted = layoutOf(*doc);
    const QList<RtfRun> runs = documentRuns(*doc);
    for (const QString& line : pasted) {
        // Qt::AlignLeft is 1 and Qt::AlignHCenter is 4, so a centred paragraph that kept its
        // alignment would give align=4 and fail.
        if (line.startsWith("block"))
            EXPECT_TRUE(line.endsWith("align=0 indent=0 left=0 first=0 list=0") || line.contains("align=1 ")) << line.toStdString();
        else
            EXPECT_TRUE(line.endsWith("background=0 valign=0")) << line.toStdString();
    }
    const QString shownText = doc->toPlainText();
    // The formats may go but not the words: the raised 2 stays in "mc2", and the table cells stay
    // as text.
    for (const char* word : {"Центр", "жёлтый", "mc2", "H2O", "красный", "пункт один", "ячейка", "вторая", "конец"})
        EXPECT_TRUE(shownText.contains(QString::fromUtf8(word))) << word;
    // U+FFFC is the character that stands for a picture in a Qt document.
    EXPECT_FALSE(shownText.contains(QChar(0xFFFC))) << "no picture";
    // Bold, italic and colour stay.
    const std::string described = describe(runs);
    EXPECT_NE(described.find("[Центр|b "), std::string::npos) << described;
    EXPECT_NE(described.find("[пункт|i "), std::string::npos) << described;
    // The colour appears as one decimal number: 0xC01020 is 192 * 65536 + 16 * 256 + 32 =
    // 12587040.
    EXPECT_NE(described.find("[красный\n| fs0 cf12587040"), std::string::npos) << described;

    form().TBXItem11->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    form_.reset();
    // Both the layout and the runs of the new window must equal what the paste gave, so nothing is
    // shown that the file would lose.
    EXPECT_EQ(layoutOf(*form().RichEdit1->document()), pasted);
    EXPECT_EQ(describe(documentRuns(*form().RichEdit1->document())), described);
}

// The saved list as another program shows it: AbiWord reads the file and
// writes its own document, whose runs carry the text and the formats.
TEST_F(ToDoWindow, AnIndependentReaderShowsTheSavedListAndItsFormats)
{
    const QString abiword = QStandardPaths::findExecutable(QStringLiteral("abiword"));
    if (abiword.isEmpty())
        GTEST_SKIP() << "abiword is not installed (scripts/deps.sh installs it)";
    writeList("");
    QTextCursor c(form().RichEdit1->document());
    // Each call starts from an empty format and lets the given function change it, so nothing
    // carries over. The cursor is captured by reference because each insertion has to move it on.
    const auto put = [&c](const char* text, const std::function<void(QTextCharFormat&)>& set) {
        QTextCharFormat f;
        set(f);
        c.insertText(QString::fromUtf8(text), f);
    };
    put("Купить ёлку № 5 — «срочно» ", [](QTextCharFormat&) {});
    put("жирный", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    put(" курсив", [](QTextCharFormat& f) { f.setFontItalic(true); f.setFontUnderline(true); });
    put(" красный", [](QTextCharFormat& f) { f.setForeground(QColor(0xC0, 0x10, 0x20)); f.setFontPointSize(14); });
    put(" зачёркнутый", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    put(" Ариал", [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Arial")}); });
    c.insertBlock();
    // U+2028 breaks the line inside a paragraph, so it must not come back as a second one. The
    // Chinese characters are outside code page 1251, and the emoji takes two UTF-16 units.
    put("中文 😀\u2028строка\tтаб", [](QTextCharFormat&) {});
    form().TBXItem11->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With HOME in the test's directory, what AbiWord writes there stays out of the user's own
    // home. DISPLAY is removed because the conversion has to work without a screen.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.remove(QStringLiteral("DISPLAY"));
    reader.setProcessEnvironment(env);
    const QString out = prog("list.abw");
    reader.start(abiword, {QStringLiteral("--to=abw"), QStringLiteral("--to-name=") + out, prog("editor.tdl")});
    // Waits up to 60 seconds; the result is also false when the program did not start.
    ASSERT_TRUE(reader.waitForFinished(60000));
    QFile abw(out);
    ASSERT_TRUE(abw.open(QIODevice::ReadOnly)) << reader.readAllStandardError().toStdString();

    // Its paragraphs, and for each run its text and properties.
    QStringList paragraphs;
    QList<std::pair<QString, QString>> runs;
    QXmlStreamReader xml(&abw);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("p")) {
            paragraphs << QString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QString props = xml.attributes().value(QLatin1String("props")).toString();
            QString text;
            // Reads up to the end of this run, collecting its characters and turning each br
            // element into a line feed. The check of atEnd() stops the loop when the document
            // breaks off inside a run.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("br"))
                    text += QLatin1Char('\n');
            }
            runs.append({text, props});
            // A run outside a paragraph is still recorded but has no paragraph to join, and last()
            // must not be called on an empty list.
            if (!paragraphs.isEmpty())
                paragraphs.last() += text;
        }
    }
    // A parse error also makes atEnd() true and ends the loops, so it has to be asked for here.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(paragraphs, QStringList({QString::fromUtf8("Купить ёлку № 5 — «срочно» жирный курсив красный зачёркнутый Ариал"),
                                       QString::fromUtf8("中文 😀\nстрока\tтаб")}));
    // Finds a run by its whole text, leading blank included, so the runs must be split just where
    // put() split them. If none fits, the marker text fails the checks and shows up in their
    // messages.
    const auto propsOf = [&runs](const char* text) {
        for (const auto& [t, props] : runs)
            if (t == QString::fromUtf8(text))
                return props;
        return QStringLiteral("<no such run>");
    };
    EXPECT_TRUE(propsOf("жирный").contains("font-weight:bold")) << propsOf("жирный").toStdString();
    EXPECT_TRUE(propsOf(" курсив").contains("font-style:italic")) << propsOf(" курсив").toStdString();
    EXPECT_TRUE(propsOf(" курсив").contains("underline")) << propsOf(" курсив").toStdString();
    EXPECT_TRUE(propsOf(" красный").contains("color:c01020")) << propsOf(" красный").toStdString();
    EXPECT_TRUE(propsOf(" красный").contains("font-size:14pt")) << propsOf(" красный").toStdString();
    EXPECT_TRUE(propsOf(" зачёркнутый").contains("line-through")) << propsOf(" зачёркнутый").toStdString();
    EXPECT_TRUE(propsOf(" Ариал").contains("font-family:Arial")) << propsOf(" Ариал").toStdString();
    // The run before the bold one has to be of normal weight, so the bold has not spread
    // backwards.
    EXPECT_TRUE(propsOf("Купить ёлку № 5 — «срочно» ").contains("font-weight:normal"));
}

TEST_F(ToDoWindow, HeadingIsAppendedBelowTheLastLine)
{
    writeList("");
    setText("first\nsecond");
    // The caret is put at the start to show that the heading goes to the end of the text wherever
    // the caret is, and leaves the caret there.
    form().RichEdit1->moveCursor(QTextCursor::Start);
    // The heading gives hours and minutes only, so 9:05:41 becomes 09:05.
    fake.clock.t = QDateTime(QDate(2006, 3, 7), QTime(9, 5, 41));
    form().TBXItem1->trigger();
    EXPECT_EQ(text(), QString::fromUtf8("first\nsecond\nTo-Do лист\nАвтор: Иван\nВедется с 07.03.2006 09:05"));
    EXPECT_EQ(form().RichEdit1->textCursor().position(), 0);

    // On 31 December at 23:59, with nobody named, in an empty list.
    form().RichEdit1->clear();
    // The name is passed when the window is created, so the old window has to go before the change
    // can count. Nothing was saved, so the file is still empty and so is the new list.
    form_.reset();
    author.clear();
    fake.clock.t = QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59));
    form().TBXItem1->trigger();
    // In an empty list the heading starts on the first line without a blank one above it, and the
    // author's line stays although no name follows.
    EXPECT_EQ(text(), QString::fromUtf8("To-Do лист\nАвтор: \nВедется с 31.12.2006 23:59"));
    EXPECT_TRUE(fake.clipboard.steps.isEmpty()) << "the heading does not use the clipboard";
}

TEST_F(ToDoWindow, HeadingTakesAnEmptyLastLineAndNotTheLastFormat)
{
    writeList("");
    QTextCursor c(form().RichEdit1->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The line break leaves an empty last paragraph in bold. The heading has to use that paragraph
    // without adding another, and must not take over the bold.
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
    // Equal positions only place the caret, here between a and b.
    select(1, 1);
    fake.clock.t = QDateTime(QDate(2006, 3, 7), QTime(9, 5));
    form().TBXItem3->trigger();
    EXPECT_EQ(text(), "a07.03.2006b");
    // The caret was at 1 and the date has 10 characters, so it ends at 11, just behind the date.
    EXPECT_EQ(form().RichEdit1->textCursor().position(), 11);
    // The clipboard is opened and emptied before anything is put in, the HTML entry comes before
    // the plain one, and closing is last.
    EXPECT_EQ(fake.clipboard.steps, QStringList({"open", "empty", "html", "plain", "close"}));
    EXPECT_EQ(fake.clipboard.text(), "07.03.2006");
    // The HTML entry is a fragment with nothing in it; the date itself is only in the plain text.
    EXPECT_EQ(fake.clipboard.data("HTML Format"), htmlClipboardFragment(QByteArray()));

    // The time replaces the selection.
    select(0, 1);
    // Only the "a" is selected, so the time takes its place and the date inserted before stays
    // behind it.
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
        // Each insertion leaves the caret behind its caption, so the captions join up in the order
        // of the triggers.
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
    // The failure comes at the first step, before the clipboard is emptied, so its old text has to
    // survive.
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
    // QTextEdit::clear() would drop the undo history, so the command has to empty the box by an
    // edit that can be undone.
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
    // Closing must not delete the window, because form_ still owns it and the checks below go on
    // using it.
    form().close();
    EXPECT_TRUE(form().isHidden());
    form().show();
    EXPECT_EQ(text(), "unsaved");
    // Closing did not save the text, so Save has to stay available.
    EXPECT_TRUE(form().TBXItem11->isEnabled());
}

TEST_F(ToDoWindow, FailedSaveShowsTheErrorAndKeepsSaveEnabled)
{
    writeList("");
    setText("x");
    // The list has loaded without error before the folder takes its place. The save therefore does
    // not set it aside, as it does after a failed load, and ends with EISDIR.
    QFile::remove(prog("editor.tdl"));
    QDir().mkpath(prog("editor.tdl"));
    form().TBXItem11->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString("Cannot create file \"%1\". %2").arg(prog("editor.tdl"), systemErrorText(EISDIR)));
    // The text is still unsaved, so the user has to be able to try again.
    EXPECT_TRUE(form().TBXItem11->isEnabled());
}
