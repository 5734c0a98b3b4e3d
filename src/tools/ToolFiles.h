#pragma once
// Writing the tools' data files (the To-Do list, the utilities list,
// screenshots): the whole file at once, the old one kept when it fails.
#include <QByteArray>
#include <QString>

namespace pw {

// The one atomic write (writeFileAtomic): the file keeps its owner, group,
// mode and links, or stays as it was. Throws PwError(fileCreateError) with
// the system's reason in Russian otherwise.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace pw
