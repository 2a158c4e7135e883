/*
 * Checks the conversion between 32-bit integers and hex text in both directions, including
 * malformed input.
 */
#include <gtest/gtest.h>

#include "link/process_memory.h"

namespace {

// Parsing stops at the first character that is not a hex digit, so "17cZZ" gives 0x17C. Of nine
// digits the low 32 bits remain: "123456789" becomes 0x23456789.
TEST(HexToInt, ReadsHexDigitsAfterTheLowerCasePrefix) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"2a4", 676},     {"2A4", 676}, {"0x2A4", 676},
      {"", 0},          {"0X2A4", 0}, {"21152c14", 0x21152C14},
      {"17cZZ", 0x17C}, {"zz", 0},    {"0x", 0},
      {"FFFFFFFF", -1}, {" 2a4", 0},  {"123456789", 0x23456789},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntToHex, ShortestUpperCaseOrPaddedToEight) {
  EXPECT_EQ(IntToHex(700), "2BC");
  EXPECT_EQ(IntToHex(700, true), "000002BC");
  EXPECT_EQ(IntToHex(0), "0");
  EXPECT_EQ(IntToHex(-1), "FFFFFFFF");
  EXPECT_EQ(IntToHex(-1, true), "FFFFFFFF");
  EXPECT_EQ(HexToInt(IntToHex(0x21152C14)), 0x21152C14);
}

}  // namespace
