#pragma once
// The content of a page as the write-back must keep it: character data,
// attribute values, script and style blocks, server code, comments and
// marked sections, with markup, indentation and the letter case of names
// set aside.
//
// A Lexer reads a page as a stream of chunks and turns it into items, each
// hashed; the page's content is the multiset of those hashes. The same lexer
// reads the page before libtidy and the page libtidy writes, so that an item
// missing from the written page is an item libtidy lost or changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pw::tidy::content {

enum class Kind : uint8_t {
    Word = 1,   // a word of text (text is split at blanks and at block-level tags)
    Exact,      // a run of the text of <pre> and <textarea>, blanks and all
    Attribute,  // element, attribute name and value
    Block,      // the content of <script>, <style> and the like
    Server,     // <?...?> and <%...%>, also inside attribute values
    Comment,    // <!--...-->
    Section,    // <![CDATA[...]]> and <![...]>
};

// Named entities and the UTF-8 text they stand for. A name missing from the
// table stays as written.
using EntityTable = std::unordered_map<std::string, std::string>;

// An item and where it starts.
struct Item {
    Kind kind = Kind{};
    int line = 0;
    uint64_t hash = 0;
    std::string name;     // element of a block, attribute of a value
    std::string excerpt;  // the start of the item's text, as the page holds it
};

class Lexer {
public:
    enum class Collect {
        Nothing,  // the sum only
        Hashes,   // also every item's hash, in page order
    };
    // The table must outlive the lexer. With `capture` >= 0 the item of that
    // index (in page order) is kept with its line and text.
    explicit Lexer(const EntityTable& entities, Collect collect = Collect::Nothing,
                   int64_t capture = -1);

    void feed(const char* p, size_t n);
    // Closes whatever the end of the page left open.
    void finish();

    // Order-free summary of the items: the sum of their hashes, their count.
    uint64_t sum() const { return sum_; }
    uint64_t count() const { return count_; }
    const std::vector<uint64_t>& hashes() const { return hashes_; }
    // The captured item; kind 0 when there was none.
    const Item& captured() const { return captured_; }

    // Entities that libtidy reads differently when it keeps entities as
    // written: one inside an attribute value (other than "&amp;" in a link),
    // a numeric reference to a surrogate.
    bool entityInAttribute() const { return entityInAttribute_; }
    bool surrogateReference() const { return surrogateReference_; }

    // The hash of an attribute item, as the lexer gives it.
    static uint64_t attributeHash(std::string_view element, std::string_view attribute,
                                  std::string_view value);

private:
    enum class State : uint8_t {
        Text, Lt, Bang, TagName, Attrs, AttrName, AfterAttrName, BeforeValue, QuotedValue,
        UnquotedValue, EndTagStart, EndTagName, EndTagRest, Comment, Section, Decl, Server,
        RawText, Entity,
    };

public:
    // FNV-1a over a byte stream: the same however the stream is cut.
    struct Hash {
        uint64_t h = 0;
        void reset(uint64_t seed) { h = seed; }
        void add(unsigned char b) { h = (h ^ b) * 0x100000001b3ull; }
        void add(const unsigned char* p, size_t n)
        {
            uint64_t x = h;
            for (size_t k = 0; k < n; ++k)
                x = (x ^ p[k]) * 0x100000001b3ull;
            h = x;
        }
        void add(std::string_view s) { add(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }
        uint64_t value() const { return h; }
    };

private:
    // A tag or attribute name in lower case, cut at 64 bytes.
    struct Name {
        char bytes[64];
        size_t size = 0;
        uint64_t packed = 0;  // the first eight bytes, for comparisons
        void set(unsigned char c)
        {
            size = 0;
            packed = 0;
            add(c);
        }
        void add(unsigned char c)
        {
            if (size < sizeof bytes) {
                if (size < 8)
                    packed |= uint64_t(c) << (8 * size);
                bytes[size++] = char(c);
            }
        }
        std::string_view view() const { return {bytes, size}; }
    };

    // Block text as lines, each trimmed, empty lines dropped. The wrapper
    // libtidy puts around script and style content of XHTML pages
    // ("//<![CDATA[" ... "//]]>" and the like) counts for nothing.
    struct BlockText {
        uint64_t hash = 0;  // over the hashes of the lines
        Hash line;          // the line being read, without blanks at its end
        Hash withBlanks;    // the line with the blanks read since its last other byte
        bool inBlanks = false;
        bool lineHasContent = false;
        bool lastCr = false;
        bool firstLine = true;
        bool held = false;
        uint64_t heldLine = 0;  // the last complete line, which may be a closing wrapper
        std::string excerptBlanks;
        void start(uint64_t seed);
        void put(unsigned char c, std::string* excerpt);
        void endLine();
        uint64_t finish();
    };

    void step(unsigned char c);
    size_t runText(const unsigned char* p, size_t i, size_t n);
    size_t runAttributes(const unsigned char* p, size_t i, size_t n);
    size_t scanEntity(const unsigned char* p, size_t i, size_t n);
    void emitWord(uint64_t hash);
    void countLine(unsigned char c);
    bool exactText() const;
    void textByte(unsigned char c);
    void endText();
    void tagNameDone();
    void startTagEnd();
    void startAttribute();
    void valueByte(unsigned char c, bool raw);
    void endAttribute();
    void startBlock(Kind kind, std::string_view name);
    void blockByte(unsigned char c);
    void blockUntil(unsigned char c, unsigned char mark, int need);
    void startEntity(State back);
    void endBlock();
    void rawContent(unsigned char c);
    void flushRawMatch();
    bool finishEntity(unsigned char next, bool atEnd);
    void decoded(std::string_view bytes, std::string_view source);
    void emit(Kind kind, uint64_t hash, int line, std::string_view name, std::string& excerpt);

    const EntityTable& entities_;
    bool keepHashes_;
    int64_t capture_;
    bool plainEmit_;  // only the sum is kept
    bool collect_;  // item texts are gathered (for the captured item)
    std::vector<uint64_t> hashes_;
    Item captured_;
    uint64_t sum_ = 0;
    uint64_t count_ = 0;
    bool entityInAttribute_ = false;
    bool surrogateReference_ = false;

    State state_ = State::Text;
    State entityReturn_ = State::Text;
    int line_ = 1;
    bool prevCr_ = false;
    size_t offset_ = 0;
    std::string head_;  // the first bytes, held while they may be a byte-order mark

    // text
    int preDepth_ = 0;
    bool rcdata_ = false;       // in <textarea> or <title>: text up to the end tag
    bool rcdataExact_ = false;  // <textarea>
    bool textOpen_ = false;
    bool textIsExact_ = false;
    bool textLastCr_ = false;
    Hash textHash_;
    int textLine_ = 0;
    std::string textExcerpt_;

    // tags and attributes
    Name tagName_;
    Hash tagPrefix_;  // the start of the attribute hashes of this tag
    bool tagPrefixValid_ = false;
    bool endTag_ = false;
    bool selfClose_ = false;
    std::string bang_;
    unsigned char quote_ = 0;
    Name attrName_;
    bool attrOpen_ = false;
    Hash attrHash_;
    uint64_t attrEmptyHash_ = 0;  // the item with no value
    bool valueIsName_ = true;     // checked="checked" reads as checked
    size_t valueNameAt_ = 0;
    int attrLine_ = 0;
    bool attrLastCr_ = false;
    std::string attrExcerpt_;
    bool valuePendingLt_ = false;
    bool serverInValue_ = false;
    unsigned char valueServerClose_ = 0;
    bool valueServerPending_ = false;
    BlockText valueServer_;
    int valueServerLine_ = 0;
    std::string valueServerExcerpt_;

    // blocks: raw text, comments, sections, server code
    Kind blockKind_ = Kind::Block;
    BlockText block_;
    int blockLine_ = 0;
    std::string blockName_;
    std::string blockExcerpt_;
    int pendingEnd_ = 0;          // '-', ']' or the closing '?'/'%' held back
    int sectionEnd_ = 1;          // ']' before '>' that end a section
    unsigned char serverClose_ = 0;
    std::string rawEnd_;          // "</script" while raw text is matched against it
    Name rawName_;
    size_t rawMatched_ = 0;
    bool rawToEnd_ = false;       // <plaintext> has no end

    std::string entity_;
};

} // namespace pw::tidy::content
