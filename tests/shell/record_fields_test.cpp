/*
 * Tests the functions that move single fields between a record and the program. RecordBytes copies
 * a stretch of the record in one read and ShowField decodes a field from that copy, while the
 * Write functions and ToggleField go straight to memory through a RecordTarget. Offsets count from
 * the record's address and can be negative, so a copy is described by its first offset and its
 * size. A failed read is reported through fixed fallback values. Many write tests first lay down
 * filler bytes, so that a write beyond its field would show.
 */
#include "shell/record_fields.h"

#include <gtest/gtest.h>

#include "fake_game_memory.h"
#include "link/process_memory.h"

namespace {

namespace rf = record_field;
using rf::Kind;

constexpr int32_t kPid = 4242;
constexpr uint32_t kRecord = 0x9D0000;
constexpr uint32_t kMapped = 0x1000;

// A record with fields either side of its address (a skill's id lies before its name).
class RecordFieldsTest : public testing::Test {
 protected:
  // The mapping runs from 0x100 below the record to 0xF00 above it, so fields at negative offsets
  // can be read and offset 0xF00 is the first that cannot.
  void SetUp() override { fake.Map(kRecord - 0x100, kMapped); }

  RecordTarget Target() { return {memory, kPid, kRecord}; }
  RecordBytes Read(int32_t first, uint32_t size) {
    return RecordBytes::Read(memory, kPid, kRecord, first, size);
  }

  FakeGameMemory fake;
  ProcessMemory memory{fake};
};

TEST_F(RecordFieldsTest, NumbersAreReadInTheirWidthAndSign) {
  fake.Poke32(kRecord - 0x1C, -12345);
  fake.PokeBytes(kRecord + 0x10, std::string("\xFE\xFF", 2));  // int16 -2
  fake.Poke8(kRecord + 0x12, 0xFE);                            // byte 254, unsigned
  fake.PokeFloat(kRecord + 0x14, 2.5f);
  // The copy covers offsets -0x1C to 0x23, which takes in the id below the record's address and
  // the float at 0x14.
  const RecordBytes record = Read(-0x1C, 0x40);
  ASSERT_TRUE(record.valid());
  EXPECT_EQ(ShowField(record, {.offset = -0x1C, .kind = Kind::Number}).number, -12345);
  // Two-byte numbers are signed, so FE FF is -2; the one-byte number on the next line is unsigned,
  // so FE is 254.
  EXPECT_EQ(ShowField(record, {.offset = 0x10, .kind = Kind::Number, .width = 2}).number, -2);
  EXPECT_EQ(ShowField(record, {.offset = 0x12, .kind = Kind::Number, .width = 1}).number, 254);
  EXPECT_EQ(ShowField(record, {.offset = 0x14, .kind = Kind::Float}).real, 2.5f);
}

TEST_F(RecordFieldsTest, AWholeRecordIsOneReadAndAFailedOneGivesTheFallbacks) {
  const int readsBefore = fake.reads();
  const RecordBytes record = Read(0, 0x320);
  EXPECT_EQ(fake.reads(), readsBefore + 1);
  // The last of these fields ends at offset 400, well inside the 800 bytes copied, so none of them
  // may cause another read.
  for (int i = 0; i < 100; ++i) ShowField(record, {.offset = 4 * i, .kind = Kind::Number});
  EXPECT_EQ(fake.reads(), readsBefore + 1);

  // Past the mapping, and with no game: -1, 0 for bytes, -1.0 and empty text.
  for (const RecordBytes& failed : {RecordBytes::Read(memory, kPid, kRecord, 0, kMapped),
                                    RecordBytes::Read(memory, 0, kRecord, 0, 8), RecordBytes()}) {
    // The three failures are a block that runs 0x100 bytes past the mapping, a process id of 0,
    // and a RecordBytes that was never read into.
    EXPECT_FALSE(failed.valid());
    EXPECT_EQ(ShowField(failed, {.offset = 0, .kind = Kind::Number}).number, -1);
    EXPECT_EQ(ShowField(failed, {.offset = 0, .kind = Kind::Number, .width = 2}).number, -1);
    EXPECT_EQ(ShowField(failed, {.offset = 0, .kind = Kind::Number, .width = 1}).number, 0);
    EXPECT_EQ(ShowField(failed, {.offset = 0, .kind = Kind::Float}).real, -1.0f);
    EXPECT_EQ(ShowField(failed, {.offset = 0, .kind = Kind::Text}).text, "");
  }
}

// A record read field by field when its block fails: what single reads give, field by field.
TEST_F(RecordFieldsTest, AFieldByFieldRecordReadsTheFieldsOfAFailedBlockOneByOne) {
  fake.Poke32(kRecord + 0x10, 77);
  fake.PokeFloat(kRecord + 0x14, 2.5f);
  int readsBefore = fake.reads();
  const RecordBytes whole = RecordBytes::ReadOrFieldByField(memory, kPid, kRecord, 0, 0x20);
  // With kind and width left at their defaults, the field is read as a four-byte number.
  EXPECT_EQ(ShowField(whole, {.offset = 0x10}).number, 77);
  EXPECT_EQ(fake.reads(), readsBefore + 1) << "a block read whole is the only read";

  // Past the mapping's end at kRecord + 0xF00: the block fails, the fields inside still read.
  const RecordBytes parts = RecordBytes::ReadOrFieldByField(memory, kPid, kRecord, 0, kMapped);
  // Counted again after the failed block read, so that the two reads expected below are those made
  // by ShowField, one per field.
  readsBefore = fake.reads();
  EXPECT_EQ(ShowField(parts, {.offset = 0x10}).number, 77);
  EXPECT_EQ(ShowField(parts, {.offset = 0x14, .kind = Kind::Float}).real, 2.5f);
  EXPECT_EQ(fake.reads(), readsBefore + 2);
  // Offset 0xF00 is the first unmapped byte. The single read fails as well and gives the same
  // fallbacks as a failed block; a toggle counts as not set.
  EXPECT_EQ(ShowField(parts, {.offset = 0xF00, .width = 2}).number, -1);
  EXPECT_EQ(ShowField(parts, {.offset = 0xF00, .kind = Kind::Float}).real, -1.0f);
  EXPECT_EQ(ShowField(parts, {.offset = 0xF00, .kind = Kind::Toggle}).checked, false);
}

TEST_F(RecordFieldsTest, TextsEndAtTheirZeroOrAreReadOnPastTheCopy) {
  // The letters after the zero would turn up in the result if the text were not ended there.
  fake.PokeBytes(kRecord + 4, std::string("\xCC\xFA\xBD\xA3\0rest", 9));  // 铁剑
  // The text runs from 0x30 to 0x57 and the copy ends at 0x3F, so 16 characters come from the copy
  // and the other 24 have to be read from memory.
  fake.PokeBytes(kRecord + 0x30, std::string(40, 'x'));                   // runs past the copy
  const RecordBytes record = Read(0, 0x40);
  EXPECT_EQ(ShowField(record, {.offset = 4, .kind = Kind::Text}).text, "\xCC\xFA\xBD\xA3");
  EXPECT_EQ(ShowField(record, {.offset = 0x30, .kind = Kind::Text}).text, std::string(40, 'x'));
}

TEST_F(RecordFieldsTest, SpanCoversEveryStoredField) {
  constexpr RecordField kTable[] = {
      {.offset = -0x1C, .kind = Kind::Number},
      {.offset = 0x20, .kind = Kind::Text, .text = {.maxBytes = 108, .afterTerminator = 0xA0}},
      {.offset = 0x2D6, .kind = Kind::Number, .width = 1},
  };
  const RecordSpan span = SpanOf(kTable);
  EXPECT_EQ(span.first, -0x1C);
  // The last field is one byte at 0x2D6, so the span ends at 0x2D7; the 0x1C bytes below the
  // record's address are added to that.
  EXPECT_EQ(span.size, 0x2D7u + 0x1C);
}

TEST_F(RecordFieldsTest, NumbersAreWrittenInTheirWidthOnly) {
  fake.PokeBytes(kRecord + 0x10, std::string(8, '\x77'));
  WriteFieldNumber(Target(), {.offset = 0x10, .kind = Kind::Number, .width = 1}, 0x1234);
  WriteFieldNumber(Target(), {.offset = 0x12, .kind = Kind::Number, .width = 2}, 70000);
  WriteFieldNumber(Target(), {.offset = 0x20, .kind = Kind::Number}, 70000);
  // From 0x1234 only the low byte 34 is stored. 70000 is 0x11170 and leaves 70 11 in two bytes.
  // The 77 between them and the one after them are filler that must stay.
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x10, 5), std::string("\x34\x77\x70\x11\x77", 5));
  EXPECT_EQ(fake.Peek32(kRecord + 0x20), 70000);
  // A shown-only field never writes.
  fake.ClearWrites();
  WriteFieldNumber(Target(), {.offset = 0x20, .kind = Kind::Number, .readOnly = true}, 1);
  EXPECT_TRUE(fake.writes().empty());
}

TEST_F(RecordFieldsTest, TextIsCutOnACharacterBoundaryTrimmedAndTerminated) {
  struct Case {
    std::string typed;
    rf::TextRule rule;
    std::string written;  // the bytes from the field's start, terminator and after-byte included
  };
  const std::string han15(30, '\xB0');                                 // 15 two-byte characters
  // One single-byte character and 15 pairs. A limit of 30 falls inside the last pair, so 14 pairs
  // remain and 29 bytes are written.
  const std::string odd = std::string("a") + std::string(30, '\xB0');  // 31 bytes, odd start
  const Case cases[] = {
      {"abcdefghij",
       {.maxBytes = 30, .afterTerminator = 0xA0},
       std::string("abcdefghij\0\xA0", 12)},
      {han15 + "\xB0\xB0",
       {.maxBytes = 30, .afterTerminator = 0xA0},
       han15 + std::string("\0\xA0", 2)},
      // The cut would split the 16th character: it stops before it.
      {odd,
       {.maxBytes = 30, .afterTerminator = 0xA0},
       "a" + std::string(28, '\xB0') + std::string("\0\xA0", 2)},
      {"  ab  ", {.maxBytes = 10, .afterTerminator = 0}, std::string("ab\0\0", 4)},
      {"  ab  ", {.maxBytes = 10, .trim = false}, std::string("  ab  \0", 7)},
  };
  for (const Case& c : cases) {
    // Laid down afresh for every case, so that bytes left by a longer text cannot pass for the
    // result of a shorter one.
    fake.PokeBytes(kRecord, std::string(40, '\x55'));
    const RecordField field{.offset = 0, .kind = Kind::Text, .text = c.rule};
    WriteFieldText(Target(), field, c.typed);
    EXPECT_EQ(fake.PeekBytes(kRecord, c.written.size()), c.written) << c.typed;
    // The first byte after the expected ones must still be filler. In the last case no after-byte
    // is asked for, so this is the byte right behind the terminator.
    EXPECT_EQ(fake.Peek8(kRecord + static_cast<uint32_t>(c.written.size())), 0x55) << c.typed;
  }
}

TEST_F(RecordFieldsTest, TextClearsItsStretchFirstWhenAsked) {
  fake.PokeBytes(kRecord, std::string(32, '\x55'));
  // The 24 bytes have to be zeroed before the text goes in, since the other order would wipe the
  // text out.
  const RecordField field{
      .offset = 0,
      .kind = Kind::Text,
      .text = {.maxBytes = 28, .trim = false, .afterTerminator = 0xA0, .clearBytes = 24}};
  EXPECT_EQ(WriteFieldText(Target(), field, "ab"), "ab");
  // Two letters, the terminator, the after-byte and 20 zeros make up the 24 cleared bytes; the
  // eight behind them keep their filler.
  EXPECT_EQ(fake.PeekBytes(kRecord, 32),
            std::string("ab\0\xA0", 4) + std::string(20, '\0') + std::string(8, '\x55'));
}

// Entry 2 sets the second byte of a two-byte pair, as 256 is stored low byte first as 00 01.
int32_t FlagPairStored(int entry) {
  return entry == 2 ? 256 : entry;
}
// Undoes the mapping: 0 and 1 stay as they are, and 256 - 254 is 2.
int FlagPairEntry(int32_t stored, const RecordBytes&) {
  return stored < 201 ? stored : stored - 254;
}

TEST_F(RecordFieldsTest, SelectorsMapEntriesToStoredValuesBothWays) {
  // The bias is added when writing and taken off when reading: entry 10 is stored as 11 and comes
  // back as 10.
  const RecordField type{.offset = 0x264, .kind = Kind::Index, .width = 1, .bias = 1};
  const RecordField pair{.offset = 0x2A1,
                         .kind = Kind::Index,
                         .width = 2,
                         .codec = {.toStored = FlagPairStored, .toEntry = FlagPairEntry}};
  const RecordField special{.offset = 0x274, .kind = Kind::Data, .width = 1};

  WriteFieldEntry(Target(), type, 10);
  WriteFieldEntry(Target(), pair, 2);
  // A data field stores the id given last, 23, and not the entry number 1. Reading it back gives
  // the id in number, and finding the entry that belongs to it is left to the caller.
  WriteFieldEntry(Target(), special, 1, 23);
  EXPECT_EQ(fake.Peek8(kRecord + 0x264), 11);
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x2A1, 2), std::string("\0\x01", 2));
  EXPECT_EQ(fake.Peek8(kRecord + 0x274), 23);

  const RecordBytes record = Read(0, 0x300);
  EXPECT_EQ(ShowField(record, type).entry, 10);
  EXPECT_EQ(ShowField(record, pair).entry, 2);
  EXPECT_EQ(ShowField(record, special).number, 23);
  // A stored 0 with bias 1 names no entry.
  fake.Poke8(kRecord + 0x264, 0);
  EXPECT_EQ(ShowField(Read(0, 0x300), type).entry, -1);
  // No choice (-1) writes nothing.
  fake.ClearWrites();
  WriteFieldEntry(Target(), type, -1);
  EXPECT_TRUE(fake.writes().empty());
}

TEST_F(RecordFieldsTest, FlagsSetOneAndNoneClearsAll) {
  const RecordField poison{.offset = 0x29C, .kind = Kind::Flags, .width = 1, .count = 5};
  // The 2 in the third byte is neither 0 nor 1. It does not count as a set flag, so the field
  // shows entry 5, its count, which means none.
  fake.PokeBytes(kRecord + 0x29C, std::string("\0\0\x02\0\0", 5));
  EXPECT_EQ(ShowField(Read(0, 0x300), poison).entry, 5) << "only exactly 1 counts as set";
  WriteFieldEntry(Target(), poison, 3);
  WriteFieldEntry(Target(), poison, 1);
  // Setting a flag writes a 1 to its own byte and leaves the others alone, so both flags stay set
  // and the 2 is still there.
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x29C, 5), std::string("\0\x01\x02\x01\0", 5));
  // With flags 1 and 3 both set, the lowest one is shown.
  EXPECT_EQ(ShowField(Read(0, 0x300), poison).entry, 1);
  // Entry 5 equals the count and zeroes the five bytes, the odd 2 among them.
  WriteFieldEntry(Target(), poison, 5);
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x29C, 6), std::string(5, '\0') + std::string(1, '\0'));
}

TEST_F(RecordFieldsTest, ToggleInvertsTheByteAsItReadsNow) {
  const RecordField member{.offset = 0x220, .kind = Kind::Toggle, .width = 1};
  fake.Poke8(kRecord + 0x220, 5);
  // The old state is taken from memory at this moment and not from an earlier copy: 5 counts as
  // set and becomes 0, and the next call turns that 0 into 1.
  ToggleResult result = ToggleField(Target(), member);
  EXPECT_TRUE(result.wasSet);
  EXPECT_FALSE(result.nowSet);
  EXPECT_EQ(fake.Peek8(kRecord + 0x220), 0);
  result = ToggleField(Target(), member);
  EXPECT_FALSE(result.wasSet);
  EXPECT_TRUE(result.nowSet);
  EXPECT_EQ(fake.Peek8(kRecord + 0x220), 1);

  fake.Poke8(kRecord + 0x220, 2);
  EXPECT_TRUE(ShowField(Read(0, 0x300), member).checked);
  // A copy of the field with one rule changed: the byte 2 ticks the box under the default rule,
  // but not when only exactly 1 counts.
  RecordField onlyOne = member;
  onlyOne.setOnlyWhenOne = true;
  EXPECT_FALSE(ShowField(Read(0, 0x300), onlyOne).checked);
}

// Entries 1 and 2 point to two neighbouring two-byte numbers; any other entry asks for zero over
// the four bytes that hold both.
rf::LinkedTarget RaiseLowerPlace(int entry) {
  using A = rf::LinkedTarget::Action;
  if (entry == 1) return {A::Number, 0x2C6, 2};
  if (entry == 2) return {A::Number, 0x2C8, 2};
  return {A::WriteZero, 0x2C6, 4};
}

TEST_F(RecordFieldsTest, LinkedNumbersFollowTheirSelectorsEntry) {
  // The field has no offset of its own. Here the tests pass the selector's entry as an argument,
  // and place turns it into an address.
  const RecordField probability{.kind = Kind::Linked, .link = 0, .place = RaiseLowerPlace};
  fake.PokeBytes(kRecord + 0x2C6, std::string("\x10\0\x20\0", 4));
  const RecordBytes record = Read(0, 0x300);
  EXPECT_EQ(ShowField(record, probability, 1).number, 16);
  EXPECT_EQ(ShowField(record, probability, 2).number, 32);
  // Entry 0 points to no number, so 0 is shown although memory holds 16 and 32.
  EXPECT_EQ(ShowField(record, probability, 0).number, 0);

  WriteLinkedNumber(Target(), probability, 2, 77);
  EXPECT_EQ(fake.PeekBytes(kRecord + 0x2C6, 4), std::string("\x10\0\x4D\0", 4));
  // The value 77 is ignored for this entry, and both numbers become zero.
  WriteLinkedNumber(Target(), probability, 0, 77);
  EXPECT_EQ(fake.Peek32(kRecord + 0x2C6), 0);
}

}  // namespace

namespace {

TEST_F(RecordFieldsTest, TableTextsComeFromOneReadAndALastTextRunsOnPastIt) {
  constexpr uint32_t kStride = 0x40;
  fake.PokeBytes(kRecord + 4, std::string("one\0", 4));
  fake.PokeBytes(kRecord + kStride + 4, std::string("two\0", 4));
  // The third record's text fills the rest of the block and ends after it.
  fake.PokeBytes(kRecord + 2 * kStride + 4, std::string(kStride - 4 + 3, 'x') + '\0');
  const int readsBefore = fake.reads();
  const auto texts = ReadTableTexts(memory, kPid, kRecord, 3, kStride, 4);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "one");
  EXPECT_EQ(texts[1], "two");
  EXPECT_EQ(texts[2], std::string(kStride - 4 + 3, 'x'));
  EXPECT_GE(fake.reads(), readsBefore + 2) << "the block, then the text read on";

  // Without a game the list still has one empty text per record, so its indexes keep matching the
  // record numbers; a count of 0 gives an empty list.
  const auto none = ReadTableTexts(memory, 0, kRecord, 3, kStride, 4);
  EXPECT_EQ(none, (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(ReadTableTexts(memory, kPid, kRecord, 0, kStride, 4).empty());
}

}  // namespace
