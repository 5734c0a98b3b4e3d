#pragma once
// Types of the editor control's search and replace (TSynEdit::searchReplace).
// Header only, so that the search logic can name them without the widgets.
#include <QFlags>
#include <QMetaObject>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

#include "PwError.h"

// The engine a search runs with: the text as it stands, or a regular
// expression (Perl syntax, PCRE2 through QRegularExpression).
enum class SearchEngine { Plain, Regex };

enum class SearchOption {
    MatchCase = 0x01,
    WholeWord = 0x02,     // an occurrence neither starts nor ends inside a word
    Backwards = 0x04,     // towards the start of the text
    EntireScope = 0x08,   // the whole scope from its start (end when backwards), not from the caret
    SelectedOnly = 0x10,  // the scope is the selection; ignored without one
    Replace = 0x20,
    ReplaceAll = 0x40,    // with Replace: every occurrence of the scope at once
    // Ask before each replacement. The editor asks only when a confirmation
    // handler is attached, and it offers none: every occurrence is replaced.
    Prompt = 0x80,
};
Q_DECLARE_FLAGS(SearchOptions, SearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchOptions)

// A place in the text: column and line, both counted from 1 like the caret's.
struct CaretPos {
    int x = 1;
    int y = 1;
    friend bool operator==(CaretPos a, CaretPos b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(CaretPos a, CaretPos b) { return !(a == b); }
};

// A regular expression that cannot be compiled, or whose search was stopped
// by the match limit or the time budget. Thrown before anything changed; the
// message names the expression and the reason, in Russian.
class SearchError : public PwError {
public:
    enum class Reason { InvalidPattern, MatchLimit, TimeBudget };
    SearchError(QString message, Reason reason) : PwError(std::move(message)), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

class QsciScintillaBase;

// The editor's text as UTF-16, for the regular-expression engine, with a
// sparse index between byte and unit offsets. It notes the range that the
// edits since the last update changed (in the coordinates of the text as it
// is now, with the change of length) and, when brought up to date, converts
// only that range again: the unchanged start and end are kept, and the
// shorter of the two is moved where the length changed. The buffer keeps a
// little room on both sides of the copy for that. A byte that starts no
// valid UTF-8 sequence becomes U+FFFD.
class Utf16TextCopy {
public:
    Utf16TextCopy() = default;
    ~Utf16TextCopy();
    Utf16TextCopy(const Utf16TextCopy&) = delete;
    Utf16TextCopy& operator=(const Utf16TextCopy&) = delete;

    // Notes every insertion and deletion of `editor` from now on, from the
    // notices it sends before each (SC_MOD_BEFOREINSERT, SC_MOD_BEFOREDELETE).
    void follow(QsciScintillaBase* editor);
    // `length` bytes are about to be inserted at byte `position`, or to be
    // deleted from there.
    void inserting(long position, long length);
    void deleting(long position, long length);

    // Brings the copy up to date with the text, `size` bytes at `data`.
    void update(const char* data, long size);
    QStringView text() const { return QStringView(buf_ + off_, len_); }
    // Offsets in the text last given to update (the same `data` and `size`).
    qsizetype toUnits(const char* data, long size, long byte) const;
    long toBytes(const char* data, long size, qsizetype unit) const;

    // The units the buffer holds, with the room around the copy.
    qsizetype capacity() const { return cap_; }
    // The bytes that the last update converted (0: it had nothing to do).
    long lastConverted() const { return lastConverted_; }

private:
    struct Block {
        long byte;
        qsizetype unit;
    };
    bool takesIn(long position, long length);
    void convertAll(const unsigned char* begin, long size);
    bool convertChange(const unsigned char* begin, long size);
    static qsizetype convert(const unsigned char* begin, const unsigned char* end, long from, long stop,
                             char16_t* out, qsizetype unitBase, std::vector<Block>& blocks, long nextBlock);
    void place(qsizetype prefix, qsizetype oldMiddle, qsizetype newMiddle);
    bool tooLarge(long size) const;
    template <typename T> Block walk(const char* data, long size, T Block::*key, T target) const;

    char16_t* buf_ = nullptr;
    qsizetype cap_ = 0;   // units in buf_
    qsizetype off_ = 0;   // where the copy starts in it
    qsizetype len_ = 0;   // units of the copy
    std::vector<Block> blocks_;   // about every 4 KB; the first at 0
    bool converted_ = false;
    long size_ = 0;       // bytes of the text converted last
    // The edits since: new text [changeStart_, changeEnd_) replaces the old
    // text [changeStart_, changeEnd_ - delta_), and new size = size_ + delta_.
    bool changed_ = false;
    long changeStart_ = 0;
    long changeEnd_ = 0;
    long delta_ = 0;
    long lastConverted_ = 0;
    QMetaObject::Connection connection_;
};
