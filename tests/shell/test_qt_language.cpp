// Qt's own dialogs in Russian although the tests run in the C locale: the
// buttons, the file dialog's labels and its list of files (sizes, types,
// dates).
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "shell/QtLanguage.h"

namespace {

// The language is installed once, before the first test of the suite, and nothing here takes it
// back afterwards. Tests that run later in the same process may therefore see Russian texts.
class QtLanguage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Needs a QApplication created before the tests run; with a plain QCoreApplication the
        // cast would give null.
        installQtLanguage(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }
};

// The texts of one row of the dialog's detailed list, by the name shown.
QStringList rowTexts(QFileDialog& dialog, const QString& name)
{
    // "treeView" is the object name Qt's own file dialog gives its detailed list, so this finds
    // nothing in a native dialog.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return {};
    // Reads the model the view really shows, so the texts include whatever has been put between
    // the file system model and the view.
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r) {
        if (model->index(r, 0, root).data().toString() != name)
            continue;
        QStringList texts;
        for (int c = 0; c < model->columnCount(root); ++c)
            texts << model->index(r, c, root).data().toString();
        return texts;
    }
    return {};
}

} // namespace

TEST_F(QtLanguage, MessageBoxButtonsAndDefaultLocaleAreRussian)
{
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    QMessageBox box(QMessageBox::Question, "x", "y", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The mnemonic mark is removed before comparing, since only the wording matters here.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), QString::fromUtf8("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), QString::fromUtf8("Отмена"));
}

TEST_F(QtLanguage, FileDialogListsSizesTypesAndDatesInRussian)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    QFile page(dir.filePath("page.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("12345");
    page.close();
    const QDateTime stamp(QDate(2006, 12, 20), QTime(9, 5, 0));
    // The date is set in a second opening, after the content has been written and closed, so that
    // the write cannot replace it. ReadWrite keeps the five bytes, where WriteOnly alone would
    // truncate the file.
    ASSERT_TRUE(page.open(QIODevice::ReadWrite));
    ASSERT_TRUE(page.setFileTime(stamp, QFileDevice::FileModificationTime));
    page.close();

    QFileDialog dialog(nullptr, QString::fromUtf8("Сохранить"), dir.path(), "HTML (*.htm);;*.*");
    // The child widgets searched below exist only in Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QStringList file, folder;
    // The dialog reads the folder in the background, so the rows are polled for about 5 seconds
    // (100 times 50 ms). The loop also waits for the size, as a row may appear before its details;
    // value(1) is harmless on a list that is still empty.
    for (int i = 0; i < 100 && (file.isEmpty() || folder.isEmpty() || file.value(1).isEmpty()); ++i) {
        QTest::qWait(50);
        file = rowTexts(dialog, "page.htm");
        folder = rowTexts(dialog, "sub");
    }
    // Guards the indexing below: a row that never appeared leaves an empty list.
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[1], QString::fromUtf8("5 байт"));
    EXPECT_EQ(file[2], QString::fromUtf8("Документ HTML"));
    EXPECT_EQ(file[3], "20.12.2006 09:05");
    ASSERT_EQ(folder.size(), 4);
    // A folder has no size, so its cell must be empty rather than "0 байт".
    EXPECT_EQ(folder[1], "");
    EXPECT_EQ(folder[2], QString::fromUtf8("Папка"));

    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << view->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QString::fromUtf8("Имя|Размер|Тип|Дата изменения").split('|'));
    auto* nameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->text().remove('&'), QString::fromUtf8("Имя файла:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), QString::fromUtf8("Отмена"));

    // Choosing a file in the list still works through the Russian list.
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex i = model->index(r, 0, view->rootIndex());
        if (i.data().toString() == "page.htm")
            view->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Selecting the row in the view must lead back to the real path, which shows that the
    // translated list still maps its rows to the right files.
    EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), dir.filePath("page.htm").toStdString());
}
