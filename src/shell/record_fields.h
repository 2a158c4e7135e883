#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ProcessMemory;
class RecordBytes;

// A record page (items, skills, combos, enemies, role constants...) edits dozens of fields of
// one game record. Each page writes its fields once, as a table of RecordField rows in the
// order the program reads them; the shell builds one control per row from that table
// (RecordFieldControls), loads a record into the controls as shown texts, and gives every
// control its write action from the same row. This header is the widget-free half: the row
// types, the record copy a load reads from, and the reads and writes of one field, so that a
// page's rules can be tested on the fake game memory without a window.

namespace record_field {

// How a field is stored and which control edits it.
enum class Kind : uint8_t {
  // A box with a signed decimal number; `width` 1 (an unsigned byte), 2 or 4 bytes. Typed text
  // goes through BoxNumber and is written in the field's width (its low bytes).
  Number,
  // A box with a float.
  Float,
  // A box with GBK text ending in a zero byte; `text` says how an edit is written.
  Text,
  // A selector whose entry index stands for the stored number (see `codec` and `bias`).
  Index,
  // A selector whose entry's item data is the stored number. A load selects the first entry
  // from `searchFirst` to `searchLast` holding the stored number; none keeps the selection.
  Data,
  // A check box over one byte: a click reads the byte and writes the opposite (1 when it was
  // 0, else 0); the tick follows the value written. Sound: off when it was set, else on.
  Toggle,
  // A selector over `count` flag bytes from `offset` with one more entry, "none", last. Entry k
  // sets byte k to 1 and leaves the others; "none" clears all of them. A load selects the
  // first flag that reads exactly 1, or "none".
  Flags,
  // A box whose number lives at a place chosen by the current entry of the selector in row
  // `link` (a probability belonging to the kind chosen beside it); `place` says where.
  Linked,
};

// When the control plays a prompt sound after its write.
enum class Sound : uint8_t {
  ByKind,  // selectors PromptOnSound, check boxes on/off, boxes silent
  None,
  On,  // PromptOnSound after every write, boxes too
};

// How an edit of a text field is written: the box's text cut to at most `maxBytes` GBK bytes
// without splitting a two-byte character, optionally trimmed of ASCII blanks at both ends,
// then written with its terminating zero. Before that, `clearBytes` zero bytes may be written
// from the field's start (a field the game reads past its terminator); after it, the byte at
// terminator + 1 may be set (`afterTerminator`, -1 for none): the game's own texts carry 0xA0
// there, some pages write 0.
struct TextRule {
  int maxBytes = 0;
  bool trim = true;
  int afterTerminator = -1;
  int clearBytes = 0;
};

// Entry index <-> stored number for selectors whose index is not the number itself (a flag
// pair stored as 0, 1 or 256; "none" stored as -1). A null function falls back to the
// row's `bias` (stored = entry + bias). `toEntry` sees the whole record, for a selector whose
// meaning depends on another field (a special code read per item type); it returns
// kKeepEntry when the selection should stay as it is.
inline constexpr int kKeepEntry = -2;
struct SelectorCodec {
  int32_t (*toStored)(int entry) = nullptr;
  int (*toEntry)(int32_t stored, const RecordBytes& record) = nullptr;
};

// Where a Linked box's number lives for each entry of its selector.
struct LinkedTarget {
  enum class Action : uint8_t {
    None,       // shows "0" and writes nothing (the selector reads "none")
    Number,     // shows and writes the number at `offset` in `width` bytes
    WriteZero,  // shows "0"; an edit writes 0 in `width` bytes at `offset`, whatever was typed
  };
  Action action = Action::None;
  int32_t offset = 0;
  uint8_t width = 2;
};
using LinkedPlace = LinkedTarget (*)(int entry);

// A fixed selector entry with its item data.
struct DataEntry {
  const char* text;
  int32_t data;
};

}  // namespace record_field

// One field of a record page: its caption (the label beside its control, or the check box's
// text; also the control's accessible name), where it lives and how it is read and written.
// Offsets count from the address the page keeps for the record and may be negative (a skill's
// id lies before its name). Captions are UTF-8.
struct RecordField {
  const char* caption = "";
  int32_t offset = 0;
  record_field::Kind kind = record_field::Kind::Number;
  uint8_t width = 4;  // stored bytes of a number or selector value: 1, 2 or 4

  // The control's accessible name where the caption alone is ambiguous on its page ("价格" of
  // the recipe row, the twelve "数  值" selectors); null = the caption.
  const char* name = nullptr;
  bool readOnly = false;   // shown only: the box never writes
  bool multiLine = false;  // Text: a multi-line box
  // Float: a whole number kept as a float (a battle bonus): typed text goes through BoxNumber
  // and is written as that number; shown to seven significant digits.
  bool wholeNumber = false;
  bool skipLoad = false;   // the load leaves this control alone (the page sets it itself)
  record_field::Sound sound = record_field::Sound::ByKind;
  uint8_t section = 0;  // which container of the page the control is placed in

  // Text.
  record_field::TextRule text{};
  // Index.
  int32_t bias = 0;
  record_field::SelectorCodec codec{};
  // Index and Flags: fixed entries (the entry index is the value); with `entriesAfterCaption`
  // each entry reads the caption followed by the entry text ("风毒" + "无"). Data: fixed entries
  // with item data. Selectors without fixed entries get theirs from the page (a catalog model).
  std::span<const char* const> entries{};
  bool entriesAfterCaption = false;
  std::span<const record_field::DataEntry> dataEntries{};
  // Data: the entries a load searches (searchLast -1 = to the last entry).
  int searchFirst = 0;
  int searchLast = -1;
  // Toggle: a byte counts as set only when it is exactly 1 (otherwise when it is not 0).
  bool setOnlyWhenOne = false;
  // Flags: the number of flag bytes.
  int count = 0;
  // Linked: the row of its selector. Index and Flags: the row of the Linked box that is set to
  // "0" (an applied text, so it writes) after each choice; -1 for none.
  int link = -1;
  record_field::LinkedPlace place = nullptr;
};

using RecordFieldTable = std::span<const RecordField>;

// One record as the game held it at one moment, read in one block: every field of a load is
// taken from this copy instead of one cross-process call per field. A record that could not
// be read gives every field its failed-read value (-1 for int16 and int32, 0 for a byte, -1.0
// for a float, empty text).
class RecordBytes {
 public:
  RecordBytes() = default;
  // Reads [address + first, address + first + size). `first` may be negative.
  static RecordBytes Read(const ProcessMemory& memory, int32_t pid, uint32_t address, int32_t first,
                          uint32_t size);
  // The same, except that when the block cannot be read whole each field is read on its own, so
  // a record readable only in part still shows the fields that can be read (the battle group's
  // combatant record). valid() is then true with an empty copy.
  static RecordBytes ReadOrFieldByField(const ProcessMemory& memory, int32_t pid, uint32_t address,
                                        int32_t first, uint32_t size);

  uint32_t address() const { return address_; }
  bool valid() const { return valid_; }

  int32_t number(int32_t offset, int width) const;
  float real(int32_t offset) const;
  // The GBK bytes from the offset up to the first zero. A text that runs to the end of the copy
  // without a zero is read on from the game, as a field read of the text would.
  std::string text(int32_t offset) const;

 private:
  bool has(int32_t offset, size_t size) const;

  const ProcessMemory* memory_ = nullptr;
  int32_t pid_ = 0;
  uint32_t address_ = 0;
  int32_t first_ = 0;
  std::string bytes_;
  bool valid_ = false;
};

// The first and one-past-last offsets a table's fields cover, for RecordBytes::Read.
struct RecordSpan {
  int32_t first = 0;
  uint32_t size = 0;
};
RecordSpan SpanOf(RecordFieldTable table);

// What a field's control shows for a record.
struct FieldShown {
  int32_t number = 0;  // Number, Linked, Data (the stored id)
  float real = 0;      // Float
  std::string text;    // Text (GBK)
  int entry = -1;      // Index, Flags: the entry to select (-1 none, kKeepEntry keep)
  bool checked = false;
};
// `linkedEntry` is the current entry of a Linked row's selector.
FieldShown ShowField(const RecordBytes& record, const RecordField& field, int linkedEntry = -1);

// Where one page's edits go: the game, and the record address the page keeps.
struct RecordTarget {
  const ProcessMemory& memory;
  int32_t pid;
  uint32_t record;
};

// The writes of one field, as its control's edit makes them.
void WriteFieldNumber(const RecordTarget& target, const RecordField& field, int32_t value);
void WriteFieldFloat(const RecordTarget& target, const RecordField& field, float value);
// Returns the GBK text written (cut and trimmed), which a renamed list row shows.
std::string WriteFieldText(const RecordTarget& target, const RecordField& field,
                           std::string_view gbk);
// A selector's choice: `entry` its index, `data` its item data (Data only).
void WriteFieldEntry(const RecordTarget& target, const RecordField& field, int entry,
                     int32_t data = 0);
struct ToggleResult {
  bool wasSet = false;
  bool nowSet = false;
};
ToggleResult ToggleField(const RecordTarget& target, const RecordField& field);
void WriteLinkedNumber(const RecordTarget& target, const RecordField& field, int linkedEntry,
                       int32_t value);

// The text a Text field writes for a box's GBK text: cut, then trimmed.
std::string CutFieldText(const record_field::TextRule& rule, std::string_view gbk);

// The text field at `offset` of each of `count` records of `stride` bytes from `table` (the
// names of a whole table for its list), read in one block. A text that runs past the block is
// read on from the game; an unreadable table gives `count` empty texts, as that many failed
// text reads would.
std::vector<std::string> ReadTableTexts(const ProcessMemory& memory, int32_t pid, uint32_t table,
                                        int count, uint32_t stride, int32_t offset);
