#include "platform/services/QtPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/PwError.h"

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
