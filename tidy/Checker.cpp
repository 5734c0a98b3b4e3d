#include "Checker.h"

#include "CodePage.h"
#include "Messages.h"

#include <tidy.h>
#include <tidybuffio.h>

#include <QFile>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace checker {
namespace {

// Indentation that the write-back may add before it is refused: libtidy
// indents every level, so very deep nesting grows the output quadratically.
constexpr qint64 kMaxIndentBytes = 256ll * 1024 * 1024;
constexpr int kIndentSpaces = 2;

struct Collector {
    bool raw = false;
    bool cdataOnly = false;  // second pass: keep only "</" in script and style
    QList<Problem> problems;
};

// Page characters 0x80-0xFF of a raw (code page 1251) page reach the
// arguments as U+0080-U+00FF.
QString fromRawArgument(const QString& s)
{
    static const QString high = [] {
        QByteArray b;
        for (int c = 0x80; c <= 0xFF; ++c)
            b.append(char(c));
        return codepage::fromCp1251(b);
    }();
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= 0x80 && c.unicode() <= 0xFF)
            c = high.at(c.unicode() - 0x80);
    return out;
}

QString numberText(const char* format, long long value, bool isSigned)
{
    static const QRegularExpression safe(QStringLiteral("^%[0-9]{0,2}[duxX]$"));
    QString fmt = format ? QString::fromLatin1(format) : QString();
    if (!safe.match(fmt).hasMatch())
        fmt = isSigned ? QStringLiteral("%d") : QStringLiteral("%u");
    char buf[32];
    const QByteArray f = fmt.toLatin1();
    if (isSigned)
        std::snprintf(buf, sizeof buf, f.constData(), int(value));
    else
        std::snprintf(buf, sizeof buf, f.constData(), unsigned(value));
    return QString::fromLatin1(buf);
}

QStringList messageArguments(TidyMessage m, bool raw)
{
    QStringList args;
    TidyIterator it = tidyGetMessageArguments(m);
    while (it) {
        TidyMessageArgument a = tidyGetNextMessageArgument(m, &it);
        switch (tidyGetArgType(m, &a)) {
        case tidyFormatType_STRING: {
            const char* s = tidyGetArgValueString(m, &a);
            QString text = QString::fromUtf8(s ? s : "");
            if (raw)
                text = fromRawArgument(text);
            args << translateArgument(text);
            break;
        }
        case tidyFormatType_INT:
            args << numberText(tidyGetArgFormat(m, &a), tidyGetArgValueInt(m, &a), true);
            break;
        case tidyFormatType_UINT:
            args << numberText(tidyGetArgFormat(m, &a), tidyGetArgValueUInt(m, &a), false);
            break;
        case tidyFormatType_DOUBLE:
            args << QString::number(tidyGetArgValueDouble(m, &a));
            break;
        default:
            args << QString();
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
    Problem p;
    p.line = line;
    p.column = tidyGetMessageColumn(m);
    p.level = level;
    p.code = code;
    if (const char* ru = russianFormat(code)) {
        p.description = fillFormat(QString::fromUtf8(ru), messageArguments(m, c->raw));
    } else {
        const char* en = tidyGetMessage(m);
        p.description = fillFormat(QString::fromUtf8(en ? en : ""), {});
    }
    c->problems << p;
    return no;  // nothing to stderr
}

Problem missingAttribute(TidyNode node, const char* tag, const char* attr)
{
    Problem p;
    p.line = int(tidyNodeLine(node));
    p.column = int(tidyNodeColumn(node));
    p.level = TidyWarning;
    p.code = MISSING_ATTRIBUTE;
    p.description = fillFormat(QString::fromUtf8(russianFormat(MISSING_ATTRIBUTE)),
                               {QString::fromLatin1(tag), QString::fromLatin1(attr)});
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

struct TreeFindings {
    QList<Problem> problems;     // tables without summary, scripts without type
    bool cdataSuspect = false;   // a script or style holds "</" + letter
};

// Walks the parsed tree without recursion (pages may nest very deep).
TreeFindings scanTree(TidyDoc doc)
{
    TreeFindings f;
    TidyNode n = tidyGetChild(tidyGetRoot(doc));
    while (n) {
        if (tidyNodeGetType(n) == TidyNode_Start || tidyNodeGetType(n) == TidyNode_StartEnd) {
            switch (tidyNodeGetId(n)) {
            case TidyTag_TABLE:
                if (!tidyAttrGetById(n, TidyAttr_SUMMARY))
                    f.problems << missingAttribute(n, "<table>", "summary");
                break;
            case TidyTag_SCRIPT:
                if (!tidyAttrGetById(n, TidyAttr_TYPE))
                    f.problems << missingAttribute(n, "<script>", "type");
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
            continue;
        }
        while (n) {
            if (TidyNode next = tidyGetNext(n)) {
                n = next;
                break;
            }
            n = tidyGetParent(n);
        }
    }
    return f;
}

// Indentation bytes the indented output would carry.
qint64 indentEstimate(TidyDoc doc)
{
    qint64 total = 0;
    qint64 depth = 0;
    TidyNode n = tidyGetChild(tidyGetRoot(doc));
    while (n && total <= kMaxIndentBytes) {
        total += depth * kIndentSpaces;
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
    return total;
}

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
        tidyRelease(doc_);
        tidyBufFree(&errors_);
    }
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;
    TidyDoc get() const { return doc_; }

private:
    TidyDoc doc_;
    TidyBuffer errors_;
};

class Buffer {
public:
    Buffer() { tidyBufInit(&b_); }
    ~Buffer() { tidyBufFree(&b_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    TidyBuffer* get() { return &b_; }

private:
    TidyBuffer b_;
};

int parse(TidyDoc doc, const QByteArray& bytes)
{
    Buffer in;
    if (!bytes.isEmpty())
        tidyBufAttach(in.get(), reinterpret_cast<byte*>(const_cast<char*>(bytes.constData())),
                      uint(bytes.size()));
    const int rc = tidyParseBuffer(doc, in.get());
    tidyBufDetach(in.get());
    return rc;
}

void setEncoding(TidyDoc doc, const char* encoding)
{
    tidySetInCharEncoding(doc, encoding);
    tidySetOutCharEncoding(doc, encoding);
}

// Every "<!DOCTYPE ...>" turned into blanks of the same length (line
// breaks and tabs kept), so that positions stay where they were.
QByteArray withoutDoctypes(QByteArray page)
{
    static const QByteArray key("<!doctype");
    qsizetype from = 0;
    for (;;) {
        qsizetype i = -1;
        for (qsizetype p = page.indexOf("<!", from); p >= 0; p = page.indexOf("<!", p + 2)) {
            if (page.size() - p >= key.size()
                && QByteArrayView(page).sliced(p, key.size()).compare(key, Qt::CaseInsensitive) == 0) {
                i = p;
                break;
            }
        }
        if (i < 0)
            break;
        qsizetype end = page.indexOf('>', i);
        if (end < 0)
            end = page.size() - 1;
        for (qsizetype k = i; k <= end; ++k) {
            const char c = page.at(k);
            if (c != '\r' && c != '\n' && c != '\t')
                page[k] = ' ';
        }
        from = end + 1;
    }
    return page;
}

// "</" + letter inside script and style, as libtidy reports it for HTML 4
// pages: the page parsed again as HTML 4 with its doctype blanked out.
QList<Problem> cdataProblems(const QByteArray& page, const char* encoding, bool raw)
{
    Collector c;
    c.raw = raw;
    c.cdataOnly = true;
    Doc doc(&c);
    setEncoding(doc.get(), encoding);
    tidyOptParseValue(doc.get(), "doctype", "loose");
    parse(doc.get(), withoutDoctypes(page));
    return c.problems;
}

// Adds the own findings that libtidy has not reported itself (same place,
// same code, same text).
void addOwn(QList<Problem>& all, const QList<Problem>& own)
{
    auto key = [](const Problem& p) {
        return (quint64(quint32(p.line)) << 32) ^ (quint64(quint32(p.column)) << 12) ^ p.code;
    };
    QMultiHash<quint64, qsizetype> known;
    for (qsizetype i = 0; i < all.size(); ++i)
        known.insert(key(all.at(i)), i);
    const qsizetype libtidyCount = all.size();
    for (const Problem& p : own) {
        bool seen = false;
        for (auto it = known.constFind(key(p)); it != known.cend() && it.key() == key(p) && !seen; ++it) {
            const Problem& q = all.at(it.value());
            seen = it.value() < libtidyCount && q.line == p.line && q.column == p.column
                && q.code == p.code && q.description == p.description;
        }
        if (!seen)
            all << p;
    }
}

// libtidy's "raw" output cuts characters above U+00FF to their low byte
// (an invalid "&#128;" turns into U+20AC and is written as 0xAC). A raw page
// is therefore written as UTF-8 and brought back here: U+0000-U+00FF become
// the page's bytes again, anything above a numeric character reference.
QByteArray rawFromUtf8(const QByteArray& utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.constData());
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {  // not from libtidy's encoder; keep the byte
            out.append(char(c));
            ++i;
            continue;
        }
        if (cp <= 0xFF)
            out.append(char(cp));
        else
            out.append("&#" + QByteArray::number(quint32(cp)) + ';');
        i += len;
    }
    return out;
}

// Line breaks of the written page follow the page's first one.
const char* newlineOf(const QByteArray& page)
{
    const qsizetype lf = page.indexOf('\n');
    const qsizetype cr = page.indexOf('\r');
    if (cr >= 0 && (lf < 0 || cr < lf))
        return cr + 1 == lf ? "CRLF" : "CR";
    return "LF";
}

bool isError(int level)
{
    return level == TidyError || level == TidyBadDocument || level == TidyFatal
        || level == TidyConfig;
}

} // namespace

const char* pageEncoding(const QByteArray& page)
{
    return codepage::hasNonAscii(page) && codepage::isValidUtf8(page) ? "utf8" : "raw";
}

CheckResult checkPage(const QByteArray& original)
{
    const char* encoding = pageEncoding(original);
    const bool raw = qstrcmp(encoding, "raw") == 0;
    // libtidy turns to UTF-8 or UTF-16 on a byte-order mark whatever the
    // input encoding, and would then replace the bytes of a code page 1251
    // page; a raw page goes in without its mark, which is put back in front.
    QByteArray mark;
    if (raw) {
        for (const char* m : {"\xef\xbb\xbf", "\xfe\xff", "\xff\xfe"}) {
            if (original.startsWith(m)) {
                mark = m;
                break;
            }
        }
    }
    const QByteArray page = mark.isEmpty() ? original : original.mid(mark.size());

    Collector c;
    c.raw = raw;
    Doc doc(&c);
    TidyDoc d = doc.get();
    tidySetLanguage("en");
    setEncoding(d, encoding);
    // -i, -m (the caller writes back), -u
    tidyOptParseValue(d, "indent", "auto");
    tidyOptParseValue(d, "uppercase-tags", "yes");
    tidyOptParseValue(d, "newline", newlineOf(page));
    if (raw) {
        // written as UTF-8 and brought back to bytes (rawFromUtf8); entities
        // stay as written, as a character they would mean a code page 1251
        // letter (&eacute; as 0xE9 is "й"), and a no-break space stays a byte
        tidySetOutCharEncoding(d, "utf8");
        tidyOptParseValue(d, "preserve-entities", "yes");
        tidyOptParseValue(d, "quote-nbsp", "no");
    }
    // the byte-order mark goes back only where it was
    tidyOptParseValue(d, "output-bom", !raw && page.startsWith("\xef\xbb\xbf") ? "yes" : "no");

    CheckResult r;
    int status = parse(d, page);
    const TreeFindings tree = status >= 0 ? scanTree(d) : TreeFindings{};
    if (status >= 0)
        status = tidyCleanAndRepair(d);
    if (status >= 0)
        status = tidyRunDiagnostics(d);
    r.errorCount = int(tidyErrorCount(d));

    QList<Problem> all = c.problems;
    addOwn(all, tree.problems);
    const bool libtidyCdata = std::any_of(all.cbegin(), all.cend(), [](const Problem& p) {
        return p.code == BAD_CDATA_CONTENT;
    });
    if (tree.cdataSuspect && !libtidyCdata)
        addOwn(all, cdataProblems(page, encoding, raw));
    std::stable_sort(all.begin(), all.end(), [](const Problem& a, const Problem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    r.problems = all;

    if (status >= 0 && r.errorCount == 0) {
        if (indentEstimate(d) > kMaxIndentBytes) {
            r.tooDeep = true;
        } else {
            Buffer out;
            if (tidySaveBuffer(d, out.get()) >= 0) {
                r.haveOutput = true;
                QByteArray bytes;
                if (out.get()->bp)
                    bytes = QByteArray(reinterpret_cast<const char*>(out.get()->bp),
                                       qsizetype(out.get()->size));
                r.output = mark + (raw ? rawFromUtf8(bytes) : bytes);
            }
        }
    }
    return r;
}

QString summaryLine(const QList<Problem>& problems, const QString& note)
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
    QString s;
    if (problems.isEmpty()) {
        s = QStringLiteral("Предупреждений и ошибок нет");
    } else {
        s = QStringLiteral("Предупреждений: %1, ошибок: %2").arg(warnings).arg(errors);
        if (infos)
            s += QStringLiteral(", сведений: %1").arg(infos);
        if (access)
            s += QStringLiteral(", замечаний доступности: %1").arg(access);
    }
    if (!note.isEmpty())
        s += QStringLiteral("; ") + note;
    return s;
}

QByteArray reportBytes(const QString& firstLine, const QList<Problem>& problems)
{
    QString text = firstLine.isEmpty() ? QStringLiteral("Проверка") : firstLine;
    text += QStringLiteral("\r\n");
    for (const Problem& p : problems) {
        text += QString::number(p.line) + u':' + QString::number(p.column) + u':'
            + kindName(p.level) + QStringLiteral(": ") + p.description + QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n");
    return codepage::toCp866(text);
}

bool writeReport(const QString& reportPath, const QByteArray& bytes)
{
    QSaveFile f(reportPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

int run(const QString& reportPath, const QString& pagePath)
{
    auto finish = [&](const QString& firstLine, const QList<Problem>& problems, int code) {
        if (!writeReport(reportPath, reportBytes(firstLine, problems))) {
            std::fprintf(stderr, "tidy: не удалось записать отчёт \"%s\"\n",
                         QFile::encodeName(reportPath).constData());
            return int(kFileFailure);
        }
        return code;
    };

    QFile file(pagePath);
    if (!file.open(QIODevice::ReadOnly))
        return finish(QStringLiteral("Не удалось открыть страницу \"%1\"").arg(pagePath), {},
                      kFileFailure);
    if (file.size() > kMaxPageBytes)
        return finish(QStringLiteral("Страница слишком велика для проверки (%1 МБ, допускается не более %2 МБ)")
                          .arg(file.size() / (1024 * 1024))
                          .arg(kMaxPageBytes / (1024 * 1024)),
                      {}, kFileFailure);
    const QByteArray page = file.read(kMaxPageBytes + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed || page.size() > kMaxPageBytes)
        return finish(QStringLiteral("Не удалось прочитать страницу \"%1\"").arg(pagePath), {},
                      kFileFailure);

    const CheckResult r = checkPage(page);
    int code = kClean;
    for (const Problem& p : r.problems)
        code = std::max(code, isError(p.level) ? int(kErrors) : int(kWarnings));
    if (r.errorCount > 0)
        code = kErrors;

    QString note;
    if (r.errorCount > 0) {
        note = QStringLiteral("страница не переписана из-за ошибок");
    } else if (r.tooDeep) {
        note = QStringLiteral("страница не переписана, вложенность слишком глубока для отступов");
    } else if (r.haveOutput) {
        QSaveFile out(pagePath);
        const bool ok = out.open(QIODevice::WriteOnly) && out.write(r.output) == r.output.size()
            && out.commit();
        if (!ok) {
            note = QStringLiteral("не удалось записать страницу \"%1\"").arg(pagePath);
            code = kFileFailure;
        }
    } else {
        note = QStringLiteral("страница не переписана");
    }
    return finish(summaryLine(r.problems, note), r.problems, code);
}

} // namespace checker
