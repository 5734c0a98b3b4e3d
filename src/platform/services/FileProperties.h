#pragma once
// The rows of the file properties window.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

namespace pw {

struct FileFacts {
    QString name;        // with its extension
    QString folder;      // absolute, native separators
    bool isFolder = false;
    qint64 size = 0;     // bytes; not shown for a folder
    QDateTime modified;
    QSize pixels;        // invalid when the file is no readable picture
};

// Label and value of each row: "Имя:", "Папка:", "Размер:" (not for a
// folder), "Изменён:" and, for a picture, "Размер изображения:".
QList<QPair<QString, QString>> propertyRows(const FileFacts& f);

// "1 234 567 байт" (blank-grouped thousands, the noun agreeing with the count).
QString byteCountText(qint64 bytes);

} // namespace pw
