/*
 * Checks how the text of a number box turns into a value, with BoxNumber for integers and
 * BoxFloatNumber for fractions. Both read the number at the start of the text, ignore what follows
 * it, give 0 when there is none, and hold numbers that are too large at the limits of the type.
 * Each table row goes through the std::string_view and the QString overload, which must agree.
 */
#include "shell/box_number.h"

#include <gtest/gtest.h>

namespace {

// The exponent counts before the fraction is cut toward zero, so "2.5E2" is 250 and "-3.5" is -3.
// An exponent without digits is ignored: "1e" is 1.
TEST(BoxNumber, WhatAPlayerTypesGivesTheValueWritten) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"999", 999},
      {"12.9", 12},
      {"-3.5", -3},
      {"-0.9", 0},
      {"12abc", 12},
      {" 7 ", 7},
      {"+5", 5},
      {"1e3", 1000},
      {"2.5E2", 250},
      {"1e", 1},
      {"0509", 509},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {".5", 0},
      {"5.", 5},
      {"0x10", 0},
      {"1,000", 1},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"1e400", 2147483647},
      {"-1e400", -2147483647 - 1},
      {"1e-400", 0},
      {"nan", 0},
      {"inf", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoxNumber(std::string_view(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(BoxNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
  }
}

TEST(BoxNumber, NonAsciiTextEndsTheNumber) {
  EXPECT_EQ(BoxNumber(QStringLiteral("１２")), 0);  // full-width digits are not digits here
  EXPECT_EQ(BoxNumber(QStringLiteral("12级")), 12);
  EXPECT_EQ(BoxNumber(QString(100000, QChar('9'))), 2147483647);
}

// Coordinate boxes keep the fraction; the rest of the reading is the same as for integers.
TEST(BoxFloatNumber, KeepsTheFractionAndHoldsHugeNumbersAtTheFloatLimits) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"12.7", 12.7f},     {"-0.5", -0.5f},   {" 3e2x", 300.0f},
      {"abc", 0.0f},       {"", 0.0f},        {"-", 0.0f},
      {"1e39", 3.4028235e38f}, {"-1e400", -3.4028235e38f}, {"1e-50", 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoxFloatNumber(std::string_view(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(BoxFloatNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
