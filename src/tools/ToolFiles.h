#pragma once
// Writing the tools' data files (the To-Do list, the utilities list,
// screenshots): the whole file at once, the old one kept when it fails.
#include <QByteArray>
#include <QString>

namespace pw {

// "Cannot create file "<full path>". <reason>"
QString fileCreateError(const QString& path, const QString& reason);

// Writes the bytes to a new file beside the target and renames it over the
// target once every write, the flush to disk and the close have succeeded;
// an existing target keeps its permissions. Throws PwError(fileCreateError)
// otherwise, with the target left as it was.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace pw
