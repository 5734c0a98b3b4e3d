#pragma once
// Where the program's files live.
//
// The program folder holds the program file and the checker program `tidy`.
// A copy whose program folder the user may write (the build folder, an
// unpacked archive) keeps every file there, the shipped data and what the
// program writes. An installed copy (its program folder holds the marker
// file `pagewright.installed`, written by the install step) and any copy
// whose program folder the user may not write read the shipped data from
// the installation and keep in the per-user directory, $XDG_DATA_HOME/
// pagewright (default ~/.local/share/pagewright, made 0700 at start), only
// what the user changes: the settings, the To-Do and utilities lists,
// screenshots, the preview file, and a shipped file once the user has
// edited it, which then wins over the installation's. The marker's line
// "data=FOLDER" names the installation's data folder relative to the program
// folder (none: the program folder itself). Every file is named through
// programFile() for reading and userFile() for writing.
#include <QString>

namespace pw {

enum class ProgramLayout {
    InPlace,    // every file in the program folder
    PerUser,    // shipped data from the installation, the user's files per user
};

inline constexpr char kInstalledMarker[] = "pagewright.installed";

// The folder of the program file.
QString programInstallDir();
// The checker program beside the program file.
QString checkerProgram();

// The folder the program writes its files in: the per-user directory, or the
// program folder in place. The first call settles the layout (and, for the
// per-user layout, prepares the directory as prepareProgramDir does,
// quietly); later calls return the same folder.
QString programDir();
// The file `name` (relative to the data folders) to read: the user's own
// where there is one, else the installation's where it ships one, else the
// user's (a file the program makes). In place: the program folder's.
QString programFile(const QString& name);
// Where the program writes `name`: programDir() + "/" + name.
QString userFile(const QString& name);
// The installation's copy of `name`, whether or not it ships one.
QString shippedFile(const QString& name);
ProgramLayout programLayout();

// Settles the layout now and, for the per-user layout, creates the per-user
// directory (with its Screenshots folder) and retires what earlier versions
// copied into it untouched (retireUntouchedCopies). Throws PwError naming
// the directory when it cannot be created.
void prepareProgramDir();

// $XDG_DATA_HOME/pagewright, or ~/.local/share/pagewright when that is unset
// or not an absolute path.
QString userDataDir();

// The layout for an install folder: PerUser when it holds the marker or the
// user may not write it.
ProgramLayout layoutFor(const QString& installDir);
// The shipped data folder of the program folder installDir: the one its
// marker names on its line "data=FOLDER" (relative), else installDir itself.
QString shippedDataDirOf(const QString& installDir);

// Earlier versions copied every shipped file into the per-user directory
// once, where upgrades never reached them. Removes from dataDir each such
// copy that still holds what some version shipped (the contents of
// shippedDir or of an earlier build), and the web module and help file they
// copied too, so that the installation's files are read again; a file the
// user has edited stays and wins.
void retireUntouchedCopies(const QString& shippedDir, const QString& dataDir);

// Tests: every file (data and programs) in `dir`, the in-place layout; an
// empty text returns to the real folders.
void setProgramDir(const QString& dir);
// Tests: the install folder to resolve the layout from, as if the program
// file were there; an empty text returns to the real one.
void setProgramInstallDir(const QString& dir);

} // namespace pw
