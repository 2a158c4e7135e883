#include "shell/gbk_text.h"

#include <gtest/gtest.h>

namespace {

// "人物" in GBK.
const std::string kPerson("\xC8\xCB\xCE\xEF", 4);

TEST(GbkText, RoundTripsChineseAndAscii) {
  EXPECT_EQ(GbkToQString(kPerson), QStringLiteral("人物"));
  EXPECT_EQ(QStringToGbk(QStringLiteral("人物")), kPerson);
  const QString mixed = QStringLiteral("Vantaru三V1.04版本运行中　");
  EXPECT_EQ(GbkToQString(QStringToGbk(mixed)), mixed);
  EXPECT_EQ(QStringToGbk(QStringLiteral("　")), "\xA1\xA1");  // full-width blank
}

TEST(GbkText, InvalidBytesShowAReplacementAndConversionGoesOn) {
  EXPECT_EQ(GbkToQString(std::string("a\xFF"
                                     "b",
                                     3)),
            QStringLiteral("a\uFFFDb"));
  EXPECT_EQ(GbkToQString(std::string("\xC8", 1)), QStringLiteral("\uFFFD"));  // cut-off char
  EXPECT_EQ(GbkToQString(std::string("x\0y", 3)), QString::fromUtf8("x\0y", 3));
  EXPECT_EQ(QStringToGbk(QStringLiteral("a😀b")), "a?b");  // nothing in GBK for it
}

TEST(GbkText, CutNeverSplitsATwoByteCharacter) {
  const std::string text = "ab" + kPerson;  // a b 人 物 = 6 bytes
  const struct {
    size_t limit;
    const char* expected;
  } cases[] = {{0, ""},
               {1, "a"},
               {2, "ab"},
               {3, "ab"},
               {4, "ab\xC8\xCB"},
               {5, "ab\xC8\xCB"},
               {6, "ab\xC8\xCB\xCE\xEF"},
               {100, "ab\xC8\xCB\xCE\xEF"}};
  for (const auto& c : cases) EXPECT_EQ(GbkCut(text, c.limit), c.expected) << c.limit;
  // A lone lead byte at the very end counts as one byte.
  EXPECT_EQ(GbkCut("a\xC8", 2), "a\xC8");
}

}  // namespace
