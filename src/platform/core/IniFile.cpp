#include "IniFile.h"

#include "CodePage.h"
#include "PwError.h"

#include "FileWrite.h"
#include "WriteLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pw {

namespace {

// Settings files are small; anything beyond this is not parsed (reads give
// defaults, writes are refused) so that a stray huge file costs bounded work.
constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

// CR counts as blank, so the line's text may end in CR LF or LF alike. LF is absent because lines
// are already split at it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

// Narrows [*begin, *end) from both sides. An all-blank range ends up empty at its old end.
void trim(const QByteArray& b, qsizetype* begin, qsizetype* end)
{
    while (*begin < *end && isBlank(b[*begin]))
        ++*begin;
    while (*end > *begin && isBlank(b[*end - 1]))
        --*end;
}

QByteArray trimmed(const QByteArray& b)
{
    qsizetype begin = 0, end = b.size();
    trim(b, &begin, &end);
    return b.mid(begin, end - begin);
}

enum class LineKind { Blank, Comment, Section, Key, Other };

// One line of the file as offsets into its bytes.
struct Line {
    qsizetype begin = 0;      // first byte of the line
    qsizetype end = 0;        // end of the line's text (before "\n")
    qsizetype next = 0;       // first byte of the following line
    LineKind kind = LineKind::Blank;
    qsizetype nameBegin = 0, nameEnd = 0;    // section or key name, trimmed
    qsizetype valueBegin = 0, valueEnd = 0;  // key value, trimmed
};

// Sorts each line into a kind and records offsets, copying no text. The tests run in order: blank,
// comment, section, key, and Other for what is left.
std::vector<Line> splitLines(const QByteArray& b)
{
    std::vector<Line> lines;
    qsizetype pos = 0;
    const qsizetype n = b.size();
    while (pos < n) {
        Line l;
        l.begin = pos;
        const qsizetype nl = b.indexOf('\n', pos);
        l.end = nl < 0 ? n : nl;
        // next equals end only for a last line without a line break; writeString relies on this.
        l.next = nl < 0 ? n : nl + 1;
        pos = l.next;

        qsizetype s = l.begin, e = l.end;
        trim(b, &s, &e);
        if (s == e) {
            l.kind = LineKind::Blank;
        } else if (b[s] == ';') {
            l.kind = LineKind::Comment;
        } else {
            qsizetype close = -1;
            if (b[s] == '[') {
                // Searches from the right, so the last ']' closes the name and text after it is
                // ignored: "[Main] x" names "Main". Without a ']' the line can still be a key.
                for (qsizetype i = e - 1; i > s; --i) {
                    if (b[i] == ']') {
                        close = i;
                        break;
                    }
                }
            }
            if (close > s) {
                l.kind = LineKind::Section;
                l.nameBegin = s + 1;
                l.nameEnd = close;
                trim(b, &l.nameBegin, &l.nameEnd);
            } else {
                const qsizetype eq = b.indexOf('=', s);
                // indexOf may find a '=' on a later line, hence the check against e. The first '='
                // splits, so "a=b=c" has the name "a" and the value "b=c".
                if (eq >= 0 && eq < e) {
                    l.kind = LineKind::Key;
                    l.nameBegin = s;
                    l.nameEnd = eq;
                    trim(b, &l.nameBegin, &l.nameEnd);
                    l.valueBegin = eq + 1;
                    l.valueEnd = e;
                    trim(b, &l.valueBegin, &l.valueEnd);
                } else {
                    l.kind = LineKind::Other;
                }
            }
        }
        lines.push_back(l);
    }
    return lines;
}

// A line break inside a name or value would split the line and change the
// file's structure, so it is written as a blank.
QByteArray lineSafe(const QString& text)
{
    QByteArray b = codepage::toCp1251(text);
    for (char& c : b)
        if (c == '\r' || c == '\n')
            c = ' ';
    return b;
}

// Case-insensitive name match; names are 1251 bytes, one character each.
class NameMatcher {
public:
    // The name goes through the same steps as a name being written, so a key stored by writeString
    // is found again under the same name.
    explicit NameMatcher(const QString& name) : text_(codepage::fromCp1251(trimmed(lineSafe(name)))) {}
    bool matches(const QByteArray& b, qsizetype begin, qsizetype end) const
    {
        // A 1251 byte decodes to one UTF-16 unit, so the lengths can be compared before any
        // decoding. The comparison itself is done on decoded text, so that Cyrillic letters match
        // in either case too.
        if (end - begin != text_.size())
            return false;
        return codepage::fromCp1251(QByteArrayView(b.constData() + begin, end - begin))
                   .compare(text_, Qt::CaseInsensitive)
            == 0;
    }

private:
    QString text_;
};

struct Located {
    std::vector<Line> lines;
    std::optional<size_t> section;     // first section with the name
    std::optional<size_t> key;         // first key with the name in that section
    std::optional<size_t> lastKey;     // last key line of that section
};

// Finds the first section with the name and the first matching key in it. A second section of the
// same name further down is not searched.
Located locate(const QByteArray& bytes, const QString& section, const QString& key)
{
    Located r;
    r.lines = splitLines(bytes);
    const NameMatcher sectionName(section);
    const NameMatcher keyName(key);
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const Line& l = r.lines[i];
        if (!r.section) {
            if (l.kind == LineKind::Section && sectionName.matches(bytes, l.nameBegin, l.nameEnd))
                r.section = i;
            continue;
        }
        // The next header ends the section, whatever its name.
        if (l.kind == LineKind::Section)
            break;
        if (l.kind == LineKind::Key) {
            // Tracks the last key line, matching or not, as the place after which a new key goes.
            r.lastKey = i;
            if (!r.key && keyName.matches(bytes, l.nameBegin, l.nameEnd))
                r.key = i;
        }
    }
    return r;
}

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole file; Missing when there is none, Failed when it exists
// but cannot be read (or is too large, or is not a regular file).
ReadResult readFile(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    // A symbolic link whose target is gone is not Missing: it passes this test and fails the
    // isFile check below, so writeString refuses it.
    if (!info.exists() && !info.isSymLink())
        return ReadResult::Missing;
    if (!info.isFile())
        return ReadResult::Failed;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadResult::Failed;
    // The size of the open file, not of the name: the file may have been
    // replaced since.
    const qint64 size = f.size();
    if (size > kMaxFileSize)
        return ReadResult::Failed;
    bytes->clear();
    bytes->reserve(size);
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = f.read(chunk, sizeof chunk);
        if (n < 0)
            return ReadResult::Failed;
        if (n == 0)
            break;
        // The limit is checked again per chunk, as the file may grow while it is being read.
        if (bytes->size() + n > kMaxFileSize)
            return ReadResult::Failed;
        bytes->append(chunk, n);
    }
    return ReadResult::Ok;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    try {
        writeFileAtomic(path, bytes);
        return true;
    } catch (const FileWriteError&) {
        return false;
    }
}

QString fullPathOf(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The text a read or a write starts from: the file's, or the base's while
// the file does not exist (Missing then, as the file is still to be made).
ReadResult readFileOrBase(const QString& path, const QString& base, QByteArray* bytes)
{
    const ReadResult r = readFile(path, bytes);
    if (r != ReadResult::Missing || base.isEmpty() || base == path)
        return r;
    return readFile(base, bytes) == ReadResult::Failed ? ReadResult::Failed : ReadResult::Missing;
}

std::optional<QByteArray> readRawValue(const QString& path, const QString& base, const QString& section,
                                       const QString& key)
{
    undoInterruptedWrite(path, false);
    QByteArray bytes;
    if (readFileOrBase(path, base, &bytes) == ReadResult::Failed)
        return std::nullopt;
    const Located loc = locate(bytes, section, key);
    if (!loc.key)
        return std::nullopt;
    const Line& l = loc.lines[*loc.key];
    QByteArray v = bytes.mid(l.valueBegin, l.valueEnd - l.valueBegin);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (v.size() > IniFile::kMaxValueLength)
        v.truncate(IniFile::kMaxValueLength);
    return v;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

IniFile::IniFile(QString path, QString base) : path_(std::move(path)), base_(std::move(base)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const auto v = readRawValue(path_, base_, section, key);
    return v ? codepage::fromCp1251(*v) : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const auto v = readRawValue(path_, base_, section, key);
    int result = def;
    if (!v || !parseProfileInteger(codepage::fromCp1251(*v), &result))
        return def;
    return result;
}

// Any number but 0 is true, so "-1" reads as true, while "yes" does not parse and gives the
// default.
bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString fullPath = fullPathOf(path_);
    const PwError refused(QStringLiteral("Unable to write to %1").arg(fullPath));

    const WriteLock lock(path_);
    if (lock.timedOut())
        throw refused;
    undoInterruptedWrite(path_, true);
    QByteArray bytes;
    const ReadResult read = readFileOrBase(path_, base_, &bytes);
    if (read == ReadResult::Failed)
        throw refused;    // rewriting an unreadable file would lose its contents

    const QByteArray keyBytes = trimmed(lineSafe(key));
    const QByteArray valueBytes = lineSafe(value);
    const Located loc = locate(bytes, section, key);

    QByteArray updated;
    if (loc.key) {
        const Line& l = loc.lines[*loc.key];
        updated.reserve(bytes.size() + valueBytes.size());
        updated.append(bytes.constData(), l.nameEnd);
        updated.append('=');
        updated.append(valueBytes);
        const qsizetype tail = (l.end > l.valueEnd && bytes[l.end - 1] == '\r') ? l.end - 1 : l.end;
        updated.append(bytes.constData() + tail, bytes.size() - tail);
    } else {
        const QByteArray keyLine = keyBytes + '=' + valueBytes + "\r\n";
        qsizetype at = bytes.size();
        QByteArray insert;
        if (loc.section) {
            const Line& after = loc.lines[loc.lastKey ? *loc.lastKey : *loc.section];
            at = after.next;
            if (after.next == after.end)        // last line, no line break yet
                insert.append("\r\n");
            insert.append(keyLine);
        } else {
            if (!bytes.isEmpty() && !bytes.endsWith('\n'))
                insert.append("\r\n");
            insert.append('[');
            insert.append(trimmed(lineSafe(section)));
            insert.append("]\r\n");
            insert.append(keyLine);
        }
        updated = bytes;
        updated.insert(at, insert);
    }

    if (updated == bytes)
        return;    // nothing changes, like the system's profile functions
    if (!writeFile(path_, updated))
        throw refused;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const WriteLock lock(path_);
    if (lock.timedOut())
        return;
    undoInterruptedWrite(path_, true);
    QByteArray bytes;
    if (readFileOrBase(path_, base_, &bytes) == ReadResult::Failed || bytes.isEmpty())
        return;
    const Located loc = locate(bytes, section, key);
    if (!loc.key)
        return;
    const Line& l = loc.lines[*loc.key];
    QByteArray updated = bytes;
    updated.remove(l.begin, l.next - l.begin);
    writeFile(path_, updated);    // a failure is not reported
}

// Accepts blanks, an optional sign, an optional "$" or "0x" prefix, digits and trailing blanks.
// "$FF" gives 255, "-0x10" gives -16, and "12 px" is refused. *value is written only on success.
bool parseProfileInteger(const QString& text, int* value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype k) { return k < n && (text[k] == u' ' || text[k] == u'\t'); };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        // Two characters are needed for this prefix, so a plain "0" stays a decimal zero.
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Any 32-bit pattern is accepted, signed or unsigned (colours are written
    // either way); a longer number gives the default, as does anything but
    // blanks after the digits.
    uint64_t acc = 0;
    qsizetype digits = 0;
    for (; i < n; ++i, ++digits) {
        const char16_t c = text[i].unicode();
        uint32_t d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        acc = acc * static_cast<uint64_t>(base) + d;
        // Checked after each digit, so acc fits 32 bits before the next multiplication by at most
        // 16, and the 64-bit sum cannot overflow. With a minus sign the limit is 2147483648, the
        // size of the lowest int.
        if (acc > (negative ? 0x80000000u : 0xFFFFFFFFu))
            return false;
    }
    // Refuses empty text and a bare sign or prefix such as "0x".
    if (digits == 0)
        return false;
    while (blank(i))
        ++i;
    if (i != n)
        return false;
    // Builds the 32-bit pattern, then reads it as signed. "-5" becomes 0xFFFFFFFB, and 4294967291
    // - 4294967296 = -5; "4294967295" gives -1 the same way. The 64-bit step keeps the value
    // within int before the cast.
    const uint32_t bits = negative ? 0u - static_cast<uint32_t>(acc) : static_cast<uint32_t>(acc);
    const int64_t wide = bits <= 0x7FFFFFFFu ? int64_t(bits) : int64_t(bits) - (int64_t(1) << 32);
    *value = static_cast<int>(wide);
    return true;
}

} // namespace pw
