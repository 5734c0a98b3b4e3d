#include "Checker.h"

#include "AtomicWrite.h"
#include "Content.h"
#include "Files.h"
#include "Messages.h"
#include "Stream.h"
#include "Text.h"

#include <tidy.h>
#include <tidybuffio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <utility>

namespace pw::tidy::checker {
namespace {

constexpr int kIndentSpaces = 2;
constexpr size_t kScanChunk = 256 * 1024;
constexpr size_t kMaxEntityNames = 4096;
constexpr size_t kShownExcerpt = 40;

const char kNotRewritten[] = "страница не перезаписана";

// The page and the report replace the names given, whatever stands there: a
// symbolic link in their place is replaced, never written through.
pw::fileio::WriteOptions workFileOptions(bool durable)
{
    pw::fileio::WriteOptions o;
    o.followLinks = false;
    o.durable = durable;
    return o;
}

// ---- messages ---------------------------------------------------------------

struct Collector {
    bool raw = false;        // a byte page read as "raw": arguments hold its bytes as U+0080-U+00FF
    bool cdataOnly = false;  // second pass: keep only "</" in script and style
    std::vector<Problem> problems;
    std::vector<uint64_t> addedAttributes;  // hashes of the attributes libtidy inserted
};

// Page bytes 0x80-0xFF of a raw (code page 1251) page reach the arguments
// as U+0080-U+00FF.
std::string fromRawArgument(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        const int len = text::decodeUtf8(p + i, s.size() - i, &cp);
        if (len == 2 && cp >= 0x80 && cp <= 0xFF) {
            text::appendUtf8(out, text::fromCp1251(static_cast<unsigned char>(cp)));
            i += 2;
        } else {
            const size_t n = len > 0 ? size_t(len) : 1;
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

// libtidy's format of a number argument ("%u", "%04X", ...). Only its start
// counts: libtidy keeps the format in a fixed field that need not end there.
std::string numberText(const char* format, long long value, bool isSigned)
{
    char f[8] = "%u";
    if (isSigned)
        f[1] = 'd';
    if (format && format[0] == '%') {
        size_t i = 1;
        while (i < 3 && format[i] >= '0' && format[i] <= '9')
            ++i;
        const char conv = format[i];
        if (conv == 'd' || conv == 'u' || conv == 'x' || conv == 'X') {
            std::memcpy(f, format, i + 1);
            f[i + 1] = '\0';
        }
    }
    char buf[32];
    if (isSigned)
        std::snprintf(buf, sizeof buf, f, int(value));
    else
        std::snprintf(buf, sizeof buf, f, unsigned(value));
    return buf;
}

std::vector<std::string> messageArguments(TidyMessage m, bool raw, bool translate)
{
    std::vector<std::string> args;
    TidyIterator it = tidyGetMessageArguments(m);
    while (it) {
        TidyMessageArgument a = tidyGetNextMessageArgument(m, &it);
        switch (tidyGetArgType(m, &a)) {
        case tidyFormatType_STRING: {
            const char* s = tidyGetArgValueString(m, &a);
            std::string value = s ? s : "";
            if (raw)
                value = fromRawArgument(value);
            args.push_back(translate ? translateArgument(value) : value);
            break;
        }
        case tidyFormatType_INT:
            args.push_back(numberText(tidyGetArgFormat(m, &a), tidyGetArgValueInt(m, &a), true));
            break;
        case tidyFormatType_UINT:
            args.push_back(numberText(tidyGetArgFormat(m, &a), tidyGetArgValueUInt(m, &a), false));
            break;
        case tidyFormatType_DOUBLE: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", tidyGetArgValueDouble(m, &a));
            args.emplace_back(buf);
            break;
        }
        default:
            args.emplace_back();
            break;
        }
    }
    return args;
}

Bool TIDY_CALL onMessage(TidyMessage m)
{
    auto* c = static_cast<Collector*>(tidyGetAppData(tidyGetMessageDoc(m)));
    const int level = tidyGetMessageLevel(m);
    const unsigned code = tidyGetMessageCode(m);
    const int line = tidyGetMessageLine(m);
    // Dialogue (summary, footnotes) and the document notes without a
    // position ("content looks like", "doctype given") stay out.
    if (!c || level >= TidyDialogueSummary || (level == TidyInfo && line <= 0))
        return no;
    if (c->cdataOnly && code != BAD_CDATA_CONTENT)
        return no;
    if (code == INSERTING_AUTO_ATTRIBUTE) {
        // "<style>", "type", "text/css": the attribute is libtidy's, not the page's
        const std::vector<std::string> a = messageArguments(m, c->raw, false);
        if (a.size() >= 3) {
            std::string element = a[0];
            element.erase(std::remove(element.begin(), element.end(), '<'), element.end());
            element.erase(std::remove(element.begin(), element.end(), '>'), element.end());
            c->addedAttributes.push_back(content::Lexer::attributeHash(element, a[1], a[2]));
        }
    }
    Problem p;
    p.line = line;
    p.column = tidyGetMessageColumn(m);
    p.level = level;
    p.code = code;
    if (const char* ru = russianFormat(code)) {
        p.description = fillFormat(ru, messageArguments(m, c->raw, true));
    } else {
        const char* en = tidyGetMessage(m);
        p.description = fillFormat(en ? en : "", {});
    }
    c->problems.push_back(std::move(p));
    return no;  // nothing to stderr
}

// ---- libtidy documents --------------------------------------------------------

class Doc {
public:
    explicit Doc(Collector* c)
        : doc_(tidyCreate())
    {
        tidyBufInit(&errors_);
        tidySetAppData(doc_, c);
        tidySetMessageCallback(doc_, onMessage);
        tidySetErrorBuffer(doc_, &errors_);  // anything left goes here, not to stderr
    }
    ~Doc()
    {
        if (release_) {
            tidyRelease(doc_);
            tidyBufFree(&errors_);
        }
    }
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;
    TidyDoc get() const { return doc_; }
    // The process ends right after the report: the tree is left to the
    // system rather than freed node by node.
    void leaveToExit() { release_ = false; }

private:
    TidyDoc doc_;
    TidyBuffer errors_;
    bool release_ = true;
};

void setOption(TidyDoc d, const char* name, const char* value)
{
    tidyOptParseValue(d, name, value);
}

// -imu and the options that keep content libtidy would otherwise change
// without a word: tabs, line breaks and case inside attribute values.
void setCommonOptions(TidyDoc d, const char* newline)
{
    setOption(d, "indent", "auto");
    setOption(d, "uppercase-tags", "yes");
    setOption(d, "newline", newline);
    setOption(d, "keep-tabs", "yes");
    setOption(d, "literal-attributes", "yes");
    setOption(d, "lower-literals", "no");
    setOption(d, "tidy-mark", "no");
}

// Repair and diagnostics. The repair runs with "raw" as the output encoding,
// which keeps libtidy from rewriting the page's charset declaration to the
// encoding it writes in (or dropping a second declaration); the real output
// encoding is set back after.
int repair(TidyDoc d, const char* outEncoding)
{
    tidySetOutCharEncoding(d, "raw");
    int status = tidyCleanAndRepair(d);
    tidySetOutCharEncoding(d, outEncoding);
    if (status >= 0)
        status = tidyRunDiagnostics(d);
    return status;
}

// ---- the parsed tree ------------------------------------------------------------

Problem missingAttribute(TidyNode node, const char* tag, const char* attr)
{
    Problem p;
    p.line = int(tidyNodeLine(node));
    p.column = int(tidyNodeColumn(node));
    p.level = TidyWarning;
    p.code = MISSING_ATTRIBUTE;
    p.description = fillFormat(russianFormat(MISSING_ATTRIBUTE), {tag, attr});
    return p;
}

bool hasEndTagLike(TidyDoc doc, TidyNode element)
{
    for (TidyNode c = tidyGetChild(element); c; c = tidyGetNext(c)) {
        if (tidyNodeGetType(c) != TidyNode_Text)
            continue;
        TidyBuffer b;
        tidyBufInit(&b);
        bool found = false;
        if (tidyNodeGetValue(doc, c, &b) && b.bp) {
            const char* s = reinterpret_cast<const char*>(b.bp);
            for (uint i = 0; i + 2 < b.size && !found; ++i) {
                const char l = s[i + 2];
                found = s[i] == '<' && s[i + 1] == '/'
                    && ((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z'));
            }
        }
        tidyBufFree(&b);
        if (found)
            return true;
    }
    return false;
}

bool equalsNoCase(const char* a, const char* b)
{
    return a && b && std::strlen(a) == std::strlen(b) && text::startsWithNoCase(a, b);
}

// <!DOCTYPE html>, the one doctype of HTML5 (also with the legacy system id).
bool isHtml5Doctype(TidyNode node)
{
    if (!equalsNoCase(tidyNodeGetName(node), "html"))
        return false;
    for (TidyAttr a = tidyAttrFirst(node); a; a = tidyAttrNext(a)) {
        const char* name = tidyAttrName(a);
        const char* value = tidyAttrValue(a);
        if (equalsNoCase(name, "PUBLIC") && value && *value)
            return false;
        if (equalsNoCase(name, "SYSTEM") && value && *value && !equalsNoCase(value, "about:legacy-compat"))
            return false;
    }
    return true;
}

struct TreeFindings {
    std::vector<Problem> problems;  // tables without summary, scripts without type
    bool cdataSuspect = false;      // a script or style holds "</" + letter
    bool html5 = false;
    int64_t indentBytes = 0;        // indentation the indented page would carry
};

// Walks the parsed tree without recursion (pages may nest very deep).
TreeFindings scanTree(TidyDoc doc, int64_t indentLimit)
{
    TreeFindings f;
    for (TidyNode n = tidyGetChild(tidyGetRoot(doc)); n; n = tidyGetNext(n)) {
        if (tidyNodeGetType(n) == TidyNode_DocType) {
            f.html5 = isHtml5Doctype(n);
            break;
        }
    }
    int64_t depth = 0;
    TidyNode n = tidyGetChild(tidyGetRoot(doc));
    while (n) {
        if (f.indentBytes <= indentLimit)
            f.indentBytes += depth * kIndentSpaces;
        const TidyNodeType type = tidyNodeGetType(n);
        if (type == TidyNode_Start || type == TidyNode_StartEnd) {
            switch (tidyNodeGetId(n)) {
            case TidyTag_TABLE:
                // HTML5 made summary obsolete
                if (!f.html5 && !tidyAttrGetById(n, TidyAttr_SUMMARY))
                    f.problems.push_back(missingAttribute(n, "<table>", "summary"));
                break;
            case TidyTag_SCRIPT:
                // and type optional
                if (!f.html5 && !tidyAttrGetById(n, TidyAttr_TYPE))
                    f.problems.push_back(missingAttribute(n, "<script>", "type"));
                if (!f.cdataSuspect && hasEndTagLike(doc, n))
                    f.cdataSuspect = true;
                break;
            case TidyTag_STYLE:
                if (!f.cdataSuspect && hasEndTagLike(doc, n))
                    f.cdataSuspect = true;
                break;
            default:
                break;
            }
        }
        if (TidyNode child = tidyGetChild(n)) {
            n = child;
            ++depth;
            continue;
        }
        while (n) {
            if (TidyNode next = tidyGetNext(n)) {
                n = next;
                break;
            }
            n = tidyGetParent(n);
            --depth;
        }
    }
    return f;
}

// Adds the own findings that libtidy has not reported itself (same place,
// same code, same text).
void addOwn(std::vector<Problem>& all, const std::vector<Problem>& own)
{
    auto key = [](const Problem& p) {
        return (uint64_t(uint32_t(p.line)) << 32) ^ (uint64_t(uint32_t(p.column)) << 12) ^ p.code;
    };
    std::unordered_multimap<uint64_t, size_t> known;
    const size_t libtidyCount = all.size();
    for (size_t i = 0; i < libtidyCount; ++i)
        if (all[i].code == MISSING_ATTRIBUTE || all[i].code == BAD_CDATA_CONTENT)
            known.emplace(key(all[i]), i);
    for (const Problem& p : own) {
        bool seen = false;
        const auto range = known.equal_range(key(p));
        for (auto it = range.first; it != range.second && !seen; ++it) {
            const Problem& q = all[it->second];
            seen = q.line == p.line && q.column == p.column && q.code == p.code
                && q.description == p.description;
        }
        if (!seen)
            all.push_back(p);
    }
}

bool isError(int level)
{
    return level == TidyError || level == TidyBadDocument || level == TidyFatal
        || level == TidyConfig;
}

// ---- the page -------------------------------------------------------------------

enum class PageKind {
    Utf8,      // valid UTF-8 with non-ASCII bytes
    Bytes,     // anything else: code page 1251, ASCII, Latin-1 ...
    Utf16,     // UTF-16 LE or BE by its byte-order mark, valid
    BadUtf16,  // the same, with bytes that are not UTF-16
};

struct Page {
    PageKind kind = PageKind::Bytes;
    int64_t size = 0;
    bool utf8Bom = false;
    bool bigEndian = false;
    std::string mark;       // a byte-order mark before the bytes of a Bytes page
    std::string utf8;       // a UTF-16 page as UTF-8
    std::string newline = "LF";
    std::vector<std::string> entityNames;
};

bool looksLikeUtf16(const std::string& head, bool bigEndian)
{
    // markup is ASCII: in UTF-16 every other byte of it is 0
    for (size_t k = 2; k + 1 < head.size(); k += 2) {
        const unsigned char a = static_cast<unsigned char>(head[k]);
        const unsigned char b = static_cast<unsigned char>(head[k + 1]);
        if (bigEndian ? (a == 0 && b != 0) : (b == 0 && a != 0))
            return true;
    }
    return false;
}

// Scans what the checker must know before libtidy reads the page: its
// encoding, its line breaks and the names of its entities.
class PageScan {
public:
    void feed(const char* data, size_t n)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        utf8_.feed(p, n);
        for (size_t i = 0; i < n && newlineState_ != 2; ++i) {
            const unsigned char c = p[i];
            if (newlineState_ == 1) {
                newline_ = c == '\n' ? "CRLF" : "CR";
                newlineState_ = 2;
            } else if (c == '\n') {
                newline_ = "LF";
                newlineState_ = 2;
            } else if (c == '\r') {
                newlineState_ = 1;
            }
        }
        // the names after '&'
        size_t i = 0;
        for (;;) {
            if (!inName_) {
                const void* amp = i < n ? std::memchr(p + i, '&', n - i) : nullptr;
                if (!amp)
                    return;
                i = size_t(static_cast<const unsigned char*>(amp) - p) + 1;
                inName_ = true;
            }
            for (; i < n; ++i) {
                const unsigned char c = p[i];
                const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                if (!(letter || (c >= '0' && c <= '9' && !name_.empty())) || name_.size() >= 40)
                    break;
                name_ += char(c);
            }
            if (i == n)
                return;
            endName();
        }
    }
    void finish()
    {
        if (newlineState_ == 1)
            newline_ = "CR";
        endName();
    }
    bool utf8Valid() const { return utf8_.valid(); }
    bool nonAscii() const { return utf8_.nonAscii(); }
    const char* newline() const { return newline_; }
    std::vector<std::string> names() const { return {names_.begin(), names_.end()}; }

private:
    void endName()
    {
        if (!name_.empty() && names_.size() < kMaxEntityNames)
            names_.insert(name_);
        name_.clear();
        inName_ = false;
    }
    text::Utf8Check utf8_;
    int newlineState_ = 0;
    const char* newline_ = "LF";
    bool inName_ = false;
    std::string name_;
    std::unordered_set<std::string> names_;
};

// False when the file cannot be read.
bool scanPage(files::Reader& file, Page* page)
{
    page->size = file.size();
    std::vector<char> buf(kScanChunk);
    PageScan scan;
    std::string head;
    bool first = true;
    for (;;) {
        const long r = file.read(buf.data(), buf.size());
        if (r < 0)
            return false;
        if (r == 0)
            break;
        if (first) {
            head.assign(buf.data(), size_t(std::min<long>(r, 1024)));
            first = false;
            const bool le = head.compare(0, 2, "\xff\xfe") == 0;
            const bool be = head.compare(0, 2, "\xfe\xff") == 0;
            if ((le || be) && looksLikeUtf16(head, be)) {
                // read whole: UTF-16 pages are checked from a UTF-8 copy
                std::string bytes(buf.data(), size_t(r));
                for (long m; (m = file.read(buf.data(), buf.size())) != 0;) {
                    if (m < 0)
                        return false;
                    bytes.append(buf.data(), size_t(m));
                }
                page->bigEndian = be;
                page->kind = text::utf16ToUtf8(std::string_view(bytes).substr(2), be, &page->utf8)
                    ? PageKind::Utf16
                    : PageKind::BadUtf16;
                if (page->kind == PageKind::BadUtf16)
                    page->utf8.clear();
                scan.feed(page->utf8.data(), page->utf8.size());
                scan.finish();
                page->newline = scan.newline();
                page->entityNames = scan.names();
                return true;
            }
        }
        scan.feed(buf.data(), size_t(r));
    }
    scan.finish();
    page->newline = scan.newline();
    page->entityNames = scan.names();
    page->utf8Bom = head.compare(0, 3, "\xef\xbb\xbf") == 0;
    if (scan.nonAscii() && scan.utf8Valid()) {
        page->kind = PageKind::Utf8;
    } else {
        page->kind = PageKind::Bytes;
        // libtidy turns to UTF-8 or UTF-16 on a byte-order mark whatever
        // the input encoding, and would then replace the bytes of a code
        // page 1251 page; such a mark stays out of libtidy and is put back.
        for (const char* m : {"\xef\xbb\xbf", "\xfe\xff", "\xff\xfe"}) {
            if (head.compare(0, std::strlen(m), m) == 0) {
                page->mark = m;
                break;
            }
        }
    }
    return true;
}

// What libtidy makes of the named entities the page holds, asked of libtidy
// itself: one <pre> per name in a small document.
content::EntityTable entityTable(std::vector<std::string> names)
{
    for (const char* always : {"amp", "lt", "gt", "quot", "apos", "nbsp"})
        names.emplace_back(always);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string html = "<html><head><title>t</title></head><body>";
    for (const std::string& n : names)
        html += "<pre>X&" + n + ";X</pre>";
    html += "</body></html>";

    Collector quiet;
    quiet.cdataOnly = true;
    Doc doc(&quiet);
    tidySetInCharEncoding(doc.get(), "utf8");
    TidyBuffer in;
    tidyBufInit(&in);
    tidyBufAttach(&in, reinterpret_cast<byte*>(html.data()), uint(html.size()));
    tidyParseBuffer(doc.get(), &in);
    tidyBufDetach(&in);

    content::EntityTable table;
    TidyNode body = tidyGetBody(doc.get());
    size_t k = 0;
    for (TidyNode pre = body ? tidyGetChild(body) : nullptr; pre && k < names.size(); pre = tidyGetNext(pre)) {
        if (tidyNodeGetId(pre) != TidyTag_PRE)
            continue;
        const std::string& name = names[k++];
        TidyNode t = tidyGetChild(pre);
        if (!t || tidyNodeGetType(t) != TidyNode_Text)
            continue;
        TidyBuffer b;
        tidyBufInit(&b);
        std::string value;
        if (tidyNodeGetValue(doc.get(), t, &b) && b.bp)
            value.assign(reinterpret_cast<const char*>(b.bp), b.size);
        tidyBufFree(&b);
        if (value.size() >= 2 && value.front() == 'X' && value.back() == 'X') {
            value = value.substr(1, value.size() - 2);
            if (value != "&" + name + ";")
                table.emplace(name, value);
        }
    }
    return table;
}

// ---- the content check ------------------------------------------------------------

// The first item of the page read that the page written lacks; kind 0 when
// every item is there (the written page may hold more, such as the
// attributes libtidy adds).
content::Item firstLost(const content::EntityTable& entities, const std::function<void(content::Lexer&)>& readIn,
                        const std::function<void(content::Lexer&)>& readOut)
{
    content::Lexer out(entities, content::Lexer::Collect::Hashes);
    readOut(out);
    std::vector<uint64_t> written = out.hashes();
    std::sort(written.begin(), written.end());
    std::vector<uint64_t> unique;
    std::vector<uint32_t> counts;
    for (uint64_t h : written) {
        if (unique.empty() || unique.back() != h) {
            unique.push_back(h);
            counts.push_back(0);
        }
        ++counts.back();
    }
    written = {};
    int64_t lost = -1;
    {
        content::Lexer in(entities, content::Lexer::Collect::Hashes);
        readIn(in);
        const std::vector<uint64_t>& read = in.hashes();
        for (size_t i = 0; i < read.size() && lost < 0; ++i) {
            const auto it = std::lower_bound(unique.begin(), unique.end(), read[i]);
            const size_t k = size_t(it - unique.begin());
            if (it == unique.end() || *it != read[i] || counts[k] == 0)
                lost = int64_t(i);
            else
                --counts[k];
        }
    }
    if (lost < 0)
        return {};
    content::Lexer again(entities, content::Lexer::Collect::Nothing, lost);
    readIn(again);
    return again.captured();
}

void feedFile(const std::string& path, content::Lexer& lexer, bool utf16, bool bigEndian,
              const std::atomic<bool>* cancel = nullptr)
{
    files::Reader r;
    if (!r.open(path)) {
        lexer.finish();
        return;
    }
    std::string all;
    std::vector<char> buf(kScanChunk);
    for (long n; (n = r.read(buf.data(), buf.size())) > 0 && !(cancel && *cancel);) {
        if (utf16)
            all.append(buf.data(), size_t(n));
        else
            lexer.feed(buf.data(), size_t(n));
    }
    if (utf16) {
        std::string utf8;
        text::utf16ToUtf8(std::string_view(all).substr(std::min<size_t>(2, all.size())), bigEndian, &utf8);
        lexer.feed(utf8.data(), utf8.size());
    }
    lexer.finish();
}

// The item as the report names it: kind, line and the start of its text.
std::string describeLost(const content::Item& item, bool bytesPage)
{
    std::string what;
    switch (item.kind) {
    case content::Kind::Word:
    case content::Kind::Exact:
        what = "текст";
        break;
    case content::Kind::Attribute:
        what = "значение атрибута " + item.name;
        break;
    case content::Kind::Block:
        what = "содержимое <" + item.name + ">";
        break;
    case content::Kind::Server:
        what = "серверный код";
        break;
    case content::Kind::Comment:
        what = "комментарий";
        break;
    case content::Kind::Section:
        what = item.name == "CDATA" ? "раздел CDATA" : "условный раздел";
        break;
    }
    std::string excerpt = bytesPage ? text::cp1251ToUtf8(item.excerpt) : item.excerpt;
    if (item.kind == content::Kind::Server)
        excerpt = (item.name == "%" ? "<%" : "<?") + excerpt;
    std::string shown;
    size_t chars = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(excerpt.data());
    for (size_t i = 0; i < excerpt.size() && chars < kShownExcerpt; ++chars) {
        char32_t cp;
        const int len = text::decodeUtf8(p + i, excerpt.size() - i, &cp);
        if (len == 0)
            break;  // cut inside a character
        if (cp == '"')
            shown += '\'';
        else if (cp == '\n' || cp == '\r')
            shown += ' ';
        else if (cp < 0x20 || cp == 0x7F)
            shown += "&#" + std::to_string(uint32_t(cp)) + ';';
        else
            shown.append(excerpt, i, size_t(len));
        i += size_t(len);
        if (chars + 1 == kShownExcerpt && i < excerpt.size())
            shown += "...";
    }
    return "при переформатировании изменилось бы её содержимое (строка " + std::to_string(item.line) + ", "
        + what + " \"" + shown + "\")";
}

Problem note(const std::string& description)
{
    Problem p;
    p.line = 1;
    p.column = 1;
    p.level = TidyInfo;
    p.description = description;
    return p;
}

int64_t growthCap(int64_t size)
{
    return size * kMaxGrowth + kGrowthMargin;
}

std::string megabytes(int64_t bytes)
{
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// ---- the lexers beside libtidy ---------------------------------------------------

// The content of the page read and of the page written, lexed on a second
// thread while libtidy parses and writes. The page read is lexed first
// (from its own reading of the page); the written page arrives in chunks.
class BackgroundLexers : public stream::Tap {
public:
    using ReadInput = std::function<void(content::Lexer&, const std::atomic<bool>& cancel)>;

    BackgroundLexers(const content::EntityTable& entities, ReadInput readInput)
        : in_(entities), out_(entities)
    {
        thread_ = std::thread([this, readInput] { work(readInput); });
    }
    ~BackgroundLexers() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
            closed_ = true;
        }
        wake_.notify_all();
        room_.notify_all();
        thread_.join();
    }
    BackgroundLexers(const BackgroundLexers&) = delete;
    BackgroundLexers& operator=(const BackgroundLexers&) = delete;

    void feed(const char* p, size_t n) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return queued_ < kMaxQueued || cancel_; });
        queue_.emplace_back(p, n);
        queued_ += n;
        wake_.notify_one();
    }
    // The written page is complete; waits until both lexers are done.
    void finish() override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        closed_ = true;
        wake_.notify_one();
        done_.wait(lock, [&] { return outputDone_; });
    }
    // Waits for the page read.
    const content::Lexer& input()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return inputDone_; });
        return in_;
    }
    const content::Lexer& output() const { return out_; }

private:
    static constexpr size_t kMaxQueued = 4 * 1024 * 1024;

    void work(const ReadInput& readInput)
    {
        readInput(in_, cancel_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inputDone_ = true;
        }
        done_.notify_all();
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return !queue_.empty() || closed_; });
            if (queue_.empty())
                break;
            std::string chunk = std::move(queue_.front());
            queue_.pop_front();
            queued_ -= chunk.size();
            room_.notify_one();
            lock.unlock();
            if (!cancel_)
                out_.feed(chunk.data(), chunk.size());
        }
        if (!cancel_)
            out_.finish();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            outputDone_ = true;
        }
        done_.notify_all();
    }

    content::Lexer in_;
    content::Lexer out_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable room_;
    std::condition_variable done_;
    std::deque<std::string> queue_;
    size_t queued_ = 0;
    std::atomic<bool> cancel_{false};
    bool closed_ = false;
    bool inputDone_ = false;
    bool outputDone_ = false;
};

// ---- one run ----------------------------------------------------------------------

struct Outcome {
    std::vector<Problem> problems;
    std::string note;
    int code = kClean;
};

class Check {
public:
    Check(const std::string& path, files::Reader& file, Page& page)
        : path_(path), file_(file), page_(page)
    {
    }
    Outcome run();

private:
    bool bytesPage() const { return page_.kind == PageKind::Bytes; }
    std::string_view memory() const { return page_.utf8; }
    bool fromMemory() const { return page_.kind == PageKind::Utf16; }
    void writeBack(TidyDoc d, const TreeFindings& tree, const Collector& c);
    std::vector<Problem> cdataProblems();
    std::vector<Problem> asUtf8Problems();

    const std::string& path_;
    files::Reader& file_;
    Page& page_;
    content::EntityTable entities_;
    std::unique_ptr<BackgroundLexers> lexers_;
    Outcome out_;
};

// The indented page goes to a new file beside the page while a lexer reads
// it; it replaces the page only when it holds all the page held.
void Check::writeBack(TidyDoc d, const TreeFindings& tree, const Collector& c)
{
    auto refuse = [&](const std::string& why) {
        out_.problems.push_back(note(std::string(kNotRewritten) + ", так как " + why));
        out_.note = kNotRewritten;
    };
    auto failed = [&](int error) {
        out_.note = "не удалось записать страницу \"" + path_ + "\"";
        if (error)
            out_.note += " (" + std::string(std::strerror(error)) + ")";
        out_.code = kFileFailure;
    };
    const int64_t cap = growthCap(page_.size);
    const std::string tooLarge = "переформатированная страница была бы больше " + megabytes(cap) + " МБ";
    if (page_.size + tree.indentBytes > cap)
        return refuse(tooLarge);
    pw::fileio::AtomicWriter writer;
    if (const int e = writer.begin(path_, workFileOptions(true)))
        return failed(e);
    stream::Encode encode = stream::Encode::Utf8;
    if (bytesPage())
        encode = stream::Encode::Bytes;
    else if (page_.kind == PageKind::Utf16)
        encode = page_.bigEndian ? stream::Encode::Utf16BE : stream::Encode::Utf16LE;
    stream::Sink sink(encode, page_.mark, uint64_t(cap), &writer, lexers_.get());
    const int status = tidySaveSink(d, sink.get());
    sink.finish();
    const content::Lexer& inLexer = lexers_->input();
    const content::Lexer& outLexer = lexers_->output();
    if (sink.overCap()) {
        writer.discard();
        return refuse(tooLarge);
    }
    if (status < 0 || !writer.ok()) {
        const int e = writer.error();
        writer.discard();
        return failed(e);
    }
    // the sums tell in one step that nothing changed; otherwise the items
    // are read again to find one the written page lacks, if any
    uint64_t written = outLexer.sum();
    for (uint64_t h : c.addedAttributes)
        written -= h;
    if (written != inLexer.sum() || outLexer.count() != inLexer.count() + c.addedAttributes.size()) {
        const bool utf16 = page_.kind == PageKind::Utf16;
        const std::string temp = writer.tempPath();
        const content::Item lost = firstLost(
            entities_,
            [&](content::Lexer& l) {
                if (fromMemory()) {
                    l.feed(page_.utf8.data(), page_.utf8.size());
                    l.finish();
                } else {
                    feedFile(path_, l, false, false);
                }
            },
            [&](content::Lexer& l) { feedFile(temp, l, utf16, page_.bigEndian); });
        if (lost.kind != content::Kind{}) {
            writer.discard();
            return refuse(describeLost(lost, bytesPage()));
        }
    }
    if (const pw::fileio::WriteResult r = writer.commit(); !r.ok())
        failed(r.error);
}

// "</" + letter inside script and style, as libtidy reports it for HTML 4
// pages: the page parsed again as HTML 4 with its doctype blanked out.
std::vector<Problem> Check::cdataProblems()
{
    Collector c;
    c.raw = bytesPage();
    c.cdataOnly = true;
    Doc doc(&c);
    const char* enc = bytesPage() ? "raw" : "utf8";
    tidySetInCharEncoding(doc.get(), enc);
    tidySetOutCharEncoding(doc.get(), enc);
    setOption(doc.get(), "doctype", "loose");
    setOption(doc.get(), "keep-tabs", "yes");  // columns as in the first pass
    stream::Source src(fromMemory() ? nullptr : &file_, memory(), page_.mark.size(),
                       stream::Transform::BlankDoctypes);
    tidyParseSource(doc.get(), src.get());
    return c.problems;
}

// A byte page read as UTF-8 with entities decoded: what libtidy reports for
// the same page in UTF-8.
std::vector<Problem> Check::asUtf8Problems()
{
    Collector c;
    Doc doc(&c);
    tidySetInCharEncoding(doc.get(), "utf8");
    tidySetOutCharEncoding(doc.get(), "utf8");
    setCommonOptions(doc.get(), page_.newline.c_str());
    stream::Source src(&file_, {}, page_.mark.size(), stream::Transform::Cp1251ToUtf8);
    if (tidyParseSource(doc.get(), src.get()) >= 0)
        repair(doc.get(), "utf8");
    return c.problems;
}

Outcome Check::run()
{
    const bool badUtf16 = page_.kind == PageKind::BadUtf16;
    if (!badUtf16) {
        entities_ = entityTable(page_.entityNames);
        lexers_ = std::make_unique<BackgroundLexers>(entities_, [this](content::Lexer& l, const std::atomic<bool>& cancel) {
            if (fromMemory()) {
                for (size_t i = 0; i < page_.utf8.size() && !cancel; i += kScanChunk)
                    l.feed(page_.utf8.data() + i, std::min(kScanChunk, page_.utf8.size() - i));
                l.finish();
            } else {
                feedFile(path_, l, false, false, &cancel);
            }
        });
    }

    auto c = std::make_unique<Collector>();
    c->raw = bytesPage();
    auto doc = std::make_unique<Doc>(c.get());
    TidyDoc d = doc->get();
    tidySetLanguage("en");
    const char* inEncoding = "utf8";
    if (bytesPage())
        inEncoding = "raw";
    else if (badUtf16)
        inEncoding = page_.bigEndian ? "utf16be" : "utf16le";
    tidySetInCharEncoding(d, inEncoding);
    tidySetOutCharEncoding(d, "utf8");
    setCommonOptions(d, page_.newline.c_str());
    if (bytesPage()) {
        // written as UTF-8 and brought back to bytes (Encode::Bytes); entities
        // stay as written, as a character they would mean a code page 1251
        // letter (&eacute; as 0xE9 is "й"), and a no-break space stays a byte
        setOption(d, "preserve-entities", "yes");
        setOption(d, "quote-nbsp", "no");
    }
    // the byte-order mark goes back only where it was
    setOption(d, "output-bom", page_.kind == PageKind::Utf8 && page_.utf8Bom ? "yes" : "no");

    size_t skip = page_.mark.size();
    std::string_view memory = page_.utf8;
    if (badUtf16) {
        skip = 2;
        memory = {};
    }
    stream::Source src(fromMemory() ? nullptr : &file_, memory, skip, stream::Transform::None);
    int status = tidyParseSource(d, src.get());
    const TreeFindings tree = status >= 0 ? scanTree(d, growthCap(page_.size)) : TreeFindings{};
    if (status >= 0)
        status = repair(d, "utf8");
    const int errors = int(tidyErrorCount(d));

    if (status < 0 || errors > 0) {
        out_.note = std::string(kNotRewritten) + " из-за ошибок";
    } else if (badUtf16) {
        out_.problems.push_back(note(std::string(kNotRewritten)
                                     + ", так как в ней есть байты, недопустимые в кодировке UTF-16"));
        out_.note = kNotRewritten;
    } else if (src.failed()) {
        out_.note = "не удалось прочитать страницу \"" + path_ + "\"";
        out_.code = kFileFailure;
    } else {
        writeBack(d, tree, *c);
    }

    std::vector<Problem> libtidy = std::move(c->problems);
    bool asUtf8 = false;
    if (bytesPage()) {
        const content::Lexer& in = lexers_->input();
        asUtf8 = in.entityInAttribute() || in.surrogateReference();
    }
    lexers_.reset();
    const bool laterPasses = tree.cdataSuspect || asUtf8;
    // later parses need the memory of the first; without them the process
    // ends soon and leaves the tree to the system
    if (!laterPasses)
        doc->leaveToExit();
    doc.reset();
    if (asUtf8)
        libtidy = asUtf8Problems();

    std::vector<Problem> all = std::move(libtidy);
    addOwn(all, tree.problems);
    const bool libtidyCdata = std::any_of(all.cbegin(), all.cend(), [](const Problem& p) {
        return p.code == BAD_CDATA_CONTENT;
    });
    if (tree.cdataSuspect && !libtidyCdata)
        addOwn(all, cdataProblems());
    all.insert(all.end(), out_.problems.begin(), out_.problems.end());
    std::stable_sort(all.begin(), all.end(), [](const Problem& a, const Problem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    int code = kClean;
    for (const Problem& p : all)
        code = std::max(code, isError(p.level) ? int(kErrors) : int(kWarnings));
    if (errors > 0)
        code = kErrors;
    if (out_.code == kFileFailure)
        code = kFileFailure;
    out_.problems = std::move(all);
    out_.code = code;
    return std::move(out_);
}

} // namespace

long timeLimitSeconds(int64_t pageBytes)
{
    constexpr long kSeconds = 10;
    constexpr int64_t kFreeMegabytes = 10;
    const int64_t mb = pageBytes / (1024 * 1024);
    return kSeconds + long(mb > kFreeMegabytes ? mb - kFreeMegabytes : 0);
}

std::string summaryLine(const std::vector<Problem>& problems, const std::string& note)
{
    int warnings = 0, errors = 0, infos = 0, access = 0;
    for (const Problem& p : problems) {
        if (p.level == TidyWarning)
            ++warnings;
        else if (p.level == TidyAccess)
            ++access;
        else if (isError(p.level))
            ++errors;
        else
            ++infos;
    }
    std::string s;
    if (problems.empty()) {
        s = "Предупреждений и ошибок нет";
    } else {
        s = "Предупреждений: " + std::to_string(warnings) + ", ошибок: " + std::to_string(errors);
        if (infos)
            s += ", сведений: " + std::to_string(infos);
        if (access)
            s += ", замечаний доступности: " + std::to_string(access);
    }
    if (!note.empty())
        s += "; " + note;
    return s;
}

std::string reportBytes(const std::string& firstLine, const std::vector<Problem>& problems)
{
    std::string text = firstLine.empty() ? std::string("Проверка") : firstLine;
    text += "\r\n";
    for (const Problem& p : problems) {
        text += std::to_string(p.line) + ':' + std::to_string(p.column) + ':' + kindName(p.level) + ": "
            + p.description + "\r\n";
    }
    text += "\r\n";
    return text::utf8ToCp866(text);
}

bool writeReport(const std::string& reportPath, const std::string& bytes)
{
    // read at once and made anew by every run: not worth a wait for the disk
    return pw::fileio::writeAtomic(reportPath, {bytes}, workFileOptions(false)).ok();
}

int run(const std::string& reportPath, const std::string& pagePath)
{
    auto finish = [&](const std::string& firstLine, const std::vector<Problem>& problems, int code) {
        if (!writeReport(reportPath, reportBytes(firstLine, problems))) {
            std::fprintf(stderr, "tidy: не удалось записать отчёт \"%s\"\n", reportPath.c_str());
            return int(kFileFailure);
        }
        return code;
    };

    files::Reader file;
    if (!file.open(pagePath))
        return finish("Не удалось открыть страницу \"" + pagePath + "\"", {}, kFileFailure);
    if (file.size() > kMaxPageBytes)
        return finish("Страница слишком велика для проверки (" + std::to_string(file.size() / (1024 * 1024))
                          + " МБ, допускается не более " + std::to_string(kMaxPageBytes / (1024 * 1024)) + " МБ)",
                      {}, kFileFailure);
    Page page;
    if (!scanPage(file, &page) || page.size > kMaxPageBytes)
        return finish("Не удалось прочитать страницу \"" + pagePath + "\"", {}, kFileFailure);

    Check check(pagePath, file, page);
    const Outcome r = check.run();
    return finish(summaryLine(r.problems, r.note), r.problems, r.code);
}

} // namespace pw::tidy::checker
