#pragma once

class QPrinter;

namespace pw {

// The printer service: where a print job goes.

class Printer {
public:
    virtual ~Printer() = default;
    // Points `printer` at the default printer, or at the output file when
    // one is configured. Throws PwError with the text the user sees when
    // there is no printer to print on.
    virtual void selectDefault(QPrinter& printer) = 0;
};

} // namespace pw
