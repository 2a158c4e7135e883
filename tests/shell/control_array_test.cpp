/*
 * Checks an array of control pointers that is counted from 1, has its size fixed at construction
 * and throws std::logic_error on misuse. Controls go in through fill, for the whole array at once,
 * or through set, one at a time, and an element can be read only after it has been given one.
 */
#include "shell/control_array.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Box {
  int number;
};

TEST(ControlArray, ElementIIsTheIthControlFilled) {
  std::array<Box, 3> boxes{{{1}, {2}, {3}}};
  ControlArray<Box> array("boxes", 3);
  array.fill({&boxes[0], &boxes[1], &boxes[2]});
  EXPECT_TRUE(array.isFilled());
  // Element 1 is boxes[0]; index 0 is outside the array.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(array[i]->number, i);
  Box other{9};
  array.set(2, &other);
  EXPECT_EQ(array.at(2), &other);
  EXPECT_NO_THROW(array.requireFilled());
}

TEST(ControlArray, ReadingOutsideOneToSizeIsAProgrammingError) {
  std::array<Box, 4> boxes{};
  ControlArray<Box> array("boxes", 4);
  array.fill({&boxes[0], &boxes[1], &boxes[2], &boxes[3]});
  // 0 and 5 are the nearest indexes outside 1 to 4. The array is filled first, so only the range
  // can be the reason for the throw.
  for (const int index : {0, -1, 5, 100}) {
    EXPECT_THROW(array.at(index), std::logic_error) << index;
    EXPECT_THROW(array.set(index, &boxes[0]), std::logic_error) << index;
  }
}

TEST(ControlArray, AnElementNeverFilledCannotBeRead) {
  Box box{1};
  ControlArray<Box> array("skill selectors", 8);
  array.set(1, &box);
  EXPECT_FALSE(array.isFilled());
  EXPECT_THROW(array.at(2), std::logic_error);
  EXPECT_THROW(array.requireFilled(), std::logic_error);
  // EXPECT_THROW would discard the exception, and its text is needed here. ADD_FAILURE is reached
  // only if at(8) returns.
  try {
    array.at(8);
    ADD_FAILURE() << "an unfilled element was read";
  } catch (const std::logic_error& error) {
    // The message names the array and the element so the fault is found at once.
    EXPECT_NE(std::string(error.what()).find("skill selectors"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("8"), std::string::npos);
  }
}

TEST(ControlArray, FillingWithNoControlOrTheWrongCountIsRefused) {
  Box a{1}, b{2};
  ControlArray<Box> array("boxes", 3);
  EXPECT_THROW(array.set(1, nullptr), std::logic_error);
  // One control too few and then one too many for a size of 3.
  EXPECT_THROW(array.fill({&a, &b}), std::logic_error);
  EXPECT_THROW(array.fill({&a, &b, &a, &b}), std::logic_error);
}

}  // namespace
