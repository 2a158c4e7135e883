#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <functional>

// A box holding one game value. Its text changes in three ways, and only two of them write:
// - the user edits it: the write action runs (textEdited fires for the user only);
// - the program shows a value it has read (showValue): nothing is written;
// - the program applies a text (applyText): the text is put in and the same write action runs,
//   so the applied path cannot drift from the edited one.
class ValueBox : public QLineEdit {
 public:
  using WriteAction = std::function<void(const QString& text)>;

  explicit ValueBox(QWidget* parent = nullptr);

  void setWriteAction(WriteAction action) { write_ = std::move(action); }

  // Shows a value read from the game and clears any selection; never writes. The text is left
  // alone when it already reads so, so that a refresh does not move the cursor of a user who is
  // typing.
  // A box the user may be selecting in while the program shows (the spirit-bead boxes) keeps its
  // selection with Selection::Keep.
  enum class Selection { Clear, Keep };
  void showValue(int32_t value, Selection selection = Selection::Clear);
  void showText(const QString& text, Selection selection = Selection::Clear);

  // Puts the text in and writes it, exactly as the user's edit would.
  void applyText(const QString& text);

 private:
  // The write is journaled under this box's name and page.
  void runWrite(const QString& text);

  WriteAction write_;
};
