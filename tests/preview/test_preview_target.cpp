/*
 * Checks planPreview over the four combinations of having a file and being modified: which path is
 * shown and whether the preview file gets written.
 */
#include <gtest/gtest.h>

#include "preview/PreviewTarget.h"

using namespace pw;

TEST(PreviewTarget, FollowsTheDocumentState)
{
    const QString file = QStringLiteral("/home/a/index.htm");
    const QString preview = QStringLiteral("/opt/pw/temp.htm");
    struct Case { bool hasFile, modified, writes; QString target; };
    // Only an unmodified page with a file is shown from that file, and only then is nothing
    // written.
    const Case cases[] = {
        {false, false, true, preview},
        {false, true, true, preview},
        {true, true, true, preview},
        {true, false, false, file},
    };
    for (const Case& c : cases) {
        const PreviewPlan p = planPreview(c.hasFile, c.modified, file, preview);
        EXPECT_EQ(p.writePreviewFile, c.writes) << c.hasFile << c.modified;
        EXPECT_EQ(p.target, c.target) << c.hasFile << c.modified;
    }
}
