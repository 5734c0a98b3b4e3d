#pragma once
// The columns of a file list in Russian, whatever the system's locale: the
// size, the type and the date of change as Qt's file dialogs show them.
#include <QDateTime>
#include <QString>

namespace pw {

// "0 байт", "1 байт", "2 байта", "5 байт", "1 023 байта"; from 1 024 bytes on
// in kilo-, mega- or gigabytes with two decimals ("1,17 кБ", "1,43 МБ").
QString fileSizeText(qint64 bytes);

// The type column: "Папка" for a folder, "Диск" for a root, "Файл ..." for
// the file-list's fallback texts ("File", "htm File"); any other (a
// described type such as "Документ HTML") is kept.
QString fileTypeText(bool isFolder, bool isRoot, const QString& shown);

// "20.12.2006 09:05"; an invalid time gives an empty text.
QString fileTimeText(const QDateTime& time);

} // namespace pw
