/*
 * Offers corrections for a marked word in the editor's popup menu and starts the marking itself.
 * The event filter sees the context-menu request before the menu opens and keeps the mark in
 * target_; addItems, run as the menu shows, uses it up and puts its items on top; removeItems
 * takes them out once the menu has hidden. The menu belongs to the frame, so only actions listed
 * in items_ may be removed.
 */
#include "spelling/SpellingMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "platform/core/IniFile.h"
#include "platform/core/ProgramDir.h"
#include "platform/editor/TSynEdit.h"
#include "settings/EditorSettings.h"
#include "shell/FrameContext.h"
#include "spelling/Speller.h"

using namespace pw;
using namespace pw::spelling;

SpellingMenu::SpellingMenu(FrameContext& ctx, std::unique_ptr<Speller> speller)
    : QObject(&ctx.editor), ctx_(ctx), speller_(std::move(speller)),
      popup_(&ctx.actions.menu(items::TBXPopupMenu1))
{
    setObjectName(QStringLiteral("SpellingMenu"));
    marks_ = new SpellMarks(ctx.editor, *speller_);
    marks_->setEnabled(true);
    ctx.editor.installEventFilter(this);
    ctx.editor.viewport()->installEventFilter(this);
    connect(popup_, &QMenu::aboutToShow, this, [this] { addItems(); });
    // The chosen item runs after the menu has hidden; its removal after that.
    connect(popup_, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { removeItems(); }); });
}

SpellingMenu::~SpellingMenu()
{
    // The items are children of the popup and would otherwise stay in it after this object is
    // gone.
    removeItems();
}

bool SpellingMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        TSynEdit& ed = ctx_.editor;
        if (e->reason() == QContextMenuEvent::Mouse) {
            // markAtPoint is given viewport coordinates; an event that came to the editor itself
            // is mapped first.
            const QPoint p = watched == ed.viewport() ? e->pos() : ed.viewport()->mapFrom(&ed, e->pos());
            target_ = marks_->markAtPoint(p);
        } else {
            target_ = marks_->markAtCaret();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SpellingMenu::addItems()
{
    removeItems();
    const SpellMarks::Range target = target_;
    if (!popup_)
        return;
    // Used once, so a menu opened without a context-menu event does not show the last word's
    // suggestions.
    target_ = {};
    if (!target.valid() || !marks_->isEnabled())
        return;
    const QString word = marks_->wordOf(target);
    if (word.isEmpty())
        return;
    // Null for an empty menu; insertAction then appends, and no separator is added.
    QAction* before = popup_->actions().value(0);
    const QStringList suggestions = speller_->suggest(word, kMaxSuggestions);
    int n = 0;
    for (const QString& s : suggestions) {
        // A single & would mark a shortcut letter, so "R&D" becomes "R&&D" for display; the
        // replacement uses s unchanged.
        auto* a = new QAction(QString(s).replace(QLatin1Char('&'), QStringLiteral("&&")), popup_);
        a->setObjectName(QStringLiteral("SpellSuggestion%1").arg(++n));
        connect(a, &QAction::triggered, this, [this, target, word, s] {
            ctx_.run([&] {
                // Only over the word the menu was shown for.
                if (marks_->wordOf(target) == word)
                    marks_->replace(target, s);
            });
        });
        popup_->insertAction(before, a);
        items_ << a;
    }
    auto* add = new QAction(QStringLiteral("Добавить в словарь"), popup_);
    add->setObjectName(QStringLiteral("SpellAddWord"));
    connect(add, &QAction::triggered, this, [this, word] {
        ctx_.run([&] {
            // Every mark is looked at again, also if the list cannot be written.
            struct Recheck {
                // A destructor, since add learns the word first and may throw afterwards when it
                // writes the list.
                SpellMarks& m;
                ~Recheck() { m.recheckAll(); }
            } recheck{*marks_};
            speller_->add(word);
        });
    });
    popup_->insertAction(before, add);
    items_ << add;
    if (before)
        items_ << popup_->insertSeparator(before);
}

void SpellingMenu::removeItems()
{
    for (const QPointer<QAction>& a : std::as_const(items_)) {
        if (!a || !popup_)
            continue;
        popup_->removeAction(a);
        a->deleteLater();
    }
    items_.clear();
}

void pw::installSpelling(FrameContext& ctx)
{
    const IniFile editorIni(programFile(kEditorIniName));
    if (!readSpellingSwitch(editorIni))
        return;
    auto speller = std::make_unique<Speller>(dictionaryFolders(), userFile(kPersonalListName));
    if (!speller->hasDictionary())
        return;
    // The editor is the parent and deletes it.
    new SpellingMenu(ctx, std::move(speller));
}
