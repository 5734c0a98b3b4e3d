#pragma once
// The drop-down colour list of the options window: the 50 colours of
// pw::colourBoxColours(), each drawn as a swatch and its name, and nothing
// else to choose. A system colour's swatch is the running desktop's colour
// for it, and follows a change of the desktop's palette.
#include <QComboBox>

#include "platform/lexers/Highlighter.h"

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);

    // Shows the value's item, or no item for a value the list lacks.
    void setSelected(lex::Color value);
    // The shown item's value. With no item shown: the value last set while
    // the box has never been displayed, pw::kNoColourShown once it has.
    lex::Color selected() const;

    static constexpr int kItemHeight = 16;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void paintSwatches();

    lex::Color lastSet_ = 0;
    bool displayed_ = false;
};
