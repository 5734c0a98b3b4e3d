/*
 * Fills a fixed combo box from the shared colour list and translates between colour values and
 * item positions. Items are added in list order, so an index means the same in both. A value
 * outside the list shows no item, and lastSet_ and displayed_ then decide what selected() returns.
 */
#include "settings/TColorBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "platform/editor/SynLexerAdapter.h"
#include "settings/ColourList.h"

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TColorBox::kItemHeight};
    }
};

constexpr int kSwatchWidth = 22;
constexpr int kSwatchHeight = 12;

QIcon swatch(lex::Color value)
{
    QPixmap p(kSwatchWidth, kSwatchHeight);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.setBrush(colorFromSetting(value, Qt::black));
    // An outline drawn with a pen reaches one pixel beyond the given size, so 21 by 11 fills the
    // 22 by 12 pixmap exactly.
    painter.drawRect(0, 0, kSwatchWidth - 1, kSwatchHeight - 1);
    return QIcon(p);
}

} // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setIconSize(QSize(kSwatchWidth, kSwatchHeight));
    setMaxVisibleItems(12);
    view()->setItemDelegate(new FixedHeightDelegate(view()));
    for (const pw::NamedColour& c : pw::colourBoxColours())
        addItem(QString::fromLatin1(c.name), QVariant::fromValue(static_cast<int>(c.value)));
    paintSwatches();
    // Adding the first item to an empty combo box selects it; this returns the box to showing
    // nothing.
    setCurrentIndex(-1);
}

void TColorBox::paintSwatches()
{
    const auto& list = pw::colourBoxColours();
    for (int i = 0; i < count() && i < pw::kColourBoxItems; ++i)
        setItemIcon(i, swatch(list[i].value));
}

void TColorBox::setSelected(lex::Color value)
{
    lastSet_ = value;
    setCurrentIndex(pw::colourBoxIndex(value));
}

lex::Color TColorBox::selected() const
{
    const int i = currentIndex();
    if (i >= 0)
        return pw::colourBoxColours()[i].value;
    // A box the user has never seen gives back an unlisted colour unchanged, so confirming the
    // window without opening the colouring page does not lose it.
    return displayed_ ? pw::kNoColourShown : lastSet_;
}

void TColorBox::showEvent(QShowEvent* e)
{
    displayed_ = true;
    QComboBox::showEvent(e);
}

void TColorBox::changeEvent(QEvent* e)
{
    // The swatches are finished pixmaps and do not follow the palette by themselves.
    if (e->type() == QEvent::PaletteChange)
        paintSwatches();
    QComboBox::changeEvent(e);
}
