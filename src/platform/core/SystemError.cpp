/*
 * Turns an errno value into Russian text. The C library's English description serves as the search
 * key into a gettext catalogue, whose bytes are loaded once and then searched in memory. When that
 * yields nothing, the built-in table is scanned by code, and the last resort is a text built
 * around the number. Damaged or absent catalogue data ends in an empty lookup result, so it leads
 * to the next source and not to an error.
 */
#include "SystemError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace pw {

namespace {

constexpr char kLibcCatalogue[] = "/usr/share/locale/ru/LC_MESSAGES/libc.mo";

// Our own texts for the codes a file operation commonly meets.
struct OwnText {
    int code;
    const char* text;
};
// Scanned from start to end, so the order of entries is free.
constexpr OwnText kOwnTexts[] = {
    {EPERM, "Операция не позволена"},
    {ENOENT, "Нет такого файла или каталога"},
    {EIO, "Ошибка ввода-вывода"},
    {ENXIO, "Нет такого устройства или адреса"},
    {EBADF, "Неверный дескриптор файла"},
    {EAGAIN, "Ресурс временно недоступен"},
    {ENOMEM, "Недостаточно памяти"},
    {EACCES, "Отказано в доступе"},
    {EBUSY, "Устройство или ресурс заняты"},
    {EEXIST, "Файл уже существует"},
    {EXDEV, "Ссылка между разными устройствами"},
    {ENODEV, "Нет такого устройства"},
    {ENOTDIR, "Это не каталог"},
    {EISDIR, "Это каталог"},
    {EINVAL, "Недопустимый аргумент"},
    {ENFILE, "Слишком много открытых файлов в системе"},
    {EMFILE, "Слишком много открытых файлов"},
    {ETXTBSY, "Текстовый файл занят"},
    {EFBIG, "Файл слишком велик"},
    {ENOSPC, "На устройстве не осталось свободного места"},
    {ESPIPE, "Недопустимое перемещение"},
    {EROFS, "Файловая система доступна только для чтения"},
    {EMLINK, "Слишком много ссылок"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {ENOSYS, "Функция не реализована"},
    {ELOOP, "Слишком много уровней символьных ссылок"},
    {EOPNOTSUPP, "Операция не поддерживается"},
    {ETIMEDOUT, "Время ожидания истекло"},
    {ESTALE, "Устаревший дескриптор файла"},
    {EDQUOT, "Превышена дисковая квота"},
    {EINTR, "Прерван системный вызов"},
    {ENOLCK, "Нет доступных блокировок"},
};

// Reads four bytes as a little-endian number whatever the host's byte order: DE 12 04 95 gives
// 0x950412de. Out of range gives 0, which looks like a real value, so callers must check bounds
// themselves.
quint32 word(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    quint32 v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | uchar(b.at(at + k));    // little-endian
    return v;
}

// The translation of msgid in a gettext catalogue (little-endian, entries
// sorted by msgid), or an empty text.
QString lookUp(const QByteArray& mo, const QByteArray& msgid)
{
    // Also turns away an empty array, which is what a missing catalogue becomes, and a big-endian
    // file, whose mark reads as 0xde120495.
    if (word(mo, 0) != 0x950412deu)
        return QString();
    const quint32 count = word(mo, 8);
    const quint32 originals = word(mo, 12);
    const quint32 translations = word(mo, 16);
    // Each table entry is eight bytes, a length and then an offset: with a table at 28, entry 2
    // starts at 44. The result is a view into mo, not a copy, and is valid only while mo lives.
    auto entry = [&](quint32 table, quint32 i, QByteArray* out) {
        const qsizetype at = qsizetype(table) + qsizetype(i) * 8;
        const quint32 len = word(mo, at);
        const quint32 off = word(mo, at + 4);
        // The first test catches a cut-off table, whose words would read as 0 and pass for an
        // empty string.
        if (at + 8 > mo.size() || qsizetype(off) + qsizetype(len) > mo.size())
            return false;
        *out = QByteArray::fromRawData(mo.constData() + off, len);
        return true;
    };
    quint32 lo = 0, hi = count;
    // The match, if there is one, lies in [lo, hi). With five entries mid is 2; if that key is too
    // small, lo becomes 3 and mid 4.
    while (lo < hi) {
        const quint32 mid = lo + (hi - lo) / 2;
        QByteArray key;
        if (!entry(originals, mid, &key))
            return QString();
        const int c = key.compare(msgid);
        if (c == 0) {
            QByteArray text;
            if (!entry(translations, mid, &text))
                return QString();
            // fromUtf8 makes its own copy, so the result outlives the catalogue bytes.
            return QString::fromUtf8(text);
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return QString();
}

// Remembers one catalogue. Asking for another path overwrites the bytes behind the returned
// reference.
const QByteArray& catalogueBytes(const QString& path)
{
    static QString loadedPath;
    static QByteArray bytes;
    static bool loaded = false;
    if (!loaded || loadedPath != path) {
        // Set before reading, so a failed load is remembered as empty and not retried for the same
        // path.
        loaded = true;
        loadedPath = path;
        bytes.clear();
        QFile f(path);
        // A file of 8 MiB (8388608 bytes) or more is treated as absent.
        if (!path.isEmpty() && f.open(QIODevice::ReadOnly) && f.size() < (qint64(8) << 20))
            bytes = f.readAll();
    }
    return bytes;
}

} // namespace

QString systemErrorText(int code)
{
    return systemErrorText(code, QString::fromLatin1(kLibcCatalogue));
}

QString systemErrorText(int code, const QString& catalogue)
{
    // The untranslated message is the catalogue's key.
    const char* english = strerrordesc_np(code);
    if (english) {
        const QString text = lookUp(catalogueBytes(catalogue), QByteArray(english));
        // An empty translation counts as none and falls through to the table.
        if (!text.isEmpty())
            return text;
    }
    for (const OwnText& t : kOwnTexts)
        if (t.code == code)
            return QString::fromUtf8(t.text);
    // Reached for a known code that neither source translates: EPIPE without a catalogue gives
    // number 32 with "Broken pipe" in brackets.
    if (english)
        return QStringLiteral("Системная ошибка %1 (%2)").arg(code).arg(QString::fromUtf8(english));
    return QStringLiteral("Системная ошибка %1").arg(code);
}

} // namespace pw
