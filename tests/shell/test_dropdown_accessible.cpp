// The toolbars' drop-down buttons through the accessibility interface, as a
// screen reader uses them: a press action that opens the menu, the menu as
// the button's child, and an item chosen there that does what a click does
// and closes the menu.
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

class DropDownAccessible : public MainWindowTest {
protected:
    // The drop-down buttons of the templates bar, and the checker's options.
    QList<QToolButton*> dropDowns() const
    {
        QList<QToolButton*> buttons;
        const QToolBar& templates = win->actions().toolBar(items::TBXToolbar2);
        for (QAction* a : templates.actions()) {
            if (auto* b = qobject_cast<QToolButton*>(templates.widgetForAction(a)))
                buttons << b;
        }
        buttons << win->findChild<QToolButton*>(QStringLiteral("TBXOptions"));
        return buttons;
    }

    static QMenu* menuOf(QToolButton* b)
    {
        return b->menu() ? b->menu() : b->defaultAction()->menu<QMenu*>();
    }

    // Runs `whileOpen` once the menu is up (the menu runs its own loop),
    // then closes it if it is still open; whether it opened.
    static bool pressAndWatch(QAccessibleInterface* button, QMenu* menu, const std::function<void()>& whileOpen)
    {
        bool opened = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!menu->isVisible())
                return;
            watch.stop();
            opened = true;
            whileOpen();
            if (menu->isVisible())
                menu->close();
        });
        watch.start();
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        for (int i = 0; i < 200 && !opened; ++i)
            QTest::qWait(10);
        QApplication::processEvents();
        return opened;
    }
};

} // namespace

TEST_F(DropDownAccessible, EveryDropDownHasAPressActionThatOpensItsMenu)
{
    open();
    const QList<QToolButton*> buttons = dropDowns();
    ASSERT_EQ(buttons.size(), 9);   // Стили and the seven snippet menus, Опции
    for (QToolButton* b : buttons) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->accessibleName().toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), b->accessibleName());
        EXPECT_TRUE(iface->state().hasPopup);
        const QStringList actions = iface->actionInterface()->actionNames();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(",").toStdString();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::showMenuAction()));
        // The menu is the button's child, where its items are found.
        QMenu* menu = menuOf(b);
        ASSERT_EQ(iface->childCount(), 1);
        ASSERT_NE(iface->child(0), nullptr);
        EXPECT_EQ(iface->child(0)->object(), menu);
        EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);

        int items = 0;
        EXPECT_TRUE(pressAndWatch(iface, menu, [&] { items = iface->child(0)->childCount(); }));
        EXPECT_EQ(items, menu->actions().size());
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(DropDownAccessible, AnItemChosenThroughTheMenuWritesItsSnippetAndClosesTheMenu)
{
    open();
    QToolButton* basic = nullptr;
    for (QToolButton* b : dropDowns()) {
        if (b->accessibleName() == QString::fromUtf8("Базовые теги"))
            basic = b;
    }
    ASSERT_NE(basic, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(basic);
    QMenu* menu = menuOf(basic);
    bool closedByItem = false;
    ASSERT_TRUE(pressAndWatch(iface, menu, [&] {
        QAccessibleInterface* list = iface->child(0);
        QAccessibleInterface* body = nullptr;
        for (int i = 0; i < list->childCount(); ++i) {
            if (list->child(i)->text(QAccessible::Name) == "<body> </body>")
                body = list->child(i);
        }
        ASSERT_NE(body, nullptr);
        body->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
        closedByItem = !menu->isVisible();
    }));
    EXPECT_TRUE(closedByItem);
    EXPECT_EQ(ed()->text(), "<body> </body>");
    EXPECT_TRUE(win->document().modified());
}

TEST_F(DropDownAccessible, ADisabledButtonOffersNothing)
{
    open();
    QToolButton* options = win->findChild<QToolButton*>(QStringLiteral("TBXOptions"));
    ASSERT_NE(options, nullptr);
    options->setEnabled(false);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(options);
    EXPECT_TRUE(iface->actionInterface()->actionNames().isEmpty());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(50);
    EXPECT_FALSE(menuOf(options)->isVisible());
}
