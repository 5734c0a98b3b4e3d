#pragma once
// The words of a page's text, line by line, for the spelling marks: what
// the highlighter in use calls text (HTML and XML text between tags, PHP's
// inline text read as HTML), without tag and attribute names, values,
// character references, comments, scripts, style sheets and PHP code.
//
// Beyond the token classes, the text of a script or style element that the
// highlighter leaves to HTML (a script type no scheme takes, or the HTML
// highlighter chosen alone) and a "<?...?>" block in an HTML page are code
// too: they run to their end tag or "?>", also across lines.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Highlighter.h"

namespace pw::spelling {

// The scan's state at a line boundary, or at a point inside a line: the
// highlighter's state and what the scan keeps beyond it. 0 at the start of
// a text.
using ScanState = std::uint64_t;

// Bytes [start, start + length) of a line.
struct WordSpan {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    bool operator==(const WordSpan& o) const { return start == o.start && length == o.length; }
};

// Lexes one line (UTF-8, without its line break) from `in` with `h`,
// appends the words worth checking to `words` (when not null) and returns
// the state at the line's end. `tokens` is scratch space.
ScanState scanLine(const lex::Highlighter& h, std::string_view line, ScanState in, std::vector<WordSpan>* words,
                   std::vector<lex::Token>& tokens);

// What a scan of a line from a point inside it reports: the points from
// which it can start again, with its whole state there. Those are the
// highlighter's points (see lex::ResumeSink) at which a token starts.
class PointSink {
public:
    virtual ~PointSink() = default;
    // Points are wanted from this offset of the line on.
    virtual std::size_t wantFrom() const = 0;
    // Where the words found from here on go (null: they are not wanted).
    virtual std::vector<WordSpan>* words() = 0;
    // A point: the words before it are in words() by now. False stops the
    // scan there.
    virtual bool point(std::size_t offset, ScanState state) = 0;
};

// Scans bytes [from, line.size()) of a line (nothing before `from` is read)
// from `state`, the scan's state at `from`: the line's start or a point.
// True when it ran to the line's end, whose state goes to `end` (as
// scanLine() returns it); false when the sink stopped it.
bool scanFrom(const lex::Highlighter& h, std::string_view line, std::size_t from, ScanState state, PointSink& sink,
              std::vector<lex::Token>& tokens, ScanState& end);

// The words worth checking in the text bytes [from, to) of `line`: runs of
// letters (with ' ’ and - between letters); a run beside a digit or '_',
// one in a piece of text that looks like an address, a mail address or a
// file name, a single letter, a word in capitals (an abbreviation) and a
// word with a capital after a small letter (a name like JavaScript) are left
// out.
void textWords(std::string_view line, std::size_t from, std::size_t to, std::vector<WordSpan>& out);

} // namespace pw::spelling
