#pragma once
#include "platform/services/ProgramStarter.h"

namespace pw {

// Starts the program detached with QProcess.
class QtProgramStarter : public ProgramStarter {
public:
    bool start(const QString& program, QString* why) override;
};

} // namespace pw
