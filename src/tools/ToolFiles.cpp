#include "tools/ToolFiles.h"

#include "platform/core/FileWrite.h"
#include "platform/core/TextFile.h"

namespace pw {

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    try {
        writeFileAtomic(path, bytes);
    } catch (const FileWriteError& e) {
        throw PwError(fileCreateError(path, e.message()));
    }
}

} // namespace pw
