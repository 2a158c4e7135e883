#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// A row of like controls that a group reaches by 1-based index: element i is the i-th box,
// selector or check box of the row. The size is fixed when the array is made; start-up fills
// every element, and afterwards the group only reads.
//
// Reading an element that was never filled, or an index outside 1..size, is a programming
// error, not a game condition: it throws std::logic_error naming the array and the index.
// Nothing catches it, so in the program it ends the run at once (std::terminate) instead of
// touching the wrong control; tests catch it with EXPECT_THROW. Start-up calls
// requireFilled() after filling, so a forgotten element shows before the window does.
template <typename Control>
class ControlArray {
 public:
  ControlArray(const char* name, int size)
      : name_(name), controls_(static_cast<size_t>(size > 0 ? size : 0), nullptr) {}

  int size() const { return static_cast<int>(controls_.size()); }

  void set(int index, Control* control) {
    check(index);
    if (control == nullptr) fail("filled with no control at", index);
    controls_[static_cast<size_t>(index - 1)] = control;
  }

  // Fills elements 1..size in order; exactly `size` controls.
  void fill(std::initializer_list<Control*> controls) {
    if (static_cast<int>(controls.size()) != size()) fail("filled with a wrong count:", size());
    int index = 1;
    for (Control* control : controls) set(index++, control);
  }

  Control* at(int index) const {
    check(index);
    Control* control = controls_[static_cast<size_t>(index - 1)];
    if (control == nullptr) fail("read before it was filled at", index);
    return control;
  }
  Control* operator[](int index) const { return at(index); }

  bool isFilled() const {
    for (Control* control : controls_) {
      if (control == nullptr) return false;
    }
    return true;
  }
  void requireFilled() const {
    for (int index = 1; index <= size(); ++index) at(index);
  }

 private:
  void check(int index) const {
    if (index < 1 || index > size()) fail("has no element", index);
  }
  [[noreturn]] void fail(const char* what, int index) const {
    throw std::logic_error("control array " + std::string(name_) + " (size " +
                           std::to_string(size()) + ") " + what + " " + std::to_string(index));
  }

  const char* name_;
  std::vector<Control*> controls_;
};
