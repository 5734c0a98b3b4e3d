/*
 * Recovers a page from a save that broke off halfway. The check starts from the absolute path;
 * with no interrupted write found, nothing is shown. Otherwise both versions are copied aside, the
 * user chooses, and the copy that the choice makes redundant is deleted. A failure on the way ends
 * in an error box, so the caller gets no result to test.
 */
#include "shell/PageRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/core/AtomicWrite.h"
#include "platform/core/SystemError.h"
#include "platform/services/Services.h"

namespace pw {

namespace {

const QString kCaption = QStringLiteral("Сохранение файла");

QString shown(const std::string& path)
{
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
}

// Lower case: the reason goes on after a colon.
QString reason(int error)
{
    QString text = systemErrorText(error);
    // Indexing the first character needs a text that has one.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

void offerInterruptedSave(const QString& path, Dialogs& dialogs)
{
    fileio::InterruptedWrite w =
        fileio::findInterruptedWrite(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
    if (!w.found())
        return;
    const QString page = shown(w.file());
    std::string torn, old;
    // Both copies must exist before the question, because its text names them. A non-zero result
    // is an error code. If the second copy fails, the first is removed again, so no stray copy is
    // left behind.
    int e = w.copyFileAside(".damaged", &torn);
    if (!e) {
        e = w.copyBackupAside(".backup", &old);
        if (e)
            QFile::remove(QFile::decodeName(QByteArray::fromStdString(torn)));
    }
    if (e) {
        // Asked again at the next opening; the backup stays where it is.
        dialogs.error(QStringLiteral("Сохранение файла \"%1\" было прервано, и он может быть испорчен. Его прежнее "
                                     "содержимое сохранено в \"%2\", но восстановить его не удалось: %3.")
                          .arg(page, shown(w.backup()), reason(e)));
        return;
    }
    const Dialogs::Answer answer = dialogs.question(
        kCaption,
        QStringLiteral("Сохранение файла \"%1\" было прервано, и он может быть испорчен. Его содержимое до этого "
                       "сохранения уцелело.\n\nВосстановить его?\n\n"
                       "Да — восстановить; нынешнее содержимое файла будет сохранено в \"%2\".\n"
                       "Нет — оставить файл как есть; содержимое до прерванного сохранения будет сохранено в \"%3\".")
            .arg(page, shown(torn), shown(old)),
        Dialogs::Buttons::YesNo);
    if (answer == Dialogs::Answer::Yes) {
        if (const int r = w.restore()) {
            // The file stays torn, the old contents in their copy.
            QFile::remove(QFile::decodeName(QByteArray::fromStdString(torn)));
            // The old contents are already kept in their own copy, so the interrupted write can be
            // dropped even though the restore failed.
            w.dismiss();
            dialogs.error(QStringLiteral("Не удалось восстановить файл \"%1\": %2. Его содержимое до прерванного "
                                         "сохранения сохранено в \"%3\".")
                              .arg(page, reason(r), shown(old)));
            return;
        }
        // The page holds the old contents again, which makes their copy a duplicate; the torn copy
        // stays, as the question promised.
        QFile::remove(QFile::decodeName(QByteArray::fromStdString(old)));
        return;
    }
    // The page itself still holds the torn contents, so their copy is the redundant one here.
    QFile::remove(QFile::decodeName(QByteArray::fromStdString(torn)));
    w.dismiss();
}

} // namespace pw
