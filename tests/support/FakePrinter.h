#pragma once
// A printer service for tests: each job goes where `route` sends it (for
// example to a PDF file, see pdfOutput in tests/tools/PdfTools.h), or there
// is no printer. A job with neither scripted fails the test.
#include <gtest/gtest.h>

#include <QString>
#include <functional>

#include "platform/core/PwError.h"
#include "platform/services/Printer.h"

class FakePrinter : public pw::Printer {
public:
    std::function<void(QPrinter&)> route;
    bool noPrinter = false;    // no printer installed
    int jobs = 0;

    void selectDefault(QPrinter& printer) override
    {
        ++jobs;
        if (noPrinter)
            throw pw::PwError(QStringLiteral("No printer (fake)"));
        if (!route) {
            ADD_FAILURE() << "unexpected print job";
            throw pw::PwError(QStringLiteral("unexpected print job"));
        }
        route(printer);
    }
};
