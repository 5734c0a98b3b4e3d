#include "tools/ToDoList.h"

#include "platform/core/CodePage.h"
#include "platform/core/DocumentText.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "platform/core/TextFile.h"
#include "tools/RtfWriter.h"
#include "tools/ToolFiles.h"

namespace pw {

QString twoDigits(int value)
{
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

QList<RtfRun> readToDoFile(const QString& path)
{
    const QByteArray bytes = readFileBytes(path, kMaxDataFileSize);
    if (looksLikeRtf(bytes)) {
        try {
            return rtfToRuns(bytes);
        } catch (const PwError& e) {
            throw PwError(fileOpenError(path, e.message()));
        }
    }
    if (bytes.contains('\0'))
        throw PwError(fileOpenError(path, QStringLiteral("Файл не текстовый: в нём есть двоичные данные.")));
    const DecodedDocument doc = decodeDocument(bytes);
    QString text = QString::fromUtf8(doc.utf8);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    return {RtfRun{text, RtfFormat{}}};
}

void writeToDoFile(const QString& path, const QList<RtfRun>& runs, const QString& defaultFont)
{
    writeWholeFile(path, runsToRtf(runs, defaultFont));
}

} // namespace pw
