/*
 * Resizes the fonts, columns, panels and icons of one window by a ratio. scale() first collects
 * the widgets whose font size doesn't come from a parent and scales those fonts, then walks the
 * child widgets again and scales their other sizes by kind. Fonts, columns and panels are
 * multiplied where they stand, while toolbars work from a remembered first size and the product of
 * the ratios so far.
 */
#include "shell/ControlScale.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/editor/EditorZoom.h"
#include "platform/editor/TSynEdit.h"
#include "shell/DisplayScale.h"
#include "shell/StatusPanel.h"

using namespace pw;

namespace {

constexpr const char* kBaseIconSize = "pwBaseIconSize";

int scaled(int value, double ratio)
{
    // rint() rounds halves to even in the default rounding mode: 5 * 0.5 = 2.5 gives 2.
    return int(std::rint(double(value) * ratio));
}

// A control of this window: not inside another window of its own, except
// the menus that pop up from it.
bool partOf(const QWidget* w, const QWidget& window)
{
    for (; w && w != &window; w = w->parentWidget()) {
        if (w->isWindow() && !qobject_cast<const QMenu*>(w))
            return false;
    }
    return w == &window;
}

bool insideEditor(const QWidget* w, const QWidget& window)
{
    for (; w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const TSynEdit*>(w))
            return true;
    }
    return false;
}

void scaleFont(QWidget& w, double ratio)
{
    QFont f = w.font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * ratio);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, scaled(f.pixelSize(), ratio)));
    w.setFont(f);
}

const QAction* firstWithIcon(const QToolBar& bar)
{
    for (const QAction* a : bar.actions()) {
        if (!a->icon().isNull())
            return a;
    }
    return nullptr;
}

void scaleToolBar(QToolBar& bar, double total)
{
    const QAction* withIcon = firstWithIcon(bar);
    if (!withIcon)
        return;   // a bar of text buttons
    // The sizes its icons are drawn in; none when they scale freely.
    QList<int> drawn;
    for (const QSize& s : withIcon->icon().availableSizes())
        drawn << s.width();
    QVariant base = bar.property(kBaseIconSize);
    // Kept from the first call, so that snapping to a drawn size doesn't add up. With base 16 and
    // icons drawn in 16 and 24, a total of 1.25 wants 20 and gets 16; a further ratio of 1.2 makes
    // the total 1.5, which gives 24, where 16 * 1.2 would have stayed at 16.
    if (!base.isValid()) {
        base = bar.iconSize().width();
        bar.setProperty(kBaseIconSize, base);
    }
    const int size = pw::iconSizeFor(scaled(base.toInt(), total), drawn);
    bar.setIconSize(QSize(size, size));
}

void scaleColumns(QHeaderView& header, double ratio)
{
    const int last = header.count() - 1;
    for (int i = 0; i <= last; ++i) {
        // Stretched and content-sized sections get their width from the header itself.
        if (header.sectionResizeMode(i) != QHeaderView::Interactive && header.sectionResizeMode(i) != QHeaderView::Fixed)
            continue;
        if (i == last && header.stretchLastSection())
            continue;
        header.resizeSection(i, scaled(header.sectionSize(i), ratio));
    }
}

} // namespace

void ControlScale::scale(double ratio)
{
    // Written as a negation so that NaN is turned away too; it would spoil total_ for good.
    if (!(ratio > 0) || ratio == 1.0)
        return;
    total_ *= ratio;

    // Fonts: the window's reaches every control that sets none of its own.
    const QList<QWidget*> all = window_.findChildren<QWidget*>();
    QList<QWidget*> fontOwners{&window_};
    for (QWidget* w : all) {
        if (!partOf(w, window_) || insideEditor(w, window_))
            continue;
        // A font that sets only, say, bold still inherits its size. Scaling it too would count the
        // ratio twice: 10 points at 1.5 would become 15 through the window and then 22.5.
        const bool ownSize = w->testAttribute(Qt::WA_SetFont) && (w->font().resolveMask() & QFont::SizeResolved);
        if (ownSize || (w->isWindow() && qobject_cast<QMenu*>(w)))
            fontOwners << w;
    }
    for (QWidget* w : fontOwners)
        scaleFont(*w, ratio);

    for (QWidget* w : all) {
        if (!partOf(w, window_))
            continue;
        if (auto* editor = qobject_cast<TSynEdit*>(w)) {
            scaleEditorView(*editor, ratio, total_);
        } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
            scaleToolBar(*bar, total_);
        } else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
            scaleColumns(*header, ratio);
        } else if (auto* panel = qobject_cast<StatusPanel*>(w)) {
            panel->setPanelWidth(scaled(panel->panelWidth(), ratio));
        } else if (qobject_cast<QLabel*>(w) && w->minimumWidth() > 0) {
            // The panels of the status bars: labels given a width.
            w->setMinimumWidth(scaled(w->minimumWidth(), ratio));
        }
    }
}
