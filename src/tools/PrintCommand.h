#pragma once
// The print command (TBXItem110Click, TBXItem73Click, TBXItem111Click):
// the whole document on the default printer, titled with the document's
// path, coloured by the editor's current highlighter; no dialog.
#include <QString>

class FrameContext;
class TSynEdit;
class TSynEditPrint;

namespace pw {

class Printer;

// Hands the editor to the print component and prints on the printer
// service's default printer. Throws PwError when there is no printer or the
// job fails.
void printDocument(TSynEditPrint& SynEditPrint1, const TSynEdit& editor, Printer& printer,
                   const QString& documentPath);

// Creates the print component and installs "&Файл" › "&Печать", the toolbar
// "Печать" and the popup "Распечатать страницу".
void installPrint(FrameContext& ctx);

} // namespace pw
