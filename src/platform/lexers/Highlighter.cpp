/*
 * Looks up token classes by name or index, finds the highlighter a token's lexer id refers to by
 * walking the registered parts, and shuts out background lexing before destruction.
 */
#include "Highlighter.h"

namespace lex {

int AttributeTable::indexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < size_; ++i)
        if (name == data_[i].name)
            return static_cast<int>(i);
    return -1;
}

Highlighter::Highlighter(const char* name, LexerId id, AttributeTable attributes, int keywordAttr,
                         int identifierAttr)
    : name_(name), id_(id), attributes_(attributes), keyword_(keywordAttr), identifier_(identifierAttr)
{
}

const char* Highlighter::attributeName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= attributes_.size())
        return nullptr;
    return attributes_[static_cast<std::size_t>(index)].name;
}

const Highlighter* Highlighter::resolve(LexerId lexerId) const
{
    return resolveAt(lexerId, 0);
}

const Highlighter* Highlighter::resolveAt(LexerId lexerId, int depth) const
{
    if (lexerId == id_)
        return this;
    // Count and above would index past parts_; the depth limit ends the search when highlighters
    // are parts of each other.
    if (lexerId >= LexerId::Count || depth > 4)
        return nullptr;
    if (const Highlighter* h = parts_[static_cast<std::size_t>(lexerId)])
        return h;
    for (const Highlighter* part : parts_)
        if (part)
            if (const Highlighter* h = part->resolveAt(lexerId, depth + 1))
                return h;
    return nullptr;
}

void Highlighter::retire() const
{
    // Blocks while a borrower holds the mutex, so once this returns any later borrower sees the
    // flag.
    const std::lock_guard<std::mutex> lock(guard_->mutex);
    guard_->retired = true;
}

void Highlighter::addPart(const Highlighter* part)
{
    // Stores a bare pointer, so the part must outlive its use here.
    if (part && part != this && part->id() < LexerId::Count)
        parts_[static_cast<std::size_t>(part->id())] = part;
}

} // namespace lex
