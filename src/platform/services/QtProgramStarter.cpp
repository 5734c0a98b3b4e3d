/*
 * Checks the chosen path first, so that a missing file, a folder and a file without execute
 * permission each get their own sentence, and then starts the program detached. An empty reason
 * means that the checks passed.
 */
#include "platform/services/QtProgramStarter.h"

#include <QFileInfo>
#include <QProcess>

namespace pw {

bool QtProgramStarter::start(const QString& program, QString* why)
{
    const QFileInfo file(program);
    QString reason;
    if (!file.exists())
        reason = QStringLiteral("Файл не найден.");
    else if (file.isDir())
        reason = QStringLiteral("Это папка, а не программа.");
    else if (!file.isExecutable())
        reason = QStringLiteral("Файл не помечен как исполняемый.");
    if (reason.isEmpty()) {
        QProcess process;
        // An absolute path keeps a bare name from being looked up in PATH.
        process.setProgram(file.absoluteFilePath());
        process.setArguments({});
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached())
            return true;
        reason = QStringLiteral("Файл не является программой, которую можно запустить.");
    }
    if (why)
        *why = reason;
    return false;
}

} // namespace pw
