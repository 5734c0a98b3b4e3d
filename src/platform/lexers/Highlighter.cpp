#include "Highlighter.h"

namespace lex {

int Highlighter::attributeIndex(const std::string& attrName) const
{
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        if (attributes_[i].name == attrName)
            return static_cast<int>(i);
    return -1;
}

Attribute* Highlighter::attribute(const std::string& attrName)
{
    const int i = attributeIndex(attrName);
    return i < 0 ? nullptr : &attributes_[static_cast<std::size_t>(i)];
}

State Highlighter::lexSpan(const char* line, std::size_t from, std::size_t to, State in,
                           std::vector<Token>& out) const
{
    const std::size_t first = out.size();
    const State st = lexLine(line + from, to - from, in, out);
    for (std::size_t i = first; i < out.size(); ++i)
        out[i].start += static_cast<std::uint32_t>(from);
    return st;
}

std::uint8_t Highlighter::addAttribute(const char* attrName, Color foreground, bool bold, bool italic,
                                       Color background)
{
    Attribute a;
    a.name = attrName;
    a.foreground = foreground;
    a.background = background;
    a.bold = bold;
    a.italic = italic;
    attributes_.push_back(a);
    return static_cast<std::uint8_t>(attributes_.size() - 1);
}

} // namespace lex
