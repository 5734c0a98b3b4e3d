#include "platform/services/QtPrinter.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/PwError.h"
#include "platform/core/SystemError.h"

namespace pw {

namespace {

// The PDF file must be one the job can write at once: a regular file, or a
// new one in a folder that exists. A FIFO would hold the print until some
// reader came, and a file that cannot be made fails the job only once Qt
// has complained on the console.
void checkOutputFile(const QString& file)
{
    const auto fail = [&file](const QString& reason) {
        throw PwError(QStringLiteral("Не удалось начать печать на «%1». %2").arg(QDir::toNativeSeparators(file), reason));
    };
    if (file.contains(QChar(u'\0')))
        fail(systemErrorText(ENOENT));
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(systemErrorText(errno));
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        fail(QStringLiteral("Это не обычный файл"));
}

} // namespace

QString QtPrinter::outputFile() const
{
    if (!outputFile_.isEmpty())
        return outputFile_;
    return qEnvironmentVariable(kOutputVariable);
}

void QtPrinter::selectDefault(QPrinter& printer)
{
    const QString file = outputFile();
    if (!file.isEmpty()) {
        checkOutputFile(file);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty())
        throw PwError(QStringLiteral("Не найден принтер по умолчанию. Установите принтер и повторите печать."));
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
}

} // namespace pw
