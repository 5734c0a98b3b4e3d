#pragma once
// Which file a preview shows, chosen from the document state.
#include <QString>

namespace pw {

struct PreviewPlan {
    bool writePreviewFile = false; // save the editor's text to the preview file first
    QString target;                // the path to show
};

// An untitled or modified document is shown through the preview file, which
// is written first; an unmodified document with a file is shown from that file.
PreviewPlan planPreview(bool hasFile, bool modified, const QString& filePath,
                        const QString& previewFile);

} // namespace pw
