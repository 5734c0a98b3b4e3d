#pragma once
// Spelling in the main window: the marks under misspelt words of the
// page's text, and above the items of the editor's popup menu, for a marked
// word, up to five suggestions and "Добавить в словарь". Without a
// dictionary, or with [Spelling] Check=0 in editor.ini, none of it exists.
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/editor/SpellMarks.h"

class FrameContext;
class QAction;

namespace pw::spelling { class Speller; }

class SpellingMenu : public QObject {
    Q_OBJECT
public:
    SpellingMenu(FrameContext& ctx, std::unique_ptr<pw::spelling::Speller> speller);
    ~SpellingMenu() override;

    SpellMarks& marks() { return *marks_; }
    pw::spelling::Speller& speller() { return *speller_; }

    static constexpr int kMaxSuggestions = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addItems();
    void removeItems();

    FrameContext& ctx_;
    std::unique_ptr<pw::spelling::Speller> speller_;
    SpellMarks* marks_ = nullptr;
    QPointer<QMenu> popup_;   // the window's, which may go first
    SpellMarks::Range target_;   // the marked word the popup was asked for
    QList<QPointer<QAction>> items_;
};

namespace pw {
// Loads the dictionaries and attaches the marks to the editor, unless the
// switch is off or no dictionary is installed.
void installSpelling(FrameContext& ctx);
}
