#pragma once
// Qt's own dialogs and buttons in Russian whatever the system's locale: the
// Qt translation loaded, Russian as the default locale (numbers, dates and
// the types of files in Qt's dialogs), and the file dialogs' list of files
// with Russian sizes, types and dates, which Qt takes from the system's
// locale otherwise.
class QApplication;

void installQtLanguage(QApplication& app);
