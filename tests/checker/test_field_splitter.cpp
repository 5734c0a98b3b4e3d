#include <gtest/gtest.h>

#include "checker/FieldSplitter.h"

using namespace pw;

TEST(FieldSplitter, Examples)
{
    struct Case { const char* text; char delimiter; QStringList fields; };
    const Case cases[] = {
        {"12:5:Предупреждение: x", ':', {"12", "5", "Предупреждение", " x"}},
        {"", ':', {""}},
        {"one:\"two:three\":four", ':', {"one", "\"two:three\"", "four"}},
        {"one::two", ':', {"one", "", "two"}},
        {":", ':', {"", ""}},
        {"a:b:", ':', {"a", "b", ""}},
        {"no delimiter", ':', {"no delimiter"}},
        // Odd quotes: nothing after the last quote is split.
        {"a:\"b:c:d", ':', {"a", "\"b:c:d"}},
        {"a\"\":b", ':', {"a\"\"", "b"}},
        // The quote itself as delimiter: flipped first, so it never cuts at a
        // quote that opens; it cuts at the one that closes.
        {"x\"y\"z", '"', {"x\"y", "z"}},
        {"a;b:c", ';', {"a", "b:c"}},
    };
    for (const Case& c : cases) {
        TSepRec r;
        splitFields(QString::fromUtf8(c.text), QChar::fromLatin1(c.delimiter), r);
        EXPECT_EQ(r.Count, c.fields.size()) << c.text;
        ASSERT_EQ(r.Fields.size(), c.fields.size() + 1) << c.text;
        EXPECT_EQ(r.Fields.first(), QString::number(c.fields.size())) << c.text;
        EXPECT_EQ(r.Fields.mid(1), c.fields) << c.text;
    }
}

TEST(FieldSplitter, ReusedRecordIsResizedEachTime)
{
    TSepRec r;
    EXPECT_EQ(r.Count, -1);
    splitFields(QStringLiteral("a:b:c:d:e"), u':', r);
    EXPECT_EQ(r.Count, 5);
    EXPECT_EQ(r.Fields.size(), 6);
    splitFields(QStringLiteral("x:y"), u':', r);
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.Fields, QStringList({"2", "x", "y"}));
}
