#pragma once
// What the spelling marks ask of a spelling dictionary.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace pw {

class WordChecker {
public:
    virtual ~WordChecker() = default;
    // True when the word is spelt right (or no dictionary knows its letters).
    virtual bool correct(const QString& word) = 0;
    // Up to `max` replacements for a misspelt word, the likeliest first.
    virtual QStringList suggest(const QString& word, int max) = 0;
    // The word counts as right from now on (and in later sessions).
    virtual void add(const QString& word) = 0;
    // Changes whenever an answer of correct() may have changed (a word was
    // added, a dictionary loaded), so that answers kept from before go.
    virtual std::uint64_t revision() const { return 0; }
};

} // namespace pw
