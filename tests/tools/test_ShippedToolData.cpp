// The tools' files laid out beside the program: an empty To-Do list, an
// empty utilities list and the screenshot folder.
#include "ToolTestSupport.h"

#include "tools/RtfWriter.h"
#include "tools/ToDoList.h"
#include "tools/Utilities.h"

using namespace pw;

namespace {
QString shipped(const QString& name)
{
    return qEnvironmentVariable("PW_PROGRAM_DIR") + "/" + name;
}
} // namespace

TEST(ShippedToolData, EmptyToDoListInRichTextFormat)
{
    EXPECT_EQ(readBytes(shipped("editor.tdl")), runsToRtf({}, "Courier New"));
    const ToDoContents read = loadToDoFile(shipped("editor.tdl"));
    EXPECT_TRUE(read.runs.isEmpty());
    EXPECT_TRUE(read.notice.isEmpty());
}

TEST(ShippedToolData, EmptyUtilitiesList)
{
    ASSERT_TRUE(QFileInfo(shipped("plugins.dat")).isFile());
    EXPECT_TRUE(readUtilityList(shipped("plugins.dat")).isEmpty());
}

TEST(ShippedToolData, ScreenshotFolder)
{
    EXPECT_TRUE(QFileInfo(shipped("Screenshots")).isDir());
}
