#pragma once
// A printer service that sends every job to a PDF file, or has no printer.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QString>

#include "PwError.h"
#include "platform/services/Printer.h"

class FakePrinter : public Printer {
public:
    QString pdfPath;           // where jobs go; empty: a job is not expected
    bool noPrinter = false;    // no printer installed
    int jobs = 0;

    void selectDefault(QPrinter& printer) override
    {
        ++jobs;
        if (noPrinter)
            throw PwError(QStringLiteral("No printer (fake)"));
        if (pdfPath.isEmpty()) {
            ADD_FAILURE() << "unexpected print job";
            throw PwError(QStringLiteral("unexpected print job"));
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
    }
};
