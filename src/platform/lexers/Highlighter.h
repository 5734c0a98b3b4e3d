#pragma once
// Highlighters as pure code: a line of bytes and the state at its start in,
// tokens and the state at its end out. The editor control only paints what
// they return. No Qt here.
//
// Three things are kept apart: the grammar (a Highlighter subclass, whose
// one virtual lexes), the token classes it names (its attribute table: an
// enum and a table of names, checked against each other at compile time) and
// the look of those classes (a StyleTable, owned by the editor).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace lex {

// Which highlighter a token's attribute belongs to.
enum class LexerId : std::uint8_t { Html = 0, Css, JScript, VBScript, Php, Xml, Perl, Multi, Count };
constexpr std::size_t kLexerCount = static_cast<std::size_t>(LexerId::Count);

// Colour as stored in the settings: 0x00BBGGRR for RGB colours, 0xFF000000 +
// index for a system colour. kColorNone means "no colour" (transparent
// background, or the editor's default foreground).
using Color = std::int32_t;
constexpr Color kColorNone = 0x1FFFFFFF;

// Well-known colours in 0x00BBGGRR form.
namespace colors {
constexpr Color Black = 0x000000, Maroon = 0x000080, Green = 0x008000, Olive = 0x008080,
                Navy = 0x800000, Purple = 0x800080, Teal = 0x808000, Gray = 0x808080,
                Silver = 0xC0C0C0, Red = 0x0000FF, Lime = 0x00FF00, Yellow = 0x00FFFF,
                Blue = 0xFF0000, Fuchsia = 0xFF00FF, Aqua = 0xFFFF00, White = 0xFFFFFF;
// The system colour of a window's text (clWindowText), as the desktop's
// palette has it: black in a light theme, light in a dark one.
constexpr Color WindowText = static_cast<Color>(0xFF000008u);
}

// A token class of a highlighter: its index and the name the settings use.
struct AttributeInfo {
    std::uint8_t id;
    const char* name; // "KeyAttri", "CommentAttri", ...
};

// An attribute table entry whose name is spelt as its enumerator.
#define LEX_ATTRIBUTE(enumerator) ::lex::AttributeInfo{enumerator, #enumerator}

// True when the table lists the attributes 0, 1, 2, ... in this order, so
// that an enumerator indexes its own entry. Used in static_asserts.
template <std::size_t N>
constexpr bool inOrder(const AttributeInfo (&table)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].id != i)
            return false;
    return true;
}

// A view of an attribute table.
class AttributeTable {
public:
    constexpr AttributeTable() = default;
    template <std::size_t N>
    constexpr AttributeTable(const AttributeInfo (&table)[N]) : data_(table), size_(N) {}
    constexpr AttributeTable(const AttributeInfo* data, std::size_t size) : data_(data), size_(size) {}

    constexpr std::size_t size() const { return size_; }
    constexpr const AttributeInfo& operator[](std::size_t i) const { return data_[i]; }
    constexpr const AttributeInfo* begin() const { return data_; }
    constexpr const AttributeInfo* end() const { return data_ + size_; }
    // Index of the attribute with this name, or -1.
    int indexOf(std::string_view name) const;

private:
    const AttributeInfo* data_ = nullptr;
    std::size_t size_ = 0;
};

// One token of a line: bytes [start, start + length) of the line. The tokens
// of a line are contiguous and cover it whole. The attribute is an index into
// the attribute table of the highlighter named by `lexer` (the multi-language
// highlighter returns tokens of its sub-highlighters and of its own markers).
struct Token {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    LexerId lexer = LexerId::Html;
    std::uint8_t attr = 0;
};

// State at a line boundary; 0 is the state at the start of a text. It fits the
// editor's per-line state (a 32-bit int), so it must stay below 2^31.
using State = std::uint32_t;

// Lines longer than this are lexed up to this length (token offsets are 32-bit).
constexpr std::size_t kMaxLineLength = 0xFFFFFFF0u;

// Lets lexing on another thread borrow a highlighter safely: the borrower
// holds `mutex` while it lexes and gives up when `retired` is set; retiring
// waits for the borrower to finish.
struct UseGuard {
    std::mutex mutex;
    bool retired = false;
};

// Points inside a line from which lexing it can start again. A highlighter
// that can tell them offers them while it lexes: an offset of the line and
// its whole state there, such that lexing the line from that offset with
// that state (lexSpan(line, offset, end, state, ...)) gives the tokens and
// the end state that lexing it from its start gives from there on. It offers
// one only where offset >= wantFrom, and stops lexing (returning any state)
// once note() has returned false.
class ResumeSink {
public:
    virtual ~ResumeSink() = default;
    // A point: its offset and the state to start from there.
    virtual bool note(std::size_t offset, State state) = 0;

    std::size_t wantFrom = 0;
    bool stopped = false;
    // Set by a highlighter that hands spans to another: the bits its own
    // state adds to that of the other, and states of the other at which it
    // cannot start again (any bit of skipMask set).
    State prefix = 0;
    State skipMask = 0;

    // What a highlighter calls at a point of its own where `state` is all it
    // needs to go on; false once lexing is to stop.
    bool offer(std::size_t offset, State state)
    {
        if (offset < wantFrom || (state & skipMask) != 0)
            return true;
        if (!note(offset, prefix | state))
            stopped = true;
        return !stopped;
    }
};

// A highlighter holds no state that lexing changes: one object may lex on
// several threads at once.
class Highlighter {
public:
    virtual ~Highlighter() = default;
    Highlighter(const Highlighter&) = delete;
    Highlighter& operator=(const Highlighter&) = delete;

    // Instance name, e.g. "SynHTMLSyn1".
    const char* name() const { return name_; }
    LexerId id() const { return id_; }

    // Lex one line (without its line break). Appends the line's tokens to
    // `out` (which the caller clears) and returns the state at its end.
    // Accepts any bytes, any length, and never reads outside [p, p + n).
    State lexLine(const char* p, std::size_t n, State in, std::vector<Token>& out) const
    {
        return lexSpan(p, 0, n, in, out);
    }

    // Lex bytes [from, to) of `line` as a line of their own, token offsets
    // counted from `line`. Nothing outside [line + from, line + to) is read.
    // Used by highlighters that hand parts of a line to others.
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out) const
    {
        if (to > kMaxLineLength)
            to = kMaxLineLength;
        if (from > to)
            from = to;
        return lex(line, from, to, in, out);
    }
    // The same, offering the points from which lexing can start again (see
    // ResumeSink). A highlighter that tells none lexes as lexSpan does.
    State lexSpan(const char* line, std::size_t from, std::size_t to, State in, std::vector<Token>& out,
                  ResumeSink* points) const
    {
        if (to > kMaxLineLength)
            to = kMaxLineLength;
        if (from > to)
            from = to;
        return points ? lexResumable(line, from, to, in, out, points) : lex(line, from, to, in, out);
    }

    // The token classes, indexed by Token::attr.
    const AttributeTable& attributes() const { return attributes_; }
    // Index of an attribute by name, or -1.
    int attributeIndex(std::string_view attrName) const { return attributes_.indexOf(attrName); }
    // Name of an attribute by index, or nullptr.
    const char* attributeName(int index) const;

    // The attributes a highlighter reports for the keyword and identifier
    // roles (XML: ElementAttri and AttributeAttri; others KeyAttri and
    // IdentifierAttri). -1 when it has none.
    int keywordAttribute() const { return keyword_; }
    int identifierAttribute() const { return identifier_; }

    // The highlighter whose attribute table a token with this lexer id refers
    // to: this one for its own id, else one of the highlighters it hands text
    // to (and theirs). nullptr for unknown ids.
    const Highlighter* resolve(LexerId lexerId) const;

    // For a pass on another thread (see StatePass): the guard to hold while
    // lexing with this highlighter.
    std::shared_ptr<UseGuard> useGuard() const { return guard_; }
    // Waits until no other thread lexes with this highlighter and keeps them
    // from starting again. Call it before destroying a highlighter that an
    // editor may still be lexing with in the background (HighlighterSet does
    // so for its members).
    void retire() const;

protected:
    Highlighter(const char* name, LexerId id, AttributeTable attributes, int keywordAttr = -1,
                int identifierAttr = -1);

    // The one thing a highlighter does: lex bytes [from, to) of `line`
    // (to <= kMaxLineLength), appending tokens with offsets from `line`.
    virtual State lex(const char* line, std::size_t from, std::size_t to, State in,
                      std::vector<Token>& out) const = 0;
    // Lexing that offers points to start again from (`points` not null); by
    // default none.
    virtual State lexResumable(const char* line, std::size_t from, std::size_t to, State in,
                               std::vector<Token>& out, ResumeSink* points) const
    {
        (void)points;
        return lex(line, from, to, in, out);
    }

    // The highlighters this one hands text to, for resolve(): addPart()
    // puts `part` (if any) under its own id, replacing what was there.
    void clearParts() { parts_.fill(nullptr); }
    void addPart(const Highlighter* part);

private:
    const Highlighter* resolveAt(LexerId lexerId, int depth) const;

    const char* name_;
    LexerId id_;
    AttributeTable attributes_;
    int keyword_, identifier_;
    std::array<const Highlighter*, kLexerCount> parts_{};
    std::shared_ptr<UseGuard> guard_ = std::make_shared<UseGuard>();
};

} // namespace lex
