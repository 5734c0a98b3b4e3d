/*
 * Replaces the key map of a QScintilla command set with the fixed table below. setUpEditorKeys
 * first takes the keys off every command, then walks the commands again and gives back keys to
 * those that have a row in the table. A command without a row ends up with no key, so a new
 * shortcut needs only a new row.
 */
#include "EditorKeys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qt>
#include <algorithm>
#include <iterator>

namespace pw {

namespace {

// One row of the table. A key is a Qt key code with its modifiers or-ed in, and an alternateKey of
// 0 means there is no second key.
struct Binding {
    QsciCommand::Command command;
    int key;
    int alternateKey = 0;
};

// Held as int so that or-ing them with a key gives the plain int setKey takes; in Qt 6 the enum
// values themselves would combine to a QKeyCombination.
constexpr int kShift = Qt::SHIFT;
constexpr int kCtrl = Qt::CTRL;

// Tab and Newline stay bound: keyPressEvent hands the plain Tab, and Enter
// while the completion list is open, to the component.
const Binding kKeys[] = {
    {QsciCommand::LineDown, Qt::Key_Down},
    {QsciCommand::LineDownExtend, kShift | Qt::Key_Down},
    {QsciCommand::LineUp, Qt::Key_Up},
    {QsciCommand::LineUpExtend, kShift | Qt::Key_Up},
    {QsciCommand::CharLeft, Qt::Key_Left},
    {QsciCommand::CharLeftExtend, kShift | Qt::Key_Left},
    {QsciCommand::CharRight, Qt::Key_Right},
    {QsciCommand::CharRightExtend, kShift | Qt::Key_Right},
    {QsciCommand::WordLeft, kCtrl | Qt::Key_Left},
    {QsciCommand::WordLeftExtend, kCtrl | kShift | Qt::Key_Left},
    {QsciCommand::WordRight, kCtrl | Qt::Key_Right},
    {QsciCommand::WordRightExtend, kCtrl | kShift | Qt::Key_Right},
    {QsciCommand::Home, Qt::Key_Home},
    {QsciCommand::HomeExtend, kShift | Qt::Key_Home},
    {QsciCommand::LineEnd, Qt::Key_End},
    {QsciCommand::LineEndExtend, kShift | Qt::Key_End},
    {QsciCommand::DocumentStart, kCtrl | Qt::Key_Home},
    {QsciCommand::DocumentStartExtend, kCtrl | kShift | Qt::Key_Home},
    {QsciCommand::DocumentEnd, kCtrl | Qt::Key_End},
    {QsciCommand::DocumentEndExtend, kCtrl | kShift | Qt::Key_End},
    {QsciCommand::PageUp, Qt::Key_PageUp},
    {QsciCommand::PageUpExtend, kShift | Qt::Key_PageUp},
    {QsciCommand::PageDown, Qt::Key_PageDown},
    {QsciCommand::PageDownExtend, kShift | Qt::Key_PageDown},
    {QsciCommand::Delete, Qt::Key_Delete},
    {QsciCommand::DeleteBack, Qt::Key_Backspace, kShift | Qt::Key_Backspace},
    {QsciCommand::DeleteWordLeft, kCtrl | Qt::Key_Backspace},
    {QsciCommand::DeleteWordRight, kCtrl | Qt::Key_Delete},
    {QsciCommand::SelectAll, kCtrl | Qt::Key_A},
    {QsciCommand::EditToggleOvertype, Qt::Key_Insert},
    {QsciCommand::Newline, Qt::Key_Return},
    {QsciCommand::Tab, Qt::Key_Tab},
    {QsciCommand::Cancel, Qt::Key_Escape},
};

} // namespace

void setUpEditorKeys(QsciCommandSet& commands)
{
    // All keys go first: clearing a command's key clears that key for
    // whichever command holds it, so moving Home from one command to another
    // needs the two passes.
    for (QsciCommand* c : commands.commands()) {
        c->setKey(0);
        c->setAlternateKey(0);
    }
    for (QsciCommand* c : commands.commands()) {
        // The search stops at the first match, so a second row for the same command would have no
        // effect; a second key belongs in alternateKey, as Shift+Backspace does for DeleteBack.
        const auto kept = std::find_if(std::begin(kKeys), std::end(kKeys),
                                       [c](const Binding& b) { return b.command == c->command(); });
        if (kept != std::end(kKeys)) {
            c->setKey(kept->key);
            c->setAlternateKey(kept->alternateKey);
        }
    }
}

} // namespace pw
