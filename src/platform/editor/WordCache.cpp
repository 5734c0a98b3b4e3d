/*
 * Answers from the young map, then the old, and asks the checker when both miss; an answer found
 * in the old is put into the young too, so a word still in use outlives the next swap.
 */
#include "WordCache.h"

#include "WordChecker.h"

namespace pw {

void WordCache::clear()
{
    young_.clear();
    old_.clear();
}

bool WordCache::correct(WordChecker& checker, std::string_view word)
{
    if (&checker != checker_ || checker.revision() != revision_) {
        clear();
        checker_ = &checker;
        revision_ = checker.revision();
    }
    const auto ask = [&] { return checker.correct(QString::fromUtf8(word.data(), qsizetype(word.size()))); };
    if (word.size() > kLongestKept)
        return ask();
    key_.assign(word);
    if (const auto it = young_.find(key_); it != young_.end())
        return it->second;
    bool right = false;
    if (const auto it = old_.find(key_); it != old_.end())
        right = it->second;
    else
        right = ask();
    if (young_.size() >= capacity_) {
        old_.swap(young_);
        // After the swap this drops the older half.
        young_.clear();
    }
    young_.emplace(key_, right);
    return right;
}

} // namespace pw
