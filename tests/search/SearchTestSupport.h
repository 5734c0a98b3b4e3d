#pragma once
// Driving the search dialogs as the user does: typing into their boxes,
// and playing what the user does in the dialog that the next exec() shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <vector>

#include "search/dlgReplaceText.h"

// Replaces the box's text by `text`, key by key; Cyrillic too
// (QTest::keyClicks knows ASCII only).
inline void typeInto(QComboBox* box, const QString& text)
{
    QLineEdit* edit = box->lineEdit();
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// What the user does in a dialog.
struct Acts {
    std::optional<QString> search = {};    // typed into the search box
    std::optional<QString> replace = {};   // typed into the replace box
    QStringList click = {};                // check boxes and direction items clicked, by name
    enum Close { Ok, Enter, Cancel } close = Ok;
};

// What a dialog showed when it opened.
struct Seen {
    QString title;
    bool regex = false;
    QString searchText, searchHistory, replaceText, replaceHistory;
    bool backwards = false, matchCase = false, fromCaret = false, selectedOnly = false, wholeWords = false;
};

// Plays `acts` on the dialog the next exec() shows and records what it showed.
inline void whenDialogOpens(const Acts& acts, std::vector<Seen>& seen)
{
    QTimer::singleShot(0, [acts, &seen] {
        auto* d = qobject_cast<TTextSearchDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no search dialog is open";
            return;
        }
        auto* r = qobject_cast<TTextReplaceDialog*>(d);
        Seen s;
        s.title = d->windowTitle();
        s.regex = d->cbRegularExpression->isChecked();
        s.searchText = d->searchText();
        s.searchHistory = d->searchTextHistory();
        if (r) {
            s.replaceText = r->replaceText();
            s.replaceHistory = r->replaceTextHistory();
        }
        s.backwards = d->searchBackwards();
        s.matchCase = d->searchCaseSensitive();
        s.fromCaret = d->searchFromCursor();
        s.selectedOnly = d->searchInSelectionOnly();
        s.wholeWords = d->searchWholeWords();
        seen.push_back(s);

        if (acts.search)
            typeInto(d->cbSearchText, *acts.search);
        if (acts.replace) {
            if (r)
                typeInto(r->cbReplaceText, *acts.replace);
            else
                ADD_FAILURE() << "no replace box in the search dialog";
        }
        for (const QString& name : acts.click) {
            auto* b = d->findChild<QAbstractButton*>(name);
            if (!b) {
                ADD_FAILURE() << "no control " << name.toStdString();
                continue;
            }
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        }
        switch (acts.close) {
        case Acts::Ok: QTest::mouseClick(d->btnOK, Qt::LeftButton); break;
        case Acts::Enter: QTest::keyClick(d->cbSearchText->lineEdit(), Qt::Key_Return); break;
        case Acts::Cancel: QTest::mouseClick(d->btnCancel, Qt::LeftButton); break;
        }
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog did not close";
            d->reject();
        }
    });
}
