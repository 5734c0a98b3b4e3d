#pragma once
// The print command (TBXItem110Click, TBXItem73Click, TBXItem111Click):
// the whole document on the default printer, titled with the document's
// path, coloured by the editor's current highlighter; no dialog.
#include <QPrinter>
#include <QString>

#include "TSynEdit.h"
#include "TSynEditPrint.h"
#include "platform/services/Printer.h"

// Throws PwError when there is no printer or the job fails.
inline void printDocument(TSynEditPrint& SynEditPrint1, const TSynEdit& editor, Printer& printer,
                          const QString& documentPath)
{
    SynEditPrint1.title = documentPath;
    SynEditPrint1.setSynEdit(editor);
    QPrinter job(QPrinter::HighResolution);
    printer.selectDefault(job);
    SynEditPrint1.print(job);
}
