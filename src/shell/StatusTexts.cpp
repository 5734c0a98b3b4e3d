#include "shell/StatusTexts.h"

#include <QFileInfo>

namespace pw {

namespace {
// A one-digit value 0 to 9 gets a leading "0"; any other value is written as is.
QString padOneDigit(int v)
{
    if (v >= 0 && v <= 9)
        return QLatin1Char('0') + QString::number(v);
    return QString::number(v);
}
}

QString caretText(int column, int line)
{
    // QString::arg with a field width pads with blanks on the left, as %Nd does.
    return QStringLiteral("Столбец:%1, Строка:%2").arg(column, 2).arg(line, 3);
}

QString timeText(const QTime& time)
{
    if (!time.isValid())
        return QString();
    return padOneDigit(time.hour()) + QLatin1Char(':') + padOneDigit(time.minute())
        + QLatin1Char(':') + padOneDigit(time.second());
}

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return padOneDigit(date.day()) + QLatin1Char('.') + padOneDigit(date.month())
        + QLatin1Char('.') + padOneDigit(date.year()) + QLatin1Char(' ');
}

QString windowTitle(bool hasFile, const QString& path)
{
    const QString prefix = kAppTitle + QStringLiteral(" - ");
    if (!hasFile)
        return prefix + QStringLiteral("Untitled");
    return prefix + QFileInfo(path).fileName();
}

} // namespace pw
