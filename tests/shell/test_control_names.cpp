// Every window the program creates at start, shown: each control has its
// objectName, each field a label as buddy or an accessible name, each button
// an accessible name, so that screen readers and tests find them.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <string>

namespace {

// Parts that Qt makes inside a control, named "qt_..." or of its own classes.
bool qtInternal(const QWidget* w)
{
    // The walk starts at the widget itself and climbs through all its parents, so a control deep
    // inside a "qt_" container counts as internal even if its own name is ordinary or empty.
    for (const QObject* o = w; o; o = o->parent())
        if (o->objectName().startsWith(QLatin1String("qt_")))
            return true;
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    // A direct child of a combo box or spin box, such as its line edit, is left out because the
    // owner is the field that gets checked.
    return cls == QLatin1String("QToolBarSeparator") || cls == QLatin1String("QHeaderView")
        || qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget());
}

bool isField(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)
        || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// Gives for example "Form5/Button1 [QPushButton]"; with an empty object name the class in brackets
// is what still identifies the control.
QString where(const QWidget* window, const QWidget* w)
{
    return window->objectName() + QLatin1Char('/') + w->objectName() + QStringLiteral(" [")
        + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(']');
}

} // namespace

TEST_F(MainWindowTest, EveryControlOfEveryWindowIsNamed)
{
    open();
    QList<QWidget*> windows{win.get()};
    // Dialogs are found as children of the main window, which findChildren does not return itself,
    // hence its place at the head of the list.
    for (QWidget* w : win->findChildren<QWidget*>())
        if (w->isWindow() && !qobject_cast<QMenu*>(w) && !qtInternal(w))
            windows << w;
    // Without a lower bound the test would pass with hardly any window to look at.
    ASSERT_GT(windows.size(), 10);
    for (QWidget* window : windows) {
        // isVisible() below is true only for controls of a shown window, so showing has to come
        // first.
        window->show();
        QApplication::processEvents();
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_FALSE(window->objectName().isEmpty()) << window->metaObject()->className() << " " << window->windowTitle().toStdString();
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // findChildren also returns the controls of windows owned by this one; those are
            // checked in their own window's turn.
            if (w->window() != window || !w->isVisible() || qtInternal(w))
                continue;
            const std::string name = where(window, w).toStdString();
            EXPECT_FALSE(w->objectName().isEmpty()) << name;
            if (isField(w)) {
                const bool buddy = std::any_of(labels.begin(), labels.end(), [w](QLabel* l) { return l->buddy() == w; });
                EXPECT_TRUE(buddy || !w->accessibleName().isEmpty()) << name << " has no label and no name";
            }
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_FALSE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name).isEmpty()) << name;
            }
        }
        window->hide();
    }
}
