#pragma once
#include <QString>

namespace pw {

// Starting a program the user has chosen (a utility): the whole path names
// the program, which gets no arguments and no shell, runs in a normal window
// and is not waited for.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False, with a sentence saying why in *why, when the program cannot be
    // started (missing, a folder, not executable, not a program).
    virtual bool start(const QString& program, QString* why) = 0;
};

} // namespace pw
