#pragma once
// Where the program's files live.
//
// The install folder holds the program file, the checker program `tidy`
// and the shipped data. A copy whose install folder the user may write (the
// build folder, an unpacked archive) keeps its data files there. An
// installed copy (its folder holds the marker file `pagewright.installed`,
// written by the install step) and any copy whose folder the user may not
// write keep them in the per-user directory, $XDG_DATA_HOME/pagewright
// (default ~/.local/share/pagewright), created 0700 and filled with what is
// missing of the shipped data at start. Every data file (settings, preview
// file, completion lists, templates, scripts, To-Do, utilities,
// screenshots) is named relative to programDir().
#include <QString>

namespace pw {

enum class ProgramLayout {
    InPlace,    // data files in the install folder
    PerUser,    // data files in the per-user directory
};

inline constexpr char kInstalledMarker[] = "pagewright.installed";

// The folder of the program file.
QString programInstallDir();
// The checker program beside the program file.
QString checkerProgram();

// The directory of every data file. The first call settles the layout (and,
// for the per-user layout, prepares the directory as prepareProgramDir does,
// quietly); later calls return the same directory.
QString programDir();
// programDir() + "/" + name
QString programFile(const QString& name);
ProgramLayout programLayout();

// Settles the layout now and, for the per-user layout, creates the per-user
// directory and copies the missing shipped data into it. Throws PwError
// naming the directory when it cannot be created.
void prepareProgramDir();

// $XDG_DATA_HOME/pagewright, or ~/.local/share/pagewright when that is unset
// or not an absolute path.
QString userDataDir();

// The layout for an install folder: PerUser when it holds the marker or the
// user may not write it.
ProgramLayout layoutFor(const QString& installDir);

// Copies every shipped data file and folder of installDir that dataDir lacks
// (never overwriting one that is there) and creates an empty `Screenshots`.
// Program files (executable files), the marker and the program's own work
// files are not data. Throws PwError when dataDir cannot be created; a file
// that cannot be copied is left out.
void seedDataDir(const QString& installDir, const QString& dataDir);

// Tests: every file (data and programs) in `dir`, the in-place layout; an
// empty text returns to the real folders.
void setProgramDir(const QString& dir);
// Tests: the install folder to resolve the layout from, as if the program
// file were there; an empty text returns to the real one.
void setProgramInstallDir(const QString& dir);

} // namespace pw
