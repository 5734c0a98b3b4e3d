#pragma once
// Runs written out for comparison in test messages:
// "[text|bi fs24 cf255 f'Arial']" per run.
#include "tools/RtfReader.h"

#include <string>

inline std::string describe(const QList<pw::RtfRun>& runs)
{
    std::string out;
    for (const pw::RtfRun& r : runs) {
        const pw::RtfFormat& f = r.format;
        out += "[" + r.text.toStdString() + "|" + (f.bold ? "b" : "") + (f.italic ? "i" : "")
            + (f.underline ? "u" : "") + (f.strikeOut ? "s" : "") + " fs" + std::to_string(f.halfPoints)
            + " cf" + std::to_string(f.color) + " f'" + f.font.toStdString() + "']";
    }
    return out;
}
