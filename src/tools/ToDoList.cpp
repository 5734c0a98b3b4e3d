/*
 * Builds the short texts the To-Do window inserts and moves the list between its file and
 * formatted runs. Loading turns each failure it catches into contents plus a notice, and records
 * in setAsideAs when the old file must survive the next save. The caller hands that name back to
 * writeToDoFile, which renames the old file before it writes and tries to undo the rename if
 * writing fails. Reading and saving use separate path functions, so the first save may go to a
 * place other than the one the list was read from.
 */
#include "tools/ToDoList.h"

#include "platform/core/DocumentText.h"
#include "platform/core/KeptCopy.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/SystemError.h"
#include "platform/core/TextFile.h"
#include "tools/RtfWriter.h"
#include "tools/ToolFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <optional>

namespace pw {

QString twoDigits(int value)
{
    // The padding lengthens but does not cut: 7 gives "07", 123 stays "123".
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString toDoDate(const QDate& date)
{
    return twoDigits(date.day()) + QLatin1Char('.') + twoDigits(date.month()) + QLatin1Char('.')
        + QString::number(date.year());
}

QString toDoTime(const QTime& time)
{
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QStringList toDoHeading(const QString& author, const QDateTime& now)
{
    return {QStringLiteral("To-Do лист"), QStringLiteral("Автор: ") + author,
            QStringLiteral("Ведется с ") + toDoDate(now.date()) + QLatin1Char(' ')
                + toDoTime(now.time())};
}

QString toDoFilePath()
{
    return programFile(QStringLiteral("editor.tdl"));
}

QString toDoSavePath()
{
    return userFile(QStringLiteral("editor.tdl"));
}

namespace {

QString shown(const QString& path)
{
    // For messages only; file operations use the path as passed.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Something is at the path, if only a dangling link.
bool present(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, hence the second test.
    return info.exists() || info.isSymLink();
}

// Plain text as the program's text files are decoded, and UTF-16 by its
// byte-order mark; line breaks become "\n".
QString plainText(const QByteArray& bytes)
{
    QString text;
    const auto utf16 = [&bytes]() -> std::optional<QStringConverter::Encoding> {
        if (bytes.startsWith("\xFF\xFE"))
            return QStringConverter::Utf16LE;
        if (bytes.startsWith("\xFE\xFF"))
            return QStringConverter::Utf16BE;
        return std::nullopt;
    }();
    if (utf16) {
        QStringDecoder decode(*utf16);
        // Skips the two bytes of the mark, which the test above has proved to be there.
        text = decode(QByteArrayView(bytes).sliced(2));
    } else {
        text = QString::fromUtf8(decodeDocument(bytes).utf8);
    }
    // The pairs go first. With the single "\r" replaced first, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// NUL and the other control characters the list cannot hold become U+FFFD;
// their number.
qsizetype markNonText(QString& text)
{
    qsizetype marked = 0;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Line breaks are already "\n" here, so a carriage return is not counted. In "a", NUL,
        // tab, "b" the NUL is replaced, the tab stays and the result is 1; the text keeps its
        // length.
        if ((u < 0x20 && u != u'\n' && u != u'\t') || u == 0x7F) {
            c = QChar(QChar::ReplacementCharacter);
            ++marked;
        }
    }
    return marked;
}

QString setAsideName(const QString& path, const QString& suffix)
{
    // An empty result means no free name was found; the plain suffix then serves as the name to
    // announce. writeToDoFile searches again before it renames.
    const QString name = freeNameBeside(path, suffix);
    return name.isEmpty() ? path + suffix : name;
}

} // namespace

ToDoContents loadToDoFile(const QString& path, qint64 maxSize)
{
    ToDoContents c;
    QByteArray bytes;
    try {
        bytes = readFileBytes(path, maxSize);
    } catch (const PwError& e) {
        c.notice = e.message();
        // A missing file gets only the error text. Where something does exist, its content is
        // unknown to the list, so a name is reserved for it.
        if (present(path)) {
            c.setAsideAs = setAsideName(path, QStringLiteral(".old"));
            c.notice += QStringLiteral(" Список начат пустым, файл оставлен как есть. Прежде чем сохранение "
                                       "списка заменит его, он будет переименован в \"%1\".")
                            .arg(shown(c.setAsideAs));
        }
        return c;
    }

    QString damage;   // why the file shows only as plain text
    if (looksLikeRtf(bytes)) {
        try {
            c.runs = rtfToRuns(bytes);
            return c;
        } catch (const PwError& e) {
            // Not final: the reason is kept and the same bytes go on to be shown as plain text.
            damage = e.message();
        }
    }
    QString text = plainText(bytes);
    // The marking stands on the left of && so that it runs even when an RTF error is already
    // recorded. That earlier reason is kept.
    if (markNonText(text) > 0 && damage.isEmpty())
        damage = QStringLiteral("В нём есть байты, которые не текст (двоичные данные): они показаны знаком \"%1\".")
                     .arg(QChar(QChar::ReplacementCharacter));
    if (!text.isEmpty())
        c.runs = {RtfRun{text, RtfFormat{}}};
    // Intact plain text, an empty file included, needs no copy and no notice.
    if (damage.isEmpty())
        return c;

    c.notice = QStringLiteral("Файл To-Do листа \"%1\" показан как простой текст. %2 При сохранении список "
                              "будет записан в RTF.")
                   .arg(shown(path), damage);
    // A successful copy leaves setAsideAs empty, so the save may replace the original. Without
    // one, the original itself has to be renamed.
    const QString copy = keepCopyBeside(path, QStringLiteral(".damaged"));
    if (!copy.isEmpty()) {
        c.notice += QStringLiteral(" Копия прежнего файла: \"%1\".").arg(shown(copy));
    } else {
        c.setAsideAs = setAsideName(path, QStringLiteral(".damaged"));
        c.notice += QStringLiteral(" Копию прежнего файла сделать не удалось: прежде чем сохранение списка "
                                   "заменит его, он будет переименован в \"%1\".")
                        .arg(shown(c.setAsideAs));
    }
    return c;
}

QString writeToDoFile(const QString& path, const QList<RtfRun>& runs, const QString& defaultFont,
                      const QString& setAsideAs, qint64 maxSize)
{
    // The bytes are built and measured before the disk is touched, so a list that is too large
    // changes nothing. Exactly maxSize bytes are still accepted.
    const QByteArray bytes = runsToRtf(runs, defaultFont);
    if (bytes.size() > maxSize)
        throw PwError(fileCreateError(
            path, QStringLiteral("Список слишком велик: в RTF он занял бы %1 байт, а читается файл не больше %2 байт.")
                      .arg(bytes.size())
                      .arg(maxSize)));
    QString keptAs;
    if (!setAsideAs.isEmpty() && present(path)) {
        // The name chosen at loading may have been taken since, so it is checked again. When
        // nothing is at the path, the step is skipped and the result is empty.
        keptAs = freeNameBeside(setAsideAs, QString());
        // EEXIST serves as the reason when no free name could be found; 0 means the rename
        // succeeded.
        const int error = keptAs.isEmpty() ? EEXIST : renameToFreeName(path, keptAs);
        if (error != 0)
            throw PwError(fileCreateError(
                path, QStringLiteral("Прежний файл не удалось переименовать в \"%1\": %2")
                          .arg(shown(keptAs.isEmpty() ? setAsideAs : keptAs), systemErrorText(error))));
    }
    try {
        writeWholeFile(path, bytes);
    } catch (const PwError& e) {
        // With nothing set aside, or with the old file back under its name, the original error
        // tells everything. Otherwise the user must also learn where the old file now is.
        if (keptAs.isEmpty() || renameToFreeName(keptAs, path) == 0)
            throw;
        throw PwError(e.message() + QStringLiteral(" Прежний файл сохранён как \"%1\".").arg(shown(keptAs)));
    }
    return keptAs;
}

} // namespace pw
