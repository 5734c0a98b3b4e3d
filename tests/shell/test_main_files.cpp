// The file commands of the main window on a real desktop: a file changed by
// another program, the three answers of the encoding question, the folders
// the dialogs start in, and the upkeep of the preview file.
#include "MainWindowFixture.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "EnvGuard.h"
#include "FileTestSupport.h"
#include "platform/core/SystemError.h"
#include "platform/services/QtServices.h"
#include "preview/PreviewFile.h"
#include "shell/FrameContext.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

using namespace pw;

using Answer = Dialogs::Answer;
using namespace filetest;

namespace {

const QString kChanged = QStringLiteral("Файл \"%1\" изменён другой программой после открытия. Перезаписать его?");

QString notSaved(const QString& path)
{
    return QStringLiteral("Файл \"%1\" не сохранен.").arg(QDir::toNativeSeparators(path));
}

// A page of `size` bytes or more, in ordinary lines.
QByteArray largePage(qsizetype size)
{
    QByteArray b;
    b.reserve(size + 64);
    for (int i = 0; b.size() < size; ++i)
        b += "<p>line " + QByteArray::number(i) + "</p>\r\n";
    return b;
}

} // namespace

// ---- a save interrupted by a crash ---------------------------------------------------------

// A page whose save was killed half-way: the next start says so and offers
// the contents from before that save, keeping the torn ones aside under the
// name the question gives; No keeps the page and the old contents aside.
TEST_F(MainWindowTest, PageTornByAKilledSaveIsOfferedBackAtTheNextStart)
{
    QTemporaryDir home(filetest::quickTempRoot() + QStringLiteral("/pw-home-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    EnvGuard data("XDG_DATA_HOME", nameOf(home.path()));
    const QString backups = home.filePath(QStringLiteral("pagewright/backup"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString page = doc("page.htm");
    const QByteArray oldBytes = largePage(1 << 20);
    const QByteArray newBytes = "<p>new</p>\r\n" + largePage(1 << 20);

    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "restored" : "kept as it is");
        QFile::remove(page);
        QFile::remove(doc("twin.htm"));
        writeBytes(page, oldBytes);
        ASSERT_EQ(::link(nameOf(page).constData(), nameOf(doc("twin.htm")).constData()), 0);
        ASSERT_TRUE(tearByKilling(page, oldBytes, newBytes, backups)) << "no kill landed in the middle of a write";
        const QByteArray torn = readBytes(page);

        fakes.dialogs.questionAnswers.push_back(answer);
        TfrmMain& w = open({page, "1"});
        ASSERT_EQ(fakes.dialogs.questions.size(), 1);
        const auto& q = fakes.dialogs.questions[0];
        EXPECT_EQ(q.caption, QStringLiteral("Сохранение файла"));
        EXPECT_EQ(q.buttons, Dialogs::Buttons::YesNo);
        const QString tornCopy = doc("page.htm.damaged"), oldCopy = doc("page.htm.backup");
        EXPECT_EQ(q.text, QStringLiteral("Сохранение файла \"%1\" было прервано, и он может быть испорчен. Его "
                                         "содержимое до этого сохранения уцелело.\n\nВосстановить его?\n\n"
                                         "Да — восстановить; нынешнее содержимое файла будет сохранено в \"%2\".\n"
                                         "Нет — оставить файл как есть; содержимое до прерванного сохранения "
                                         "будет сохранено в \"%3\".")
                              .arg(page, tornCopy, oldCopy));
        if (answer == Answer::Yes) {
            EXPECT_EQ(readBytes(page), oldBytes);
            EXPECT_EQ(readBytes(doc("twin.htm")), oldBytes);    // in place: still one file
            EXPECT_EQ(w.SynEdit1->textBytes(0, oldBytes.size() + 10), oldBytes);
            EXPECT_EQ(readBytes(tornCopy), torn);
            EXPECT_FALSE(QFile::exists(oldCopy));
        } else {
            EXPECT_EQ(readBytes(page), torn);
            EXPECT_EQ(w.SynEdit1->textBytes(0, 12), QByteArray("<p>new</p>\r\n"));    // the torn page, opened
            EXPECT_EQ(readBytes(oldCopy), oldBytes);
            EXPECT_FALSE(QFile::exists(tornCopy));
        }
        EXPECT_FALSE(w.document().modified());
        EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
        EXPECT_EQ(entries(backups), QStringList());
        w.close();
        win.reset();
        fakes.dialogs.questions.clear();

        // Nothing more to offer at the next start.
        open({page, "1"});
        EXPECT_TRUE(fakes.dialogs.questions.isEmpty());
        win->close();
        win.reset();
        QFile::remove(tornCopy);
        QFile::remove(oldCopy);
    }
}

// ---- a file changed by another program -------------------------------------------------

TEST_F(MainWindowTest, FileChangedByAnotherProgramIsOverwrittenOnlyAfterYes)
{
    const QString page = doc("page.htm");
    writeBytes(page, "<p>mine</p>\r\n");
    TfrmMain& w = open({page, "1"});
    type("x");
    writeBytes(page, "<p>another program's, longer</p>\r\n");

    fakes.dialogs.questionAnswers.push_back(Answer::No);
    act(items::TBXItem27)->trigger();
    ASSERT_EQ(fakes.dialogs.questions.size(), 1);
    EXPECT_EQ(fakes.dialogs.questions[0].caption, QStringLiteral("Сохранение файла"));
    EXPECT_EQ(fakes.dialogs.questions[0].text, kChanged.arg(QDir::toNativeSeparators(page)));
    EXPECT_EQ(fakes.dialogs.questions[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(readBytes(page), "<p>another program's, longer</p>\r\n");
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(fakes.dialogs.errors, QStringList({notSaved(page)}));

    fakes.dialogs.questionAnswers.push_back(Answer::Yes);
    act(items::TBXItem9)->trigger();
    EXPECT_EQ(readBytes(page), "x<p>mine</p>\r\n");
    EXPECT_FALSE(w.document().modified());
    EXPECT_FALSE(act(items::TBXItem9)->isEnabled());

    // Saved by us: the next save asks nothing (an unscripted question fails).
    type("y");
    act(items::TBXItem27)->trigger();
    EXPECT_EQ(readBytes(page), "xy<p>mine</p>\r\n");
    EXPECT_EQ(fakes.dialogs.questions.size(), 2);
}

// Another copy of the program saves the page while this one asks how to
// save it: the file is looked at again just before it is replaced, and the
// question about the other program's change comes up after all.
TEST_F(MainWindowTest, PageSavedByAnotherCopyDuringTheSaveBringsTheQuestionBack)
{
    for (const Answer overwrite : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(overwrite == Answer::Yes ? "overwritten" : "kept");
        const QString page = doc("page.htm");
        writeBytes(page, "<p>mine</p>\r\n");
        win.reset();
        fakes.dialogs.questions.clear();
        fakes.dialogs.errors.clear();
        TfrmMain& w = open({page, "1"});
        fakes.clipboard.setText(QStringLiteral("\u2605"));    // not in code page 1251: a question first
        act(items::TBXItem16)->trigger();
        fakes.dialogs.whileAsking = [&](const FakeDialogs::Question& q) {
            if (q.buttons == Dialogs::Buttons::YesNoCancel)
                writeBytes(page, "<p>the other copy's</p>\r\n");
        };
        fakes.dialogs.questionAnswers.push_back(Answer::No);    // 1251 with a character reference
        fakes.dialogs.questionAnswers.push_back(overwrite);
        act(items::TBXItem27)->trigger();
        fakes.dialogs.whileAsking = nullptr;
        ASSERT_EQ(fakes.dialogs.questions.size(), 2);
        EXPECT_EQ(fakes.dialogs.questions[1].text, kChanged.arg(QDir::toNativeSeparators(page)));
        if (overwrite == Answer::Yes) {
            EXPECT_EQ(readBytes(page), "&#9733;<p>mine</p>\r\n");
            EXPECT_FALSE(w.document().modified());
            EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
        } else {
            EXPECT_EQ(readBytes(page), "<p>the other copy's</p>\r\n");
            EXPECT_TRUE(w.document().modified());
            EXPECT_EQ(fakes.dialogs.errors, QStringList({notSaved(page)}));
        }
    }
}

TEST_F(MainWindowTest, FileTouchedByAnotherProgramStopsTheClose)
{
    const QString page = doc("page.htm");
    writeBytes(page, "<p>mine</p>\r\n");
    TfrmMain& w = open({page, "1"});
    type("x");
    // Same size, another modification time.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nameOf(page).constData(), times, 0), 0);

    fakes.dialogs.questionAnswers.push_back(Answer::Yes);   // "Файл был изменен. Сохранить?"
    fakes.dialogs.questionAnswers.push_back(Answer::No);    // changed by another program
    EXPECT_FALSE(w.close());
    ASSERT_EQ(fakes.dialogs.questions.size(), 2);
    EXPECT_EQ(fakes.dialogs.questions[1].text, kChanged.arg(QDir::toNativeSeparators(page)));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(readBytes(page), "<p>mine</p>\r\n");
    EXPECT_TRUE(w.document().modified());
    EXPECT_FALSE(QFile::exists(prog("Pagewrite.ini")));    // like a failed save: no [Debug] keys
}

// ---- the encoding question -----------------------------------------------------------------

// A character that code page 1251 cannot hold: Yes saves UTF-8 and makes the
// page's declaration say so in one undoable step, No saves 1251 with
// numeric character references, Cancel writes nothing.
TEST_F(MainWindowTest, EncodingQuestionHasThreeAnswers)
{
    struct Form {
        const char* name;
        QByteArray declared;   // the page as loaded: ASCII, code page 1251
        QByteArray asUtf8;     // its declaration after Yes
    };
    const Form forms[] = {
        {"meta charset", "<meta charset=\"windows-1251\">\r\n", "<meta charset=\"utf-8\">\r\n"},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"},
        {"xml declaration", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"},
        {"no declaration", "<p>\r\n", "<p>\r\n"},
    };
    const QString typed = QStringLiteral("Ж\u2605");
    for (const Form& f : forms) {
        for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(int(answer)));
            const QString page = doc("page.htm");
            writeBytes(page, f.declared);
            win.reset();
            fakes.dialogs.errors.clear();
            fakes.dialogs.questions.clear();
            TfrmMain& w = open({page, "1"});
            ed()->setCaretY(2);
            fakes.clipboard.setText(typed);
            act(items::TBXItem16)->trigger();   // pasted on the line after the declaration

            fakes.dialogs.questionAnswers.push_back(answer);
            act(items::TBXItem27)->trigger();
            ASSERT_EQ(fakes.dialogs.questions.size(), 1);
            const auto& q = fakes.dialogs.questions[0];
            EXPECT_EQ(q.buttons, Dialogs::Buttons::YesNoCancel);
            EXPECT_TRUE(q.text.startsWith(QStringLiteral("В документе есть символы, которых нет в кодировке Windows-1251 "
                                                         "(первый: «\u2605», строка 2, столбец 2).")))
                << q.text.toStdString();
            EXPECT_TRUE(q.text.contains(QStringLiteral("&#9733;")));

            switch (answer) {
            case Answer::Yes:
                EXPECT_EQ(readBytes(page), f.asUtf8 + typed.toUtf8());
                EXPECT_EQ(ed()->encoding(), TextEncoding::Utf8);
                EXPECT_EQ(w.document().encoding(), TextEncoding::Utf8);
                EXPECT_FALSE(w.document().modified());
                // The declaration's change is one step of its own.
                if (f.asUtf8 != f.declared) {
                    ed()->undoStep();
                    EXPECT_EQ(ed()->getLine(0).toUtf8() + "\r\n", f.declared);
                    EXPECT_EQ(ed()->getLine(1), typed);
                    ed()->redoStep();
                }
                EXPECT_EQ(ed()->getLine(0).toUtf8() + "\r\n", f.asUtf8);
                break;
            case Answer::No:
                EXPECT_EQ(readBytes(page), f.declared + "\xc6&#9733;");
                EXPECT_EQ(ed()->encoding(), TextEncoding::Cp1251);
                EXPECT_FALSE(w.document().modified());
                break;
            default:
                EXPECT_EQ(readBytes(page), f.declared);
                EXPECT_TRUE(w.document().modified());
                EXPECT_EQ(fakes.dialogs.errors, QStringList({notSaved(page)}));
                break;
            }
            w.document().clearModified();
        }
    }
}

// ---- the folders of the dialogs -------------------------------------------------------------

TEST_F(MainWindowTest, SaveDialogOfAnUntitledPageStartsInTheLastPagesFolder)
{
    open();
    type("a");
    fakes.dialogs.saveAnswers.push_back(QString());
    act(items::TBXItem126)->trigger();
    EXPECT_EQ(fakes.dialogs.saveDirs.value(0), QDir::homePath());

    // A page opened in another folder, by a typed name of a file that does not exist yet.
    fakes.dialogs.openAnswers.push_back(doc("sub/new page.htm"));
    act(items::TBXItem24)->trigger();
    EXPECT_EQ(fakes.dialogs.openExistingOnly, QList<bool>({false}));
    ASSERT_EQ(fakes.launcher.detached.size(), 1);
    EXPECT_EQ(fakes.launcher.detached[0].args, QStringList({doc("sub/new page.htm"), "1"}));
    fakes.dialogs.saveAnswers.push_back(QString());
    act(items::TBXItem126)->trigger();
    EXPECT_EQ(fakes.dialogs.saveDirs.value(1), doc("sub"));

    // Saved through the dialog: the page now has a file, and its dialogs
    // start in the process's current folder as before.
    fakes.dialogs.saveAnswers.push_back(doc("saved.htm"));
    act(items::TBXItem126)->trigger();
    fakes.dialogs.saveAnswers.push_back(QString());
    act(items::TBXItem126)->trigger();
    EXPECT_EQ(fakes.dialogs.saveDirs.value(3), QDir::currentPath());
}

// The real dialog takes a typed name of a missing file for the Open command,
// and only there.
TEST(QtDialogsOpen, TypedNameOfAMissingFile)
{
    QTemporaryDir dir;
    QtDialogs dialogs;
    for (const bool existingOnly : {false, true}) {
        SCOPED_TRACE(existingOnly);
        bool refused = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->selectFile(QStringLiteral("missing.htm"));
            // A refusal shows its own message box; close it when it comes.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refused = true;
                    box->close();
                }
            });
            static_cast<QDialog*>(d)->accept();   // the dialog's own check of the typed name
            if (d->isVisible())
                d->reject();
        });
        const QString path =
            dialogs.openFile(QStringLiteral("Открыть HTML-документ"), QStringLiteral("Все файлы (*)"), dir.path(),
                             QString(), existingOnly);
        if (existingOnly) {
            EXPECT_TRUE(refused);
            EXPECT_EQ(path, QString());
        } else {
            EXPECT_FALSE(refused);
            EXPECT_EQ(path, dir.filePath(QStringLiteral("missing.htm")));
        }
    }
}

// ---- the preview file -------------------------------------------------------------------------

TEST_F(MainWindowTest, PreviewFileOfASmallPageIsPrivateAndWrittenAtEachChange)
{
    open();
    type("a");
    EXPECT_EQ(readBytes(prog("temp.htm")), "a");
    const struct stat first = statOf(prog("temp.htm"));
    EXPECT_EQ(first.st_mode & 07777, 0600u);
    type("b");
    EXPECT_EQ(readBytes(prog("temp.htm")), "ab");
    EXPECT_EQ(statOf(prog("temp.htm")).st_ino, first.st_ino);   // written in place
}

// A preview file that cannot be written never keeps the user from saving:
// the change event goes on to the Save, Undo and Redo items, and the failure
// is reported once until a write succeeds again.
TEST_F(MainWindowTest, FailedPreviewWriteIsReportedOnceAndTheChangeEventGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(prog("temp.htm")));   // a folder in its place
    const QString failure = QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(prog("temp.htm")), systemErrorText(EISDIR));
    TfrmMain& w = open();
    type("a");
    EXPECT_TRUE(w.document().modified());
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("Modified"));
    EXPECT_EQ(fakes.dialogs.errors, QStringList({failure}));
    for (ItemId n : {items::TBXItem9, items::TBXItem27, items::TBXItem12, items::TBXItem19})
        EXPECT_TRUE(act(n)->isEnabled()) << n;
    type("bc");
    act(items::TBXItem19)->trigger();   // undo: another change event
    EXPECT_TRUE(act(items::TBXItem20)->isEnabled());
    EXPECT_EQ(fakes.dialogs.errors.size(), 1);

    ASSERT_TRUE(QDir().rmdir(prog("temp.htm")));
    type("d");
    EXPECT_EQ(readBytes(prog("temp.htm")), "abd");
    EXPECT_EQ(fakes.dialogs.errors.size(), 1);

    // Failing again after a write that succeeded: reported again, once.
    ASSERT_TRUE(QFile::remove(prog("temp.htm")));
    ASSERT_TRUE(QDir().mkpath(prog("temp.htm")));
    type("ef");
    EXPECT_EQ(fakes.dialogs.errors, QStringList({failure, failure}));
    ASSERT_TRUE(QDir().rmdir(prog("temp.htm")));
}

// A full per-user folder: typing raises one error box, and the page can be
// saved to a disk that has room.
TEST_F(MainWindowTest, FullProgramFolderStillLetsThePageBeSavedElsewhere)
{
    if (!isRoot())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    SmallFileSystem fs(256);
    ASSERT_TRUE(fs.mounted());
    pw::setProgramDir(fs.path());
    for (const char* name : {"CP.txt", "AC.txt", "plugins.dat", "editor.tdl"})
        writeBytes(fs.filePath(QString::fromLatin1(name)), "");
    writeBytes(fs.filePath("scripts/scripts.dat"), "");
    fs.fill();

    TfrmMain& w = open();
    type("<p>page</p>");
    ASSERT_EQ(fakes.dialogs.errors.size(), 1);
    EXPECT_TRUE(fakes.dialogs.errors[0].contains(QDir::toNativeSeparators(fs.filePath("temp.htm"))))
        << fakes.dialogs.errors[0].toStdString();
    EXPECT_TRUE(fakes.dialogs.errors[0].contains(systemErrorText(ENOSPC))) << fakes.dialogs.errors[0].toStdString();
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem27)->isEnabled());
    EXPECT_TRUE(act(items::TBXItem12)->isEnabled());

    fakes.dialogs.saveAnswers.push_back(doc("saved.htm"));
    act(items::TBXItem9)->trigger();
    EXPECT_EQ(readBytes(doc("saved.htm")), "<p>page</p>");
    EXPECT_FALSE(w.document().modified());
    EXPECT_EQ(w.document().path(), doc("saved.htm"));
    EXPECT_EQ(fakes.dialogs.errors.size(), 1);

    // Room again: the next keystroke writes the preview file.
    ASSERT_TRUE(QFile::remove(fs.filePath("filler")));
    type("!");
    EXPECT_EQ(readBytes(fs.filePath("temp.htm")), "<p>page</p>!");
    EXPECT_EQ(fakes.dialogs.errors.size(), 1);
    w.document().clearModified();
    w.close();
    win.reset();
}

// A FIFO at the preview file's place would block the write until someone
// reads it: it is replaced by a regular file, without waiting.
TEST_F(MainWindowTest, FifoAtThePreviewFileIsReplacedWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(nameOf(prog("temp.htm")).constData(), 0666), 0);
    TfrmMain& w = open();
    bool rescued = false;
    {
        FifoRescue rescue(prog("temp.htm"), FifoRescue::Waiting::Writer);
        type("a");
        rescued = rescue.rescued();
    }
    EXPECT_FALSE(rescued) << "the write waited for a reader";
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty()) << fakes.dialogs.errors.value(0).toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(nameOf(prog("temp.htm")).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readBytes(prog("temp.htm")), "a");
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());
    EXPECT_TRUE(w.document().modified());
}

// A large page is not rewritten at every keystroke: the preview file follows
// when typing pauses, and at once whenever it is shown, handed on or the
// window closes.
TEST_F(MainWindowTest, PreviewFileOfALargePageFollowsWhenTypingPauses)
{
    const QByteArray big = largePage(PreviewFile::kDeferFrom + 1000);
    writeBytes(doc("big.htm"), big);
    TfrmMain& w = open({doc("big.htm"), "1"});
    const PreviewFile& preview = w.context().previewFile;

    type("x");
    EXPECT_TRUE(preview.pending());
    EXPECT_FALSE(QFile::exists(prog("temp.htm")));
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());   // the change event went on
    EXPECT_TRUE(act(items::TBXItem19)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!preview.pending(), 5000);
    EXPECT_EQ(readBytes(prog("temp.htm")), "x" + big);

    type("y");
    act(items::TBXItem8)->trigger();   // handed to the external browser
    EXPECT_EQ(fakes.shell.opened.value(0), prog("temp.htm"));
    EXPECT_EQ(readBytes(prog("temp.htm")), "xy" + big);

    type("z");
    act(items::TBXItem26)->trigger();  // shown on the preview page
    EXPECT_EQ(readBytes(prog("temp.htm")), "xyz" + big);

    w.PageControl1->setCurrentWidget(w.TabSheet1);
    type("w");
    EXPECT_TRUE(preview.pending());
    w.document().clearModified();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(readBytes(prog("temp.htm")), "xyzw" + big);
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
}

TEST_F(MainWindowTest, PreviewFileOfALargePageReportsItsFailureWhenItsWriteRuns)
{
    writeBytes(doc("big.htm"), largePage(PreviewFile::kDeferFrom + 1000));
    ASSERT_TRUE(QDir().mkpath(prog("temp.htm")));
    open({doc("big.htm"), "1"});
    type("x");
    EXPECT_TRUE(fakes.dialogs.errors.isEmpty());
    EXPECT_TRUE(act(items::TBXItem9)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(fakes.dialogs.errors.size(), 1, 5000);
    EXPECT_EQ(fakes.dialogs.errors[0], QStringLiteral("Cannot create file \"%1\". %2")
                                           .arg(QDir::toNativeSeparators(prog("temp.htm")), systemErrorText(EISDIR)));
    EXPECT_TRUE(win->context().previewFile.pending());
    ASSERT_TRUE(QDir().rmdir(prog("temp.htm")));
}
