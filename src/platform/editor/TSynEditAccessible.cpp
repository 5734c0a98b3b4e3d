/*
 * Lets assistive tools read, select and edit the text of a TSynEdit through Qt's accessibility
 * interfaces. Once install() has registered the factory, Qt obtains the interface object from it;
 * that object keeps no text or offsets of its own and works from the editor's current state.
 * Callers count in UTF-16 units while Scintilla counts in bytes, so offsets pass through
 * positionOf() on the way in and positions through offsetOf() on the way out. Deleting, inserting
 * and replacing all end in replaceText(), the one place that changes the text.
 */
#include "TSynEditAccessible.h"

#include <QAccessible>
#include <algorithm>

#include "TSynEdit.h"

namespace {

using Sci = QsciScintillaBase;

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSynEdit") && object && object->isWidgetType())
        return new TSynEditAccessible(static_cast<TSynEdit*>(object));
    // Null tells Qt that this factory does not serve the class, so it goes on to other factories
    // and to the names of the base classes.
    return nullptr;
}

} // namespace

void TSynEditAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

TSynEditAccessible::TSynEditAccessible(TSynEdit* editor) : QAccessibleWidget(editor, QAccessible::EditableText)
{
}

TSynEdit* TSynEditAccessible::editor() const
{
    return static_cast<TSynEdit*>(widget());
}

// Counted from the start of the text: done only when an assistive tool
// asks, never on an edit or a caret move.
int TSynEditAccessible::offsetOf(const TSynEdit* ed, long position)
{
    // Counts the units between byte 0 and `position`. In UTF-8 text "Яa", byte position 2 gives
    // offset 1, as the first letter takes two bytes but one unit; a four-byte character counts as
    // two units.
    return static_cast<int>(ed->SendScintilla(Sci::SCI_COUNTCODEUNITS, 0UL, position));
}

long TSynEditAccessible::positionOf(const TSynEdit* ed, int offset)
{
    if (offset <= 0)
        return 0;
    const long len = ed->SendScintilla(Sci::SCI_GETLENGTH);
    // Scintilla answers 0 for an offset beyond the text, which would send the caller to the start;
    // such offsets are clamped to the end instead.
    if (offset >= offsetOf(ed, len))
        return len;
    return ed->SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, 0UL, static_cast<long>(offset));
}

// The casts matter: with several base classes each interface sits at its own address inside the
// object, and a void pointer to the wrong one would call the wrong methods.
void* TSynEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString TSynEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return editor()->QsciScintilla::text();
    return QAccessibleWidget::text(t);
}

void TSynEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The results are already zeroed here, so an unknown index or an empty selection still leaves
    // the caller with defined values.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = offsetOf(editor(), editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART));
    *endOffset = offsetOf(editor(), editor()->SendScintilla(Sci::SCI_GETSELECTIONEND));
}

int TSynEditAccessible::selectionCount() const
{
    return editor()->hasSelectedText() ? 1 : 0;
}

void TSynEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TSynEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        editor()->SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                                static_cast<unsigned long>(editor()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
}

void TSynEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The start becomes the anchor and the end the caret. Both are clamped by positionOf(), so a
    // negative offset cannot reach Scintilla, which reads a negative caret position as the end of
    // the text.
    editor()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(positionOf(editor(), startOffset)),
                            positionOf(editor(), endOffset));
}

int TSynEditAccessible::cursorPosition() const
{
    return offsetOf(editor(), editor()->SendScintilla(Sci::SCI_GETCURRENTPOS));
}

void TSynEditAccessible::setCursorPosition(int position)
{
    editor()->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(positionOf(editor(), position)));
}

QString TSynEditAccessible::text(int startOffset, int endOffset) const
{
    const long from = positionOf(editor(), std::max(0, startOffset));
    // A negative end means up to the end of the text; a range that is empty or reversed after
    // conversion gives an empty string.
    const long to = endOffset < 0 ? editor()->SendScintilla(Sci::SCI_GETLENGTH) : positionOf(editor(), endOffset);
    if (to <= from)
        return QString();
    return editor()->QsciScintilla::text(static_cast<int>(from), static_cast<int>(to));
}

int TSynEditAccessible::characterCount() const
{
    return offsetOf(editor(), editor()->SendScintilla(Sci::SCI_GETLENGTH));
}

QRect TSynEditAccessible::characterRect(int offset) const
{
    TSynEdit* ed = editor();
    const long pos = positionOf(ed, offset);
    const int x = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
    const long next = ed->SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
    // The width is the distance to the next character's left edge: 40 and 48 give 8. At a line's
    // end the next position lies on another line, and at the text's end it is the same one, so the
    // width falls back to 1 and the rectangle is never empty.
    const int x2 = static_cast<int>(ed->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, next));
    const int h = static_cast<int>(ed->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
    const QPoint topLeft = ed->viewport()->mapToGlobal(QPoint(x, y));
    return QRect(topLeft, QSize(std::max(1, x2 > x ? x2 - x : 1), h));
}

int TSynEditAccessible::offsetAtPoint(const QPoint& point) const
{
    TSynEdit* ed = editor();
    const QPoint p = ed->viewport()->mapFromGlobal(point);
    // The "close" variant gives -1 when the point is not near a character, and that is passed on
    // as it is; the plain variant would answer with the nearest position.
    const long pos = ed->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(p.x()), p.y());
    return pos < 0 ? -1 : offsetOf(ed, pos);
}

void TSynEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scintilla takes the less important end first: when the range does not fit in the view, the
    // start is the part kept visible.
    editor()->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(positionOf(editor(), endIndex)),
                            positionOf(editor(), startIndex));
}

QString TSynEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

void TSynEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TSynEditAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void TSynEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    TSynEdit* ed = editor();
    if (ed->isReadOnly())
        return;
    const QByteArray bytes = text.toUtf8();
    ed->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    // Both ends are converted before the replacement, as the byte positions hold only for the text
    // as it is now. Equal offsets make an empty target, which is how insertText() inserts without
    // removing anything.
    ed->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(positionOf(ed, startOffset)),
                      positionOf(ed, endOffset));
    // The length is passed explicitly, so a zero character in the text does not cut it short.
    ed->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    ed->SendScintilla(Sci::SCI_ENDUNDOACTION);
}
