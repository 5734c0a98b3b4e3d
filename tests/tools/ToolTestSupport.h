#pragma once
// Helpers of the tool window tests: a private program directory, files in
// it, and the command runner that records the errors a window shows.
#include "platform/core/CodePage.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/PwError.h"
#include "tools/ToolCommand.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#include <unistd.h>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The program directory of one test, with the errors its commands raised.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pw::setProgramDir(dir.path());
    }
    void TearDown() override { pw::setProgramDir(QString()); }

    QString prog(const QString& name) const { return dir.filePath(name); }

    // Runs a command as the frame does: a PwError ends it and is shown.
    pw::CommandRunner runner()
    {
        return [this](const std::function<void()>& command) {
            try {
                command();
            } catch (const pw::PwError& e) {
                errors << e.message();
            }
        };
    }

    QTemporaryDir dir;
    QStringList errors;
};

// Tests that need root skip elsewhere.
inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}
