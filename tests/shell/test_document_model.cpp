// The document model: its state and the change signal the window renders.
#include <gtest/gtest.h>

#include "shell/DocumentModel.h"

using namespace pw;

TEST(DocumentModel, StartsUntitledUnmodifiedInCodePage1251)
{
    DocumentModel d;
    EXPECT_FALSE(d.hasFile());
    EXPECT_TRUE(d.path().isEmpty());
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(d.encoding(), TextEncoding::Cp1251);
    EXPECT_EQ(d.lineBreak(), LineBreak::CrLf);
}

TEST(DocumentModel, SignalsEachRealChangeOnce)
{
    DocumentModel d;
    int changes = 0;
    QObject::connect(&d, &DocumentModel::changed, [&] { ++changes; });
    // Each setter is called twice with the same value, and the second call must stay silent. The
    // running count shows it: 1 after marking, 2 after clearing, 3 after the first file.
    d.markModified();
    d.markModified();
    EXPECT_TRUE(d.modified());
    EXPECT_EQ(changes, 1);
    d.clearModified();
    d.clearModified();
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(changes, 2);
    d.setFile(QStringLiteral("/a/b.htm"));
    d.setFile(QStringLiteral("/a/b.htm"));
    EXPECT_TRUE(d.hasFile());
    EXPECT_EQ(d.path(), "/a/b.htm");
    EXPECT_EQ(changes, 3);
    d.setFile(QStringLiteral("/a/c.htm"));
    EXPECT_EQ(d.path(), "/a/c.htm");
    // Encoding and line break change together but give a single signal. The second file made the
    // count 4, so this pair of calls must end at 5.
    d.setFormat(TextEncoding::Utf8, LineBreak::Lf);
    d.setFormat(TextEncoding::Utf8, LineBreak::Lf);
    EXPECT_EQ(d.encoding(), TextEncoding::Utf8);
    EXPECT_EQ(d.lineBreak(), LineBreak::Lf);
    EXPECT_EQ(changes, 5);
    EXPECT_FALSE(d.modified());   // a save to a new file leaves the mark to its caller
}
