#pragma once
// The answers of a WordChecker kept for the words asked last, by their
// UTF-8 bytes: a page repeats its words, and a dictionary's answer costs
// far more than a look-up here. At most twice `capacity` words are kept
// (the newer half is kept when it fills); the answers go when the
// checker's revision changes.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pw {

class WordChecker;

class WordCache {
public:
    explicit WordCache(std::size_t capacity = 16384) : capacity_(capacity) {}

    // The checker's answer for the word (UTF-8).
    bool correct(WordChecker& checker, std::string_view word);
    void clear();

    // Words longer than this many bytes are asked every time.
    static constexpr std::size_t kLongestKept = 64;

private:
    std::size_t capacity_;
    std::unordered_map<std::string, bool> young_, old_;
    std::string key_;
    const WordChecker* checker_ = nullptr;
    std::uint64_t revision_ = 0;
};

} // namespace pw
