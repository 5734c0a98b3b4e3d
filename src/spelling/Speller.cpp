/*
 * Checks words against a Russian and an English hunspell dictionary plus a personal word list, and
 * offers replacements. The script of a word's letters decides which dictionary is asked; the word
 * is converted to that dictionary's encoding on the way in, and suggestions are converted back.
 * The constructor loads the dictionaries first and then feeds the personal list through learn,
 * which add also uses, so a learned word reaches the set and the loaded dictionaries alike. Only
 * add writes to the file.
 */
#include "spelling/Speller.h"

#include <QDir>
#include <QFileInfo>
#include <hunspell/hunspell.hxx>
#include <iconv.h>

#include "platform/core/CodePage.h"
#include "platform/core/FileWrite.h"
#include "platform/core/IniFile.h"
#include "platform/core/PwError.h"
#include "platform/core/TextFile.h"

namespace pw::spelling {

namespace {

// A dictionary file larger than this is not loaded (Debian's largest are a
// few megabytes).
constexpr qint64 kMaxDictionarySize = qint64(64) << 20;

bool usableFile(const QString& path)
{
    const QFileInfo f(path);
    return f.isFile() && f.isReadable() && f.size() <= kMaxDictionarySize;
}

// Converts between UTF-8 and a dictionary's own encoding.
class Converter {
public:
    explicit Converter(const std::string& encoding)
    {
        QByteArray name = QByteArray::fromStdString(encoding).trimmed().toUpper();
        utf8_ = name.isEmpty() || name == "UTF-8" || name == "UTF8";
        if (utf8_)
            return;
        if (name == "MICROSOFT-CP1251")
            name = "CP1251";
        // iconv_open returns -1 for a name it does not know. Nothing is raised here; usable()
        // tells, and load then tries the next folder.
        to_ = iconv_open(name.constData(), "UTF-8");
        from_ = iconv_open("UTF-8", name.constData());
    }
    ~Converter()
    {
        if (to_ != invalid())
            iconv_close(to_);
        if (from_ != invalid())
            iconv_close(from_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool usable() const { return utf8_ || (to_ != invalid() && from_ != invalid()); }
    // False when the word cannot be written in the dictionary's encoding.
    bool toDictionary(const QString& word, std::string& out) const
    {
        const QByteArray utf8 = word.toUtf8();
        if (utf8_) {
            out = utf8.toStdString();
            return true;
        }
        return convert(to_, utf8, out);
    }
    QString fromDictionary(const std::string& s) const
    {
        if (utf8_)
            return QString::fromStdString(s);
        std::string out;
        if (!convert(from_, QByteArray::fromStdString(s), out))
            return QString();
        return QString::fromStdString(out);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    static bool convert(iconv_t cd, const QByteArray& in, std::string& out)
    {
        // Puts the descriptor back in its initial state, because it is reused for word after word
        // and an earlier call may have stopped halfway.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Sized so that a single-byte encoding cannot overflow it on the way to UTF-8. A Russian
        // word of 5 letters is 10 bytes of UTF-8 and gets a buffer of 48; in CP1251 it fills 5,
        // dstLeft is 43, and the resize below cuts the buffer to 5.
        std::string buf(std::size_t(in.size()) * 4 + 8, '\0');
        char* src = const_cast<char*>(in.constData());
        std::size_t srcLeft = std::size_t(in.size());
        char* dst = buf.data();
        std::size_t dstLeft = buf.size();
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == std::size_t(-1))
            return false;
        buf.resize(buf.size() - dstLeft);
        out = std::move(buf);
        return true;
    }

    bool utf8_ = false;
    iconv_t to_ = invalid();
    iconv_t from_ = invalid();
};

bool isCyrillic(char32_t c)
{
    return (c >= 0x0400 && c <= 0x052F) || (c >= 0x1C80 && c <= 0x1C8F) || (c >= 0x2DE0 && c <= 0x2DFF) ||
           (c >= 0xA640 && c <= 0xA69F);
}

bool isLatin(char32_t c)
{
    // 0xD7 and 0xF7 are the multiplication and division signs amid the accented letters. suggest
    // calls this without a letter test, so they have to be left out here.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

// Latin letters that look like Cyrillic ones, and the other way round.
const char16_t kLookalikes[][2] = {
    {u'a', u'а'}, {u'c', u'с'}, {u'e', u'е'}, {u'o', u'о'}, {u'p', u'р'}, {u'x', u'х'}, {u'y', u'у'},
    {u'A', u'А'}, {u'B', u'В'}, {u'C', u'С'}, {u'E', u'Е'}, {u'H', u'Н'}, {u'K', u'К'}, {u'M', u'М'},
    {u'O', u'О'}, {u'P', u'Р'}, {u'T', u'Т'}, {u'X', u'Х'},
};

// The word in one alphabet where its letters of the other one look alike.
QString inOneAlphabet(QString w, bool toCyrillic)
{
    // Column 0 holds the Latin letter and column 1 the Cyrillic one. A letter with no twin stays
    // as it is, so the result may still be mixed and the caller has to test it.
    for (QChar& c : w)
        for (const auto& pair : kLookalikes)
            if (c == QChar(pair[toCyrillic ? 0 : 1])) {
                c = QChar(pair[toCyrillic ? 1 : 0]);
                break;
            }
    return w;
}

// The apostrophe the dictionaries know.
QString plainApostrophes(QString w)
{
    return w.replace(QChar(0x2019), QLatin1Char('\''));
}

} // namespace

struct Speller::Dictionary {
    std::unique_ptr<Hunspell> hunspell;
    std::unique_ptr<Converter> converter;

    // Takes the first folder where both files are usable and iconv knows the encoding; a folder
    // failing any of this is passed over. Null when none fits, which callers treat as a missing
    // dictionary, not an error.
    static std::unique_ptr<Dictionary> load(const QStringList& folders, const QString& name)
    {
        for (const QString& folder : folders) {
            const QString aff = QDir(folder).filePath(name + QStringLiteral(".aff"));
            const QString dic = QDir(folder).filePath(name + QStringLiteral(".dic"));
            if (!usableFile(aff) || !usableFile(dic))
                continue;
            auto d = std::make_unique<Dictionary>();
            d->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            d->converter = std::make_unique<Converter>(d->hunspell->get_dict_encoding());
            if (d->converter->usable())
                return d;
        }
        return nullptr;
    }
    bool spell(const QString& word) const
    {
        std::string w;
        return converter->toDictionary(word, w) && hunspell->spell(w);
    }
    // Holds for this hunspell object only; no dictionary file changes. A word the encoding cannot
    // express is skipped, but the speller's personal set still accepts it.
    void add(const QString& word) const
    {
        std::string w;
        if (converter->toDictionary(word, w))
            hunspell->add(w);
    }
};

QStringList dictionaryFolders()
{
    const QByteArray env = qgetenv("PW_DICTIONARY_PATH");
    if (!env.isNull())
        return QString::fromLocal8Bit(env).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

bool readSpellingSwitch(const IniFile& editorIni)
{
    return editorIni.readBool(QStringLiteral("Spelling"), QStringLiteral("Check"), true);
}

Script scriptOf(const QString& word)
{
    bool cyrillic = false, latin = false, other = false;
    // Works on whole code points, so a letter outside the basic plane is one letter, not two
    // surrogates. Digits, hyphens and apostrophes do not count: "2024" is None, "don't" is Latin,
    // "PDF-файл" is Mixed.
    for (const char32_t c : word.toUcs4()) {
        if (!QChar::isLetter(c))
            continue;
        if (isCyrillic(c))
            cyrillic = true;
        else if (isLatin(c))
            latin = true;
        else
            other = true;
    }
    if (other)
        return Script::Other;
    if (cyrillic && latin)
        return Script::Mixed;
    return cyrillic ? Script::Cyrillic : latin ? Script::Latin : Script::None;
}

Speller::Speller(const QStringList& folders, const QString& personalList)
    : ru_(Dictionary::load(folders, QStringLiteral("ru_RU"))), en_(Dictionary::load(folders, QStringLiteral("en_US"))),
      personalPath_(personalList)
{
    if (personalPath_.isEmpty() || !QFileInfo::exists(personalPath_))
        return;
    try {
        for (const QString& line : readCp1251Lines(personalPath_)) {
            const QString w = line.trimmed();
            if (w.isEmpty())
                continue;
            learn(w);
        }
    } catch (const PwError&) {
        // An unreadable list adds no words; it is not written over (add reads it again).
    }
}

// Defined here because the unique_ptr members need the complete Dictionary type to delete it, and
// the header only declares it.
Speller::~Speller() = default;

void Speller::learn(const QString& word)
{
    ++revision_;
    personal_.insert(word);
    // Both dictionaries get the word whatever its script. The set above is still needed:
    // correctPart never asks a dictionary about a mixed word.
    for (Dictionary* d : {ru_.get(), en_.get()})
        if (d)
            d->add(word);
}

Speller::Dictionary* Speller::dictionaryFor(Script s) const
{
    switch (s) {
    case Script::Cyrillic: return ru_.get();
    case Script::Latin: return en_.get();
    case Script::None:
    case Script::Mixed:
    case Script::Other: break;
    }
    return nullptr;
}

bool Speller::correctPart(const QString& part)
{
    const Script s = scriptOf(part);
    if (s == Script::None || s == Script::Other)
        return true;
    if (s == Script::Mixed)   // letters of both alphabets in one word: a typo
        return !hasDictionary();
    const Dictionary* d = dictionaryFor(s);
    // With only the English dictionary loaded, Russian words pass here instead of all being
    // marked.
    return !d || d->spell(part);
}

bool Speller::correct(const QString& raw)
{
    const QString word = plainApostrophes(raw);
    // The whole word goes first, so a hyphenated word known as such passes without being split.
    // "PDF-файл" is Mixed and fails here, then passes if "PDF" and "файл" both do.
    if (personal_.contains(word) || correctPart(word))
        return true;
    if (!word.contains(QLatin1Char('-')))
        return false;
    // "PDF-файл": each part in its own alphabet.
    const QStringList parts = word.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (const QString& p : parts)
        if (!personal_.contains(p) && !correctPart(p))
            return false;
    return true;
}

QStringList Speller::suggest(const QString& raw, int max)
{
    const QString word = plainApostrophes(raw);
    Script s = scriptOf(word);
    if (s == Script::Mixed) {
        // The alphabet of most of its letters.
        int cyr = 0, lat = 0;
        for (const char32_t c : word.toUcs4()) {
            if (isCyrillic(c))
                ++cyr;
            else if (isLatin(c))
                ++lat;
        }
        // A tie goes to Cyrillic. "cлово" typed with a Latin c counts 4 to 1, so the Russian
        // dictionary is asked.
        s = cyr >= lat ? Script::Cyrillic : Script::Latin;
    }
    const Dictionary* d = dictionaryFor(s);
    QStringList out;
    std::string w;
    if (!d || !d->converter->toDictionary(word, w))
        return out;
    // A letter of the other keyboard layout that looks the same.
    if (scriptOf(word) == Script::Mixed) {
        const QString same = inOneAlphabet(word, s == Script::Cyrillic);
        // Offered only when the swap left no foreign letter and the dictionary knows the result;
        // it then stands ahead of hunspell's own suggestions.
        if (scriptOf(same) == s && d->spell(same))
            out << same;
    }
    for (const std::string& sug : d->hunspell->suggest(w)) {
        const QString q = d->converter->fromDictionary(sug);
        // Empty means the suggestion could not be converted to UTF-8. Hunspell may propose the
        // look-alike word again, hence the duplicate test; that word also counts towards max.
        if (!q.isEmpty() && !out.contains(q))
            out << q;
        if (out.size() >= max)
            break;
    }
    return out;
}

void Speller::add(const QString& raw)
{
    const QString word = plainApostrophes(raw).trimmed();
    if (word.isEmpty())
        return;
    // Learned before any file work, so the word counts as right even when a later step throws.
    learn(word);
    if (personalPath_.isEmpty())
        return;
    qsizetype bad = -1;
    const QByteArray bytes = codepage::toCp1251(word, &bad);
    if (bad >= 0)
        throw PwError(QStringLiteral("Слово «%1» нельзя записать в словарь \"%2\" в кодировке Windows-1251; "
                                     "до конца работы оно считается верным.")
                          .arg(word, QDir::toNativeSeparators(personalPath_)));
    // The list as it is on disk now, so that nothing another window added is lost.
    QStringList lines;
    if (QFileInfo::exists(personalPath_))
        lines = readCp1251Lines(personalPath_);
    for (const QString& l : std::as_const(lines))
        if (l.trimmed() == word)
            return;
    QByteArray out;
    // The file is rebuilt whole with CRLF line ends and the new word last, so an old last line
    // without a line end cannot run into the new word.
    for (const QString& l : std::as_const(lines)) {
        out += codepage::toCp1251(l);
        out += "\r\n";
    }
    out += bytes;
    out += "\r\n";
    try {
        writeFileAtomic(personalPath_, out);
    } catch (const FileWriteError& e) {
        throw PwError(fileCreateError(personalPath_, e.message()));
    }
}

} // namespace pw::spelling
