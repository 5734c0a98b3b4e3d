/*
 * Replaces a data file as a whole. The two plain obstacles, a directory in the target's place and
 * a missing folder, are ruled out first and get fixed reasons; after that the reason comes from
 * QSaveFile, and every exit before commit() leaves the target alone.
 */
#include "tools/ToolFiles.h"

#include "platform/core/PwError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace pw {

QString fileCreateError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason);
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (target.isDir())
        throw PwError(fileCreateError(path, QStringLiteral("Is a directory")));
    if (!target.absoluteDir().exists())
        throw PwError(fileCreateError(path, QStringLiteral("No such file or directory")));

    // Unbuffered, so that a short write shows in write()'s result and not
    // only in a final flush whose failure the commit may not report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw PwError(fileCreateError(path, file.errorString()));
    if (target.exists())
        file.setPermissions(target.permissions());
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so the loop goes on from there: 4 taken of 10
        // leaves 6, from offset 4. A result of 0 counts as a failure, or the loop might never end.
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // Read before cancelWriting(), which sets an error of its own.
            const QString why = file.errorString();
            file.cancelWriting();
            throw PwError(fileCreateError(path, why));
        }
        done += qsizetype(n);
    }
    if (!file.commit())
        throw PwError(fileCreateError(path, file.errorString()));
}

} // namespace pw
