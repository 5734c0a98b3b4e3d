#pragma once
// The filter of the image wizard's picture dialog.
#include <QByteArray>
#include <QList>
#include <QString>

namespace pw {

// In Qt form: "Все изображения (*.bmp *.gif ...)" first, then one entry per
// format in the order given, aliases (jpg and jpeg, tif and tiff) joined in
// one entry. formats: lower-case names as QImageReader lists them.
QString pictureFilter(const QList<QByteArray>& formats);

} // namespace pw
