#pragma once
#include <QString>

// The directory that holds the program file; every data file is named
// relative to it. Tests may point it elsewhere with setProgramDir.
QString programDir();
// programDir() + "/" + name
QString programFile(const QString& name);
void setProgramDir(const QString& dir);
