/*
 * Picks the preview's source file without touching the disk; any writing is left to the caller.
 */
#include "preview/PreviewTarget.h"

namespace pw {

PreviewPlan planPreview(bool hasFile, bool modified, const QString& filePath,
                        const QString& previewFile)
{
    if (hasFile && !modified)
        return {false, filePath};
    return {true, previewFile};
}

} // namespace pw
