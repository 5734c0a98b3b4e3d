#pragma once
// Reading whole files, and the error texts every command shows for a file
// that cannot be read or written.
#include <QByteArray>
#include <QString>
#include <QStringList>

// "Cannot open file "<full path>". <reason>"
QString fileOpenError(const QString& path, const QString& reason);
// "Cannot create file "<full path>". <reason>"
QString fileCreateError(const QString& path, const QString& reason);

// The file's bytes; throws PwError(fileOpenError) when it cannot be read
// (missing, unreadable, a directory).
QByteArray readFileBytes(const QString& path);

// The lines of a text file in code page 1251, with any line-break style;
// a line break at the very end adds no empty line. Throws as readFileBytes.
QStringList readCp1251Lines(const QString& path);
