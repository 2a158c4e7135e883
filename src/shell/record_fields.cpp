/*
 * Moves record fields between the game's memory and plain values, guided by the rows of a field
 * table. SpanOf works out which stretch a table needs, RecordBytes copies it in one read, and
 * ShowField decodes fields from that copy. The write functions go straight to the process and
 * leave an existing copy as it was, so a new read is needed to see their effect. ShowField and
 * WriteFieldEntry are counterparts: a change to how one maps entries to stored values has to be
 * made in the other.
 */
#include "shell/record_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "link/process_memory.h"
#include "shell/gbk_text.h"

using record_field::Kind;
using record_field::LinkedTarget;

namespace {

// The bytes a field's stored value covers, for the span a load reads.
uint32_t StoredSize(const RecordField& field) {
  switch (field.kind) {
    case Kind::Float:
      return 4;
    // For example, maxBytes 16 with a byte after the terminator needs 18 bytes, but a clearBytes
    // of 20 raises that to 20.
    case Kind::Text:
      // A text is read up to its zero; the copy covers what an edit may write.
      return static_cast<uint32_t>(std::max(
          field.text.maxBytes + (field.text.afterTerminator >= 0 ? 2 : 1), field.text.clearBytes));
    case Kind::Toggle:
      return 1;
    case Kind::Flags:
      return static_cast<uint32_t>(std::max(field.count, 1));
    case Kind::Linked:
      return 0;  // lives in the places of its selector's entries, covered by the page's span
    default:
      return field.width;
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

RecordBytes RecordBytes::Read(const ProcessMemory& memory, int32_t pid, uint32_t address,
                              int32_t first, uint32_t size) {
  RecordBytes record;
  // The record keeps a pointer to the memory object for later single reads, so that object has to
  // outlive it.
  record.memory_ = &memory;
  record.pid_ = pid;
  record.address_ = address;
  record.first_ = first;
  std::string bytes(size, '\0');
  // A negative first works because unsigned addition wraps: address 0x1000 with first -4 reads
  // from 0xFFC. On failure the record stays invalid, and its getters return failure values without
  // trying the process again.
  if (memory.ReadBlock(pid, address + static_cast<uint32_t>(first), bytes.data(), size)) {
    record.bytes_ = std::move(bytes);
    record.valid_ = true;
  }
  return record;
}

RecordBytes RecordBytes::ReadOrFieldByField(const ProcessMemory& memory, int32_t pid,
                                            uint32_t address, int32_t first, uint32_t size) {
  RecordBytes record = Read(memory, pid, address, first, size);
  record.valid_ = true;  // a failed block leaves the copy empty: every field is read on its own
  return record;
}

bool RecordBytes::has(int32_t offset, size_t size) const {
  // 64-bit arithmetic keeps the difference from overflowing. With first_ 0x10 and 0x20 bytes
  // copied, offset 0x2E has local 0x1E: two bytes fit, four do not.
  const int64_t local = int64_t{offset} - first_;
  return valid_ && local >= 0 && static_cast<uint64_t>(local) + size <= bytes_.size();
}

int32_t RecordBytes::number(int32_t offset, int width) const {
  // A failed byte reads as 0 and a failed wider number as -1; the latter cannot be told from a
  // stored -1.
  const int32_t failed = width == 1 ? 0 : -1;
  if (!has(offset, static_cast<size_t>(width))) {
    // A field outside the copy (a page reading beyond its table's span) is read on its own.
    if (!memory_ || valid_ == false) return failed;
    const uint32_t at = address_ + static_cast<uint32_t>(offset);
    if (width == 1) return memory_->ReadByte(pid_, at);
    if (width == 2) return memory_->ReadInt16(pid_, at);
    return memory_->ReadInt32(pid_, at);
  }
  const char* at = bytes_.data() + (offset - first_);
  // Bytes are unsigned and wider numbers signed: 0xFF gives 255, but 0xFFFF in two bytes gives -1.
  if (width == 1) return static_cast<uint8_t>(*at);
  if (width == 2) {
    int16_t value;
    // Fields can lie at odd offsets, so the bytes are copied out instead of being read through a
    // cast pointer.
    std::memcpy(&value, at, 2);
    return value;
  }
  int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

float RecordBytes::real(int32_t offset) const {
  if (!has(offset, 4)) {
    // -1 is the failure value here too. A valid record with the field outside its copy reads it
    // from the process.
    if (!memory_ || !valid_) return -1.0f;
    return memory_->ReadFloat(pid_, address_ + static_cast<uint32_t>(offset));
  }
  float value;
  std::memcpy(&value, bytes_.data() + (offset - first_), 4);
  return value;
}

std::string RecordBytes::text(int32_t offset) const {
  if (!valid_ || !memory_) return {};
  if (!has(offset, 1))
    return memory_->ReadRegionText(pid_, address_ + static_cast<uint32_t>(offset));
  const std::string_view rest =
      std::string_view(bytes_).substr(static_cast<size_t>(offset - first_));
  // The result comes from the copy when its terminator is there too. Otherwise the whole text is
  // read again from its start, so no half text is returned.
  const size_t zero = rest.find('\0');
  if (zero != std::string_view::npos) return std::string(rest.substr(0, zero));
  // No terminator inside the copy: the game's text goes on past it.
  return memory_->ReadRegionText(pid_, address_ + static_cast<uint32_t>(offset));
}

RecordSpan SpanOf(RecordFieldTable table) {
  int64_t first = 0;
  int64_t end = 0;
  bool any = false;
  for (const RecordField& field : table) {
    const uint32_t size = StoredSize(field);
    // Fields without a size of their own must not stretch the span. An empty table, or one of
    // Linked rows alone, gives offset 0 and size 0.
    if (size == 0) continue;
    if (!any || field.offset < first) first = field.offset;
    // The end is exclusive: four bytes at 0x10 and two at 0x30 give first 0x10, end 0x32 and size
    // 0x22.
    if (!any || field.offset + int64_t{size} > end) end = field.offset + int64_t{size};
    any = true;
  }
  return {static_cast<int32_t>(first), static_cast<uint32_t>(end - first)};
}

FieldShown ShowField(const RecordBytes& record, const RecordField& field, int linkedEntry) {
  // Only the members that belong to the field's kind are filled. For Data that is the stored
  // number, since finding its entry takes the selector's list.
  FieldShown shown;
  switch (field.kind) {
    case Kind::Number:
    case Kind::Data:
      shown.number = record.number(field.offset, field.width);
      break;
    case Kind::Float:
      shown.real = record.real(field.offset);
      break;
    case Kind::Text:
      shown.text = record.text(field.offset);
      break;
    case Kind::Index: {
      const int32_t stored = record.number(field.offset, field.width);
      // A codec takes the place of the bias, and its result is passed on unchecked so that
      // kKeepEntry reaches the caller.
      if (field.codec.toEntry) {
        shown.entry = field.codec.toEntry(stored, record);
      } else {
        // With bias 1 a stored 5 is entry 4, and a stored 0 falls below the first entry and gives
        // -1. The 64-bit subtraction cannot overflow.
        const int64_t entry = int64_t{stored} - field.bias;
        shown.entry = entry >= 0 && entry <= INT32_MAX ? static_cast<int>(entry) : -1;
      }
      shown.number = stored;
      break;
    }
    case Kind::Toggle: {
      const int32_t byte = record.number(field.offset, 1);
      // The two rules differ for bytes above 1: a 2 shows as checked unless the field is set only
      // when one.
      shown.checked = field.setOnlyWhenOne ? byte == 1 : byte != 0;
      break;
    }
    case Kind::Flags:
      // The first byte that is exactly 1 wins: bytes 0, 1, 1 give entry 1. When none is, the entry
      // stays at count, the one that WriteFieldEntry takes as clearing all flags.
      shown.entry = field.count;
      for (int k = 0; k < field.count; ++k) {
        if (record.number(field.offset + k, 1) == 1) {
          shown.entry = k;
          break;
        }
      }
      break;
    case Kind::Linked: {
      // A selector entry that has no number of its own shows 0, and nothing is read for it.
      const LinkedTarget target = field.place ? field.place(linkedEntry) : LinkedTarget{};
      shown.number = target.action == LinkedTarget::Action::Number
                         ? record.number(target.offset, target.width)
                         : 0;
      break;
    }
  }
  return shown;
}

namespace {

void WriteWidth(const RecordTarget& target, int32_t offset, int width, int32_t value) {
  const uint32_t at = target.record + static_cast<uint32_t>(offset);
  // Widths are treated as in RecordBytes::number: one, two, and anything else as four bytes.
  if (width == 1) {
    target.memory.WriteByte(target.pid, at, value);
  } else if (width == 2) {
    target.memory.WriteInt16(target.pid, at, value);
  } else {
    target.memory.WriteInt32(target.pid, at, value);
  }
}

}  // namespace

void WriteFieldNumber(const RecordTarget& target, const RecordField& field, int32_t value) {
  if (field.readOnly) return;
  WriteWidth(target, field.offset, field.width, value);
}

void WriteFieldFloat(const RecordTarget& target, const RecordField& field, float value) {
  if (field.readOnly) return;
  target.memory.WriteFloat(target.pid, target.record + static_cast<uint32_t>(field.offset), value);
}

std::string CutFieldText(const record_field::TextRule& rule, std::string_view gbk) {
  // The cut comes before the trimming, so leading blanks use up part of the limit: with maxBytes
  // 4, "  ABCD" is cut to "  AB" and trimmed to "AB". A negative limit counts as 0.
  std::string_view text = GbkCut(gbk, static_cast<size_t>(std::max(rule.maxBytes, 0)));
  if (rule.trim) {
    // A blank is one byte and never the second byte of a GBK character (those are 0x40-0xFE),
    // so trimming cannot split a character.
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  }
  return std::string(text);
}

std::string WriteFieldText(const RecordTarget& target, const RecordField& field,
                           std::string_view gbk) {
  if (field.readOnly) return {};
  const uint32_t at = target.record + static_cast<uint32_t>(field.offset);
  // Clearing first removes the tail of a longer old text. It has to come before the text is
  // written, or it would wipe the new one.
  if (field.text.clearBytes > 0) {
    target.memory.WriteBytes(target.pid, at,
                             std::string(static_cast<size_t>(field.text.clearBytes), '\0'));
  }
  std::string text = CutFieldText(field.text, gbk);
  target.memory.WriteText(target.pid, at, text);
  if (field.text.afterTerminator >= 0) {
    // The extra byte goes one past the terminator: for "AB" the letters are at 0 and 1, the
    // terminator's place is 2 and this byte is at 3. StoredSize counts it in the span.
    target.memory.WriteByte(target.pid, at + static_cast<uint32_t>(text.size()) + 1,
                            field.text.afterTerminator);
  }
  return text;
}

void WriteFieldEntry(const RecordTarget& target, const RecordField& field, int entry,
                     int32_t data) {
  // A negative entry means that nothing is chosen, so nothing is written.
  if (field.readOnly || entry < 0) return;
  switch (field.kind) {
    case Kind::Index: {
      // The reverse of ShowField: with bias 1, entry 4 is stored as 5.
      const int32_t stored =
          field.codec.toStored ? field.codec.toStored(entry) : entry + field.bias;
      WriteWidth(target, field.offset, field.width, stored);
      break;
    }
    case Kind::Data:
      WriteWidth(target, field.offset, field.width, data);
      break;
    case Kind::Flags: {
      const uint32_t at = target.record + static_cast<uint32_t>(field.offset);
      // An entry below count sets its own byte and touches no other; a higher one zeroes them all.
      // With count 3, entry 1 writes byte 1 and entry 3 clears bytes 0 to 2.
      if (entry < field.count) {
        target.memory.WriteByte(target.pid, at + static_cast<uint32_t>(entry), 1);
      } else {
        target.memory.WriteBytes(target.pid, at,
                                 std::string(static_cast<size_t>(field.count), '\0'));
      }
      break;
    }
    default:
      break;
  }
}

ToggleResult ToggleField(const RecordTarget& target, const RecordField& field) {
  const uint32_t at = target.record + static_cast<uint32_t>(field.offset);
  // The byte is read from the process and not from a loaded copy, which may be out of date by the
  // time of the click.
  const uint8_t byte = target.memory.ReadByte(target.pid, at);
  ToggleResult result;
  result.wasSet = byte != 0;
  result.nowSet = byte == 0;
  if (!field.readOnly) target.memory.WriteByte(target.pid, at, result.nowSet ? 1 : 0);
  return result;
}

void WriteLinkedNumber(const RecordTarget& target, const RecordField& field, int linkedEntry,
                       int32_t value) {
  if (field.readOnly || !field.place) return;
  // The place is looked up by the selector's entry for each write, as ShowField does for each
  // load, so both use the same address while the entry stays the same.
  const LinkedTarget place = field.place(linkedEntry);
  switch (place.action) {
    case LinkedTarget::Action::None:
      break;
    case LinkedTarget::Action::Number:
      WriteWidth(target, place.offset, place.width, value);
      break;
    // The number typed is ignored for such an entry; its place is set to 0 whatever the box holds.
    case LinkedTarget::Action::WriteZero:
      WriteWidth(target, place.offset, place.width, 0);
      break;
  }
}

std::vector<std::string> ReadTableTexts(const ProcessMemory& memory, int32_t pid, uint32_t table,
                                        int count, uint32_t stride, int32_t offset) {
  // The result has count texts even when the read below fails; they are then all empty. A negative
  // count gives an empty list.
  std::vector<std::string> texts(static_cast<size_t>(std::max(count, 0)));
  if (texts.empty()) return texts;
  // One read fetches the whole table, which saves a call into the process for each text.
  std::string block(texts.size() * stride, '\0');
  if (!memory.ReadBlock(pid, table, block.data(), block.size())) return texts;
  const std::string_view bytes(block);
  for (size_t k = 0; k < texts.size(); ++k) {
    // With stride 16 and offset 4, the text of entry 2 starts at byte 36.
    const size_t start = k * stride + static_cast<size_t>(offset);
    // The search runs to the end of the block, not of the entry, so a text that fills its entry
    // goes on into the next one until a zero comes. If the block holds no further zero, that text
    // is read from the process by itself.
    const size_t zero = start < bytes.size() ? bytes.find('\0', start) : std::string_view::npos;
    texts[k] = zero != std::string_view::npos
                   ? std::string(bytes.substr(start, zero - start))
                   : memory.ReadRegionText(pid, table + static_cast<uint32_t>(start));
  }
  return texts;
}
