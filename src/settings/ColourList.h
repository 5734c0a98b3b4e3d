#pragma once
// The colours a colour box of the options window offers, in their order:
// the 16 standard colours, 4 extended ones and 30 system colours (each
// 0xFF000000 plus its system-colour index).
#include <QString>
#include <array>

#include "platform/lexers/Highlighter.h"

namespace pw {

struct NamedColour {
    const char* name;   // "clBlack", ...
    lex::Color value;   // 0x00BBGGRR, or 0xFF000000 + index
};

constexpr int kColourBoxItems = 50;
const std::array<NamedColour, kColourBoxItems>& colourBoxColours();

// The item that holds the value, or -1.
int colourBoxIndex(lex::Color value);

// What a displayed colour box that shows no item yields (0xFF000000, the
// value of "clScrollBar").
constexpr lex::Color kNoColourShown = static_cast<lex::Color>(0xFF000000u);

} // namespace pw
