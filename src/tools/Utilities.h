#pragma once
// The utilities launcher's list (plugins.dat) and the program path stored
// for each entry in Pagewrite.ini ([entry] exe=path).
#include <QString>
#include <QStringList>

namespace pw {

// The file-name part of the path (no folders) up to its first ".", or the
// whole file-name part when it holds none: D:\Tools\ftp.client.exe -> ftp.
QString utilityEntryName(const QString& programPath);

// Throws PwError when the path cannot be kept in the settings file as it
// stands: a control character (a line break would split the stored lines),
// a character that code page 1251 cannot hold, or more characters than a
// value read from it can have (IniFile::kMaxValueLength).
void checkStorableProgramPath(const QString& programPath);

// plugins.dat to read (the user's, else the shipped one), where the user's
// list is written, and the user's Pagewrite.ini.
QString utilityListPath();
QString utilityListSavePath();
QString utilitySettingsPath();

// Every line of the file is an entry, empty lines included; a line break at
// the very end adds none. Throws PwError with the file-open error text.
QStringList readUtilityList(const QString& path);
// One entry per line, each ended by CR LF, code page 1251; throws PwError
// with the file-creation error text.
void writeUtilityList(const QString& path, const QStringList& entries);
// Writes the user's list unless it is the list read now, so that a list the
// user has not changed stays the installation's.
void saveUtilityList(const QStringList& entries);

// The stored paths, key exe of the section named by the entry; a path with
// a blank at either end, or in quotes, is stored in quotes, so that it is
// read back unchanged.
void storeUtilityProgram(const QString& settingsPath, const QString& entry, const QString& programPath);
// Deletes the key; the section line stays.
void forgetUtilityProgram(const QString& settingsPath, const QString& entry);
// Empty when none is stored.
QString utilityProgram(const QString& settingsPath, const QString& entry);

} // namespace pw
