/*
 * Builds the eight highlighters, retires them on destruction and finds them by id or instance
 * name.
 */
#include "Highlighters.h"

namespace lex {

// multi is declared last, so the four it points to are constructed before it and destroyed after
// it.
HighlighterSet::HighlighterSet() : multi(&html, &css, &jscript, &vbscript)
{
}

HighlighterSet::~HighlighterSet()
{
    for (Highlighter* h : all())
        h->retire();
}

std::array<Highlighter*, 8> HighlighterSet::all()
{
    return {&html, &css, &jscript, &vbscript, &php, &xml, &perl, &multi};
}

Highlighter* HighlighterSet::byId(LexerId id)
{
    const auto i = static_cast<std::size_t>(id);
    // Relies on all() listing the members in LexerId order.
    return i < 8 ? all()[i] : nullptr;
}

const Highlighter* HighlighterSet::byId(LexerId id) const
{
    return const_cast<HighlighterSet*>(this)->byId(id);
}

Highlighter* HighlighterSet::byName(const std::string& instanceName)
{
    for (Highlighter* h : all())
        if (instanceName == h->name())
            return h;
    return nullptr;
}

const Highlighter* HighlighterSet::byName(const std::string& instanceName) const
{
    return const_cast<HighlighterSet*>(this)->byName(instanceName);
}

} // namespace lex
