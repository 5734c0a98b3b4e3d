// The application's error box: stop icon, OK, the application title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/services/QtServices.h"

using namespace pw;

TEST(ErrorBox, StopIconOkButtonAndApplicationTitle)
{
    setApplicationTitle("Velmora Pagewright 2006 - Untitled");
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // The timer has to be armed before showErrorBox: its callback runs while the box is open,
    // reads it and closes it, and the expectations after the call rely on the values it captured.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // The values are copied out while the box is still visible, since the test holds
                // no pointer to it after the call.
                caption = box->windowTitle();
                text = box->text();
                icon = box->icon();
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                box->accept();
            }
    });
    showErrorBox(nullptr, "Cannot open file \"x\". No such file or directory");
    EXPECT_EQ(caption, "Velmora Pagewright 2006 - Untitled");
    EXPECT_EQ(text, "Cannot open file \"x\". No such file or directory");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons.size(), 1);
}
