// The page's file changed, deleted and restored by another process while
// the window is inactive: asked about (once per change) when the window
// becomes active again, loaded again on Yes with the caret line kept; a
// file gone marks the document modified and is reported once; nothing is
// asked while a dialog of the program is open.
#include "MainWindowFixture.h"

#include "EnvGuard.h"
#include "FileTestSupport.h"

#include <QDialog>
#include <QProcess>

#include "shell/StatusTexts.h"

using namespace pw;

namespace {

QByteArray numberedLines(const char* word, int n)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += QByteArray(word) + " " + QByteArray::number(i) + "\r\n";
    return out;
}

class ReloadOnChangeTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        other.setObjectName(QStringLiteral("OtherProgram"));
        other.resize(200, 100);
    }
    void TearDown() override
    {
        other.hide();
        MainWindowTest::TearDown();
    }

    // Another program's shell command over the page's file.
    void byAnotherProcess(const QString& command)
    {
        QProcess p;
        p.setWorkingDirectory(docDir.path());
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << command.toStdString();
    }
    void leaveWindow()
    {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    void comeBack()
    {
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QString shownPath() const { return QDir::toNativeSeparators(doc("page.htm")); }
    QString changedQuestion() const
    {
        return QStringLiteral("Файл \"%1\" изменён другой программой. Загрузить его заново?").arg(shownPath());
    }

    QWidget other;
};

TEST_F(ReloadOnChangeTest, AChangedFileIsOfferedForLoadingAgainOncePerChange)
{
    writeBytes(doc("page.htm"), numberedLines("old", 40));
    open({doc("page.htm"), QStringLiteral("1")});
    comeBack();
    ed()->setCaretY(25);
    leaveWindow();
    byAnotherProcess(QStringLiteral("sed 's/old/new/' page.htm > page.tmp && mv page.tmp page.htm"));

    // Unmodified: the plain question, Yes loads the file with the caret on its line.
    fakes.dialogs.questionAnswers.push_back(Dialogs::Answer::Yes);
    comeBack();
    ASSERT_EQ(fakes.dialogs.questions.size(), 1);
    EXPECT_EQ(fakes.dialogs.questions[0].caption, kAppTitle);
    EXPECT_EQ(fakes.dialogs.questions[0].text, changedQuestion());
    EXPECT_EQ(fakes.dialogs.questions[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(ed()->getLine(0), QStringLiteral("new 1"));
    EXPECT_EQ(ed()->caretY(), 25);
    EXPECT_FALSE(win->document().modified());
    EXPECT_FALSE(ed()->changedOnDisk(doc("page.htm")));

    // No change since: nothing is asked.
    leaveWindow();
    comeBack();
    EXPECT_EQ(fakes.dialogs.questions.size(), 1);

    // Modified: the edits would be lost, No is the default; No keeps them,
    // and the same change is not asked about again.
    ed()->setCaretY(1);
    type(QStringLiteral("edit "));
    leaveWindow();
    byAnotherProcess(QStringLiteral("echo 'third' >> page.htm"));
    fakes.dialogs.questionAnswers.push_back(Dialogs::Answer::No);
    comeBack();
    ASSERT_EQ(fakes.dialogs.questions.size(), 2);
    EXPECT_TRUE(fakes.dialogs.questions[1].text.startsWith(changedQuestion()));
    EXPECT_TRUE(fakes.dialogs.questions[1].text.contains(QStringLiteral("будут потеряны")));
    EXPECT_EQ(fakes.dialogs.questions[1].buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_EQ(ed()->getLine(0), QStringLiteral("edit new 1"));
    EXPECT_TRUE(win->document().modified());
    leaveWindow();
    comeBack();
    EXPECT_EQ(fakes.dialogs.questions.size(), 2);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(ReloadOnChangeTest, AFileDeletedIsReportedOnceAndRestoredIsOfferedAgain)
{
    writeBytes(doc("page.htm"), numberedLines("old", 5));
    open({doc("page.htm"), QStringLiteral("1")});
    comeBack();
    leaveWindow();
    byAnotherProcess(QStringLiteral("mv page.htm moved.htm"));
    comeBack();
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains(shownPath()));
    EXPECT_TRUE(fakes.dialogs.errors[0].contains(QStringLiteral("удалён или перемещён")));
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(ed()->getLine(0), QStringLiteral("old 1"));
    leaveWindow();
    comeBack();
    EXPECT_EQ(fakes.dialogs.errors.size(), 1) << "said once";
    EXPECT_TRUE(fakes.dialogs.questions.isEmpty());

    // Put back as it was: nothing to ask (the document stays modified).
    leaveWindow();
    byAnotherProcess(QStringLiteral("mv moved.htm page.htm"));
    comeBack();
    EXPECT_TRUE(fakes.dialogs.questions.isEmpty());

    // Deleted again, then written anew by the other program.
    leaveWindow();
    byAnotherProcess(QStringLiteral("rm page.htm"));
    comeBack();
    EXPECT_EQ(fakes.dialogs.errors.size(), 2) << "a second deletion is a second change";
    leaveWindow();
    byAnotherProcess(QStringLiteral("printf 'restored\\r\\n' > page.htm"));
    fakes.dialogs.questionAnswers.push_back(Dialogs::Answer::Yes);
    comeBack();
    ASSERT_EQ(fakes.dialogs.questions.size(), 1);
    EXPECT_EQ(fakes.dialogs.questions[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_EQ(ed()->text(), QStringLiteral("restored"));
    EXPECT_FALSE(win->document().modified());
}

TEST_F(ReloadOnChangeTest, NothingIsAskedWhileADialogIsOpenOrWithoutAFile)
{
    writeBytes(doc("page.htm"), numberedLines("old", 5));
    open({doc("page.htm"), QStringLiteral("1")});
    comeBack();
    leaveWindow();
    byAnotherProcess(QStringLiteral("echo more >> page.htm"));
    {
        QDialog dialog(win.get());
        dialog.setModal(true);
        dialog.show();
        QApplication::processEvents();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(win.get(), &activate);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(fakes.dialogs.questions.isEmpty());
    }
    fakes.dialogs.questionAnswers.push_back(Dialogs::Answer::No);
    leaveWindow();
    comeBack();
    EXPECT_EQ(fakes.dialogs.questions.size(), 1);
}

TEST_F(ReloadOnChangeTest, AnUntitledDocumentHasNoFileToWatch)
{
    open();
    comeBack();
    leaveWindow();
    comeBack();
    EXPECT_TRUE(fakes.dialogs.questions.isEmpty());
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

} // namespace

// The other program is a copy of this one, killed while it saved the page:
// loading the page again offers the contents from before that save.
TEST_F(ReloadOnChangeTest, APageTornByAKilledSaveIsOfferedBackWhenLoadedAgain)
{
    QTemporaryDir home(filetest::quickTempRoot() + QStringLiteral("/pw-home-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    EnvGuard data("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString backups = home.filePath(QStringLiteral("pagewright/backup"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QByteArray oldBytes = numberedLines("old", 40000);
    const QByteArray newBytes = numberedLines("new", 40000);
    writeBytes(doc("page.htm"), oldBytes);
    ASSERT_EQ(::link(QFile::encodeName(doc("page.htm")).constData(), QFile::encodeName(doc("twin.htm")).constData()), 0);
    open({doc("page.htm"), QStringLiteral("1")});
    comeBack();
    leaveWindow();
    ASSERT_TRUE(filetest::tearByKilling(doc("page.htm"), oldBytes, newBytes, backups))
        << "no kill landed in the middle of a write";

    fakes.dialogs.questionAnswers.push_back(Dialogs::Answer::Yes);    // load it again
    fakes.dialogs.questionAnswers.push_back(Dialogs::Answer::Yes);    // with the old contents
    comeBack();
    ASSERT_EQ(fakes.dialogs.questions.size(), 2);
    EXPECT_EQ(fakes.dialogs.questions[0].text, changedQuestion());
    EXPECT_TRUE(fakes.dialogs.questions[1].text.startsWith(
        QStringLiteral("Сохранение файла \"%1\" было прервано").arg(shownPath())));
    EXPECT_EQ(readBytes(doc("page.htm")), oldBytes);
    EXPECT_EQ(ed()->getLine(0), QStringLiteral("old 1"));
    EXPECT_FALSE(win->document().modified());
    EXPECT_TRUE(QFile::exists(doc("page.htm.damaged")));
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}
