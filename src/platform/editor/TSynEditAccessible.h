#pragma once
// The editor's accessible interface: role, name, and the text and editable
// text interfaces. Offsets are UTF-16 units. Unlike QScintilla's own
// interface it follows no edit or caret move by itself, so that typing in
// a large page stays cheap; assistive tools read the text when they ask.
#include <QAccessibleWidget>

class TSynEdit;

class TSynEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit TSynEditAccessible(TSynEdit* editor);

    // Installs the factory that gives every TSynEdit this interface.
    static void install();

    // Offset of a document byte position, and back.
    static int offsetOf(const TSynEdit* ed, long position);
    static long positionOf(const TSynEdit* ed, int offset);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TSynEdit* editor() const;
};
