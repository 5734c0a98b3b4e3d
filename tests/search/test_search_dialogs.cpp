// The search and replace dialogs as the user meets them: controls, names and
// labels, the values they hand over, and the history update on OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "SearchTestSupport.h"
#include "search/dlgReplaceText.h"

namespace {

// Gathers the entries in list order, so a whole list can be compared in one EXPECT_EQ; an empty
// box gives an empty list.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Shows the dialog modally, runs `act` once it is up, and gives exec()'s result.
int runModal(TTextSearchDialog& d, const std::function<void()>& act)
{
    // A zero timer fires once exec() has started its event loop, so act() finds the dialog on
    // screen. The lambda may capture by reference because this function stays inside exec() until
    // the dialog closes.
    QTimer::singleShot(0, &d, [&] {
        act();
        // Without this a dialog that act() failed to close would keep exec() running and hang the
        // test program. The failure is recorded first, then reject() lets exec() return.
        if (d.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            d.reject();
        }
    });
    return d.exec();
}

} // namespace

TEST(SearchDialogs, ControlsOfTheSearchDialog)
{
    TTextSearchDialog d;
    EXPECT_EQ(d.windowTitle(), "Найти");
    EXPECT_EQ(d.size(), QSize(332, 180));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_TRUE(d.isModal());

    // Object names paired with captions. An ampersand marks the letter for the keyboard shortcut
    // and is part of the text the widget holds.
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"Label1", "&Искать текст:"},
        {"gbSearchOptions", "Опции"},
        {"cbSearchCaseSensitive", "Учитывать регистр"},
        {"cbSearchWholeWords", "Отдельные слова"},
        {"cbSearchFromCursor", "Искать от курсора"},
        {"cbSearchSelectedOnly", "В выделенном тексте"},
        {"cbRegularExpression", "Регулярные выражения"},
        {"rgSearchDirection", "Направление"},
        {"rgSearchDirectionForward", "&Вперед"},
        {"rgSearchDirectionBackward", "&Назад"},
        {"btnOK", "OK"},
        {"btnCancel", "Отмена"},
    };
    // The controls are looked up by object name rather than by member, which checks the names too.
    // The trace adds that name to a failure message.
    for (const auto& c : captions) {
        SCOPED_TRACE(c.name);
        QWidget* w = d.findChild<QWidget*>(c.name);
        ASSERT_TRUE(w);
        QString text;
        // A label, a group box and a button keep their caption in different properties. A widget
        // of another kind leaves text empty and so fails the comparison below.
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        EXPECT_EQ(text, QString::fromUtf8(c.caption));
        // Controls other than labels carry their caption as accessible name with the shortcut mark
        // taken out: "&Вперед" must be announced as "Вперед".
        if (!qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(w->accessibleName(), QString::fromUtf8(c.caption).remove('&'));
        }
    }
    // findChildren also returns nested widgets, so the parent is checked to prove the boxes sit
    // directly in the group.
    for (QCheckBox* box : d.gbSearchOptions->findChildren<QCheckBox*>())
        EXPECT_EQ(box->parentWidget(), d.gbSearchOptions);
    EXPECT_EQ(d.gbSearchOptions->findChildren<QCheckBox*>().size(), 5);
    // The buddy receives the focus when the label's shortcut is pressed, as a label cannot take
    // input itself.
    EXPECT_EQ(d.Label1->buddy(), d.cbSearchText);
    EXPECT_EQ(d.cbSearchText->accessibleName(), "Искать текст");
    EXPECT_TRUE(d.cbSearchText->isEditable());
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_EQ(d.directionIndex(), 0);
    EXPECT_FALSE(d.searchRegularExpression());
    // Captions are not cut off.
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        // A push button's size hint includes its frame and padding, so just the text width is
        // measured. For check boxes and radio buttons the hint is used because it counts the
        // indicator beside the text.
        const int need = qobject_cast<QPushButton*>(b) ? b->fontMetrics().horizontalAdvance(b->text()) : b->sizeHint().width();
        EXPECT_LE(need, b->width()) << b->objectName().toStdString();
    }
    // Every child has a name and lies inside the client area.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        // Geometry is relative to the parent, so deeper widgets cannot be compared with the
        // dialog's rectangle. The container is the combo box's popup list, an internal part of Qt.
        if (w->parentWidget() != &d || w->inherits("QComboBoxPrivateContainer"))
            continue;
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

// Builds both dialogs so that the positions in the replace dialog can be checked against those in
// the search dialog instead of against fixed coordinates.
TEST(SearchDialogs, ControlsOfTheReplaceDialog)
{
    TTextReplaceDialog r;
    TTextSearchDialog s;
    EXPECT_EQ(r.windowTitle(), "Заменить");
    EXPECT_EQ(r.size(), QSize(332, 210));
    EXPECT_EQ(r.Label2->objectName(), "Label2");
    EXPECT_EQ(r.Label2->text(), "Заменять на:");
    EXPECT_EQ(r.Label2->buddy(), r.cbReplaceText);
    EXPECT_EQ(r.cbReplaceText->objectName(), "cbReplaceText");
    EXPECT_EQ(r.cbReplaceText->accessibleName(), "Заменять на");
    EXPECT_TRUE(r.cbReplaceText->isEditable());
    // The replace box lies beneath the search box; the rest moved down.
    EXPECT_GE(r.cbReplaceText->y(), r.cbSearchText->geometry().bottom());
    EXPECT_EQ(r.cbReplaceText->x(), r.cbSearchText->x());
    EXPECT_GE(r.gbSearchOptions->y(), r.cbReplaceText->geometry().bottom());
    const std::pair<QWidget*, QWidget*> moved[] = {
        {r.gbSearchOptions, s.gbSearchOptions}, {r.rgSearchDirection, s.rgSearchDirection},
        {r.btnOK, s.btnOK}, {r.btnCancel, s.btnCancel}};
    for (const auto& [inReplace, inSearch] : moved) {
        // The shift of 30 equals the extra height of the replace dialog, 210 against 180, so the
        // space under the buttons stays the same.
        EXPECT_EQ(inReplace->y(), inSearch->y() + 30) << inReplace->objectName().toStdString();
        EXPECT_TRUE(r.rect().contains(inReplace->geometry())) << inReplace->objectName().toStdString();
    }
    // Tab goes from the search box to the replace box, then to the options.
    r.show();
    r.cbSearchText->setFocus();
    // Showing the window and giving it focus are completed by events, so these must be handled
    // before focusWidget() is read.
    QApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QStringList chain;
    for (int i = 0; i < 4; ++i) {
        // Tab is sent to whichever widget has the focus now, so w is read again after each key
        // press.
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        chain << (w ? w->objectName() : QString());
    }
    // The first two stops are compared; the other two appear in the failure message to show where
    // the focus went.
    EXPECT_EQ(chain.mid(0, 2), QStringList({"cbReplaceText", "cbSearchCaseSensitive"})) << chain.join(' ').toStdString();
}

TEST(SearchDialogs, ValuesReadAndWritten)
{
    TTextReplaceDialog d;
    // Direction is held by two radio buttons but read in three ways: the index (1 is backward),
    // the button and the flag. They must agree.
    d.setSearchBackwards(true);
    EXPECT_EQ(d.directionIndex(), 1);
    EXPECT_TRUE(d.rgSearchDirectionBackward->isChecked());
    EXPECT_TRUE(d.searchBackwards());
    d.setSearchBackwards(false);
    EXPECT_TRUE(d.rgSearchDirectionForward->isChecked());
    d.setSearchCaseSensitive(true);
    d.setSearchWholeWords(true);
    d.setSearchFromCursor(true);
    d.setSearchInSelectionOnly(true);
    EXPECT_TRUE(d.cbSearchCaseSensitive->isChecked() && d.cbSearchWholeWords->isChecked()
                && d.cbSearchFromCursor->isChecked() && d.cbSearchSelectedOnly->isChecked());
    EXPECT_TRUE(d.searchCaseSensitive() && d.searchWholeWords() && d.searchFromCursor() && d.searchInSelectionOnly());
    // The regular expression option is still off after the four setters above; it is switched on
    // through its check box.
    EXPECT_FALSE(d.cbRegularExpression->isChecked());
    d.cbRegularExpression->setChecked(true);
    EXPECT_TRUE(d.searchRegularExpression());

    // A history write replaces the list and keeps the edit text.
    d.setSearchText("typed");
    d.setSearchTextHistory("one\r\ntwo\r\nthree");
    EXPECT_EQ(items(d.cbSearchText), QStringList({"one", "two", "three"}));
    EXPECT_EQ(d.searchText(), "typed");
    // An empty history must give no entries, not a single blank one.
    d.setSearchTextHistory("");
    EXPECT_EQ(d.cbSearchText->count(), 0);
    EXPECT_EQ(d.searchText(), "typed");
    // A QComboBox makes the first item added to an empty list current, which would put "x" into
    // the edit. The empty text must survive filling the list.
    d.setReplaceText("");
    d.setReplaceTextHistory("x\r\ny");
    EXPECT_EQ(d.replaceText(), "");
    EXPECT_EQ(d.replaceTextHistory(), "x\r\ny");
    // The read gives the first ten entries.
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QString::number(i);
    // The list was emptied above, so it now holds exactly 1 to 12, and the history read back must
    // end at 10.
    d.cbSearchText->addItems(twelve);
    EXPECT_EQ(d.searchTextHistory(), QStringList(twelve.mid(0, 10)).join("\r\n"));
}

TEST(SearchDialogs, OkPutsTheTextsOnTopOfTheirHistories)
{
    TTextReplaceDialog d;
    d.setSearchTextHistory("alpha\r\nbeta\r\ngamma");
    d.setReplaceTextHistory("x");
    const int result = runModal(d, [&] {
        typeInto(d.cbSearchText, "GAMMA");
        typeInto(d.cbReplaceText, "y");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The comparison ignores case: "GAMMA" goes on top and the old "gamma" is dropped, leaving
    // three entries instead of four.
    EXPECT_EQ(d.searchTextHistory(), "GAMMA\r\nalpha\r\nbeta");
    EXPECT_EQ(d.searchText(), "GAMMA");
    EXPECT_EQ(d.replaceTextHistory(), "y\r\nx");
    EXPECT_EQ(d.replaceText(), "y");
}

TEST(SearchDialogs, EmptyReplacementIsNotRemembered)
{
    TTextReplaceDialog d;
    d.setReplaceTextHistory("x");
    // Starting from "x" makes the empty text a real change, so the result shows that clearing the
    // box was taken over.
    d.setReplaceText("x");
    runModal(d, [&] {
        typeInto(d.cbSearchText, "a");
        typeInto(d.cbReplaceText, "");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(d.replaceText(), "");
    EXPECT_EQ(d.replaceTextHistory(), "x");
    EXPECT_EQ(d.searchTextHistory(), "a");
}

TEST(SearchDialogs, EnterInTheSearchBoxIsOk)
{
    TTextSearchDialog d;
    const int result = runModal(d, [&] {
        typeInto(d.cbSearchText, "word");
        // By default an editable QComboBox appends the typed text to its list on Return, which
        // could duplicate the entry that OK puts into the history.
        QTest::keyClick(d.cbSearchText->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(d.searchTextHistory(), "word");
    EXPECT_EQ(d.cbSearchText->count(), 1);   // the box itself added nothing
}

TEST(SearchDialogs, CancelLeavesTheHistoriesAlone)
{
    // Three ways out that must all count as a rejection: the button, the Escape key, and closing
    // the window.
    const std::function<void(TTextReplaceDialog&)> closers[] = {
        [](TTextReplaceDialog& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); },
        [](TTextReplaceDialog& d) { QTest::keyClick(d.cbSearchText->lineEdit(), Qt::Key_Escape); },
        [](TTextReplaceDialog& d) { d.close(); },
    };
    for (const auto& close : closers) {
        // Each way gets a new dialog, so nothing typed in one round can reach the next.
        TTextReplaceDialog d;
        d.setSearchTextHistory("a\r\nb");
        d.setReplaceTextHistory("c");
        const int result = runModal(d, [&] {
            typeInto(d.cbSearchText, "new");
            typeInto(d.cbReplaceText, "other");
            close(d);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(d.searchTextHistory(), "a\r\nb");
        EXPECT_EQ(d.replaceTextHistory(), "c");
    }
}

TEST(SearchDialogs, OptionsSetWithTheMouseAndTheKeyboard)
{
    TTextSearchDialog d;
    runModal(d, [&] {
        // The casts give the list one common pointer type. The click lands 6 pixels from the left
        // edge, on the indicator, at half the height.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(d.cbSearchWholeWords),
                                   static_cast<QAbstractButton*>(d.cbRegularExpression),
                                   static_cast<QAbstractButton*>(d.rgSearchDirectionBackward)})
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        d.cbSearchCaseSensitive->setFocus();
        QTest::keyClick(d.cbSearchCaseSensitive, Qt::Key_Space);
        // Space presses the focused kind of control it is sent to: it toggled the check box above,
        // and here it presses OK and ends the modal run.
        QTest::keyClick(d.btnOK, Qt::Key_Space);
    });
    EXPECT_TRUE(d.searchWholeWords());
    EXPECT_TRUE(d.searchRegularExpression());
    EXPECT_TRUE(d.searchCaseSensitive());
    EXPECT_TRUE(d.searchBackwards());
    // The two options that were not touched must remain off.
    EXPECT_FALSE(d.searchFromCursor());
    EXPECT_FALSE(d.searchInSelectionOnly());
}
