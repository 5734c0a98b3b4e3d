#pragma once
// The system's default printer (CUPS through QPrinter). An output file
// given by setOutputFile, or else by the environment variable PW_PRINT_TO,
// takes every job instead, written as PDF.
#include "Printer.h"

#include <QString>

namespace pw {

class QtPrinter : public Printer {
public:
    static constexpr const char* kOutputVariable = "PW_PRINT_TO";

    void setOutputFile(const QString& path) { outputFile_ = path; }
    QString outputFile() const;
    void selectDefault(QPrinter& printer) override;

private:
    QString outputFile_;
};

} // namespace pw
