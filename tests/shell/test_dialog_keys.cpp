// Enter in the program's own windows: it presses a button only when that
// button has the focus, or the one button a window has as its default (the
// script collection's "Копировать", the search dialogs' "OK"). No other
// window has a default button, whichever control has the focus.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>

#include "search/dlgReplaceText.h"
#include "search/dlgSearchText.h"

namespace {

// The windows' own default buttons, by window.
const QMap<QString, QString> kDefaults = {
    {QStringLiteral("Form5"), QStringLiteral("Button1")},
    {QStringLiteral("TextSearchDialog"), QStringLiteral("btnOK")},
    {QStringLiteral("TextReplaceDialog"), QStringLiteral("btnOK")},
};

QList<QPushButton*> buttonsOf(QDialog* d)
{
    QList<QPushButton*> out;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->window() == d)
            out << b;
    return out;
}

} // namespace

TEST_F(MainWindowTest, EnterPressesOnlyTheFocusedButtonOrTheWindowsOwnDefault)
{
    open();
    QList<QDialog*> dialogs;
    for (QDialog* d : win->findChildren<QDialog*>())
        if (d->parentWidget() == win.get() && !qobject_cast<QMessageBox*>(d))
            dialogs << d;
    TTextSearchDialog search(win.get());
    TTextReplaceDialog replace(win.get());
    for (QDialog* d : {static_cast<QDialog*>(&search), static_cast<QDialog*>(&replace)}) {
        d->setModal(false);   // shown here without its own loop
        dialogs << d;
    }
    ASSERT_GE(dialogs.size(), 10);

    for (QDialog* d : dialogs) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        QApplication::processEvents();
        const QList<QPushButton*> buttons = buttonsOf(d);
        if (buttons.isEmpty())
            continue;   // a window of tool buttons only (the image wizard)
        // Which button is pressed counts here, not what it does: the
        // windows' own handlers are taken off.
        QMap<QPushButton*, int> clicks;
        for (QPushButton* b : buttons) {
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(b, &QAbstractButton::clicked, d, [&clicks, b] { ++clicks[b]; });
        }
        // Enter where no button has the focus presses the default, if any.
        // (A control that takes Enter itself, such as an open list, is left out.)
        QList<QWidget*> others;
        for (QWidget* w : d->findChildren<QWidget*>())
            if (w->window() == d && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
                && !qobject_cast<QPushButton*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()))
                others << w;
        for (QWidget* w : others) {
            QApplication::setActiveWindow(d);
            w->setFocus();
            // The focus may go to a part of the control (a tab widget's bar).
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && focused->window() == d) << w->objectName().toStdString();
            if (qobject_cast<QPushButton*>(focused))
                continue;
            for (QPushButton* b : buttons) {
                const bool isDefault = kDefaults.value(d->objectName()) == b->objectName();
                EXPECT_EQ(b->isDefault(), isDefault) << b->objectName().toStdString() << " with the focus on "
                                                     << w->objectName().toStdString();
            }
            clicks.clear();
            QTest::keyClick(focused, Qt::Key_Return);
            QApplication::processEvents();
            for (auto it = clicks.cbegin(); it != clicks.cend(); ++it)
                EXPECT_EQ(it.key()->objectName(), kDefaults.value(d->objectName()))
                    << "Enter on " << w->objectName().toStdString() << " pressed " << it.key()->objectName().toStdString();
        }
        // On a focused button, Enter presses that button.
        for (QPushButton* b : buttons) {
            if (!b->isVisible() || !b->isEnabled())
                continue;
            QApplication::setActiveWindow(d);
            b->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), b) << b->objectName().toStdString();
            clicks.clear();
            QTest::keyClick(b, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(clicks.value(b), 1) << b->objectName().toStdString();
            EXPECT_EQ(clicks.size(), 1) << b->objectName().toStdString();
        }
        d->hide();
    }
}
