/*
 * Runs a journal writer on real files in temporary folders and checks the modes it leaves, the
 * paths it refuses, the order in which queued changes land and what follows a failed write.
 * Changes may still be on their way after a call, so a test drains or closes the writer before it
 * reads appended bytes back. Two guard classes change process-wide settings and restore them on
 * destruction. The last two tests do without a writer: one parses journal bytes built in memory,
 * the other combines start ticks with a boot id.
 */
#include "link/journal_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "link/journal_file.h"
#include "link/os/linux/linux_memory.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info{};
  // lstat reports on a link itself, not on its target. The mask drops the file type and keeps the
  // permission, set-id and sticky bits.
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The descriptor flags of the one descriptor of this process open on `path`.
std::optional<int> DescriptorFlagsOf(const fs::path& path) {
  std::error_code error;
  // Each entry is named after a descriptor number and links to the open file. The match is exact,
  // so `path` must itself be free of symbolic links.
  for (const auto& link : fs::directory_iterator("/proc/self/fd", error)) {
    if (fs::read_symlink(link.path(), error) != path) continue;
    return fcntl(std::stoi(link.path().filename().string()), F_GETFD);
  }
  return std::nullopt;
}

class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : old_(umask(mask)) {}
  ~UmaskFor() { umask(old_); }

 private:
  mode_t old_;
};

using Result = JournalWriter::OpenResult;

TEST(JournalWriterTest, TheFolderAndFileArePrivateWhateverTheUmaskAndWhatWasThere) {
  struct Case {
    const char* name;
    bool existing;  // folder and file there before, made for everyone to read
  };
  for (const Case c : {Case{"fresh", false}, Case{"made by an older build", true}}) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    // With an empty umask nothing is taken off the modes the writer asks for, so the private modes
    // checked below must come from the writer itself.
    const UmaskFor noMask(0);
    const fs::path folder = temp.path() / "state" / "vantaru-editor";
    const fs::path file = folder / "game-1-2.journal";
    if (c.existing) {
      fs::create_directories(folder);
      chmod(folder.c_str(), 0755);
      WriteFile(file, "HEAD");
      chmod(file.c_str(), 0644);
    }
    ASSERT_TRUE(JournalWriter::MakePrivateFolder(folder.string() + "/"));
    JournalWriter writer;
    ASSERT_EQ(writer.Open(file.string(), "HEAD"), Result::Opened);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadFile(file), "HEAD");
  }
}

TEST(JournalWriterTest, TheFileIsNotHandedToStartedPrograms) {
  TempFolder temp;
  const fs::path file = temp.path() / "game.journal";
  JournalWriter writer;
  ASSERT_EQ(writer.Open(file.string(), "HEAD"), Result::Opened);
  const std::optional<int> flags = DescriptorFlagsOf(file);
  ASSERT_TRUE(flags.has_value()) << "the writer holds its file open";
  EXPECT_NE(*flags & FD_CLOEXEC, 0);
  writer.Close();
  EXPECT_FALSE(DescriptorFlagsOf(file).has_value());
}

TEST(JournalWriterTest, WhatIsPlantedAtThePathIsNeitherFollowedNorWritten) {
  struct Case {
    const char* name;
    bool symbolic;     // a symbolic link, else a second name of the same file
    bool targetThere;  // the link's target exists
  };
  for (const Case c : {Case{"link to a file", true, true}, Case{"dangling link", true, false},
                       Case{"hard link", false, true}}) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path target = temp.path() / "precious";
    const fs::path file = temp.path() / "game.journal";
    if (c.targetThere) WriteFile(target, "the user's own data");
    if (c.symbolic) {
      fs::create_symlink(target, file);
    } else {
      // A hard link looks like a regular file to open and lstat, so a check for symbolic links
      // cannot catch it; its link count of 2 tells it apart.
      fs::create_hard_link(target, file);
    }
    JournalWriter writer;
    EXPECT_EQ(writer.Open(file.string(), "HEAD"), Result::Failed);
    EXPECT_FALSE(writer.isOpen());
    std::string bytes = "record";
    writer.Append(bytes);
    writer.Truncate(0);
    writer.Drain();
    if (c.targetThere) {
      EXPECT_EQ(ReadFile(target), "the user's own data");
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

TEST(JournalWriterTest, AFolderThatIsALinkOrAnotherUsersIsRefused) {
  TempFolder temp;
  const fs::path real = temp.path() / "real";
  fs::create_directories(real);
  chmod(real.c_str(), 0755);
  const fs::path link = temp.path() / "link";
  fs::create_directory_symlink(real, link);
  EXPECT_FALSE(JournalWriter::MakePrivateFolder(link.string()));
  // With a trailing slash the system resolves the link and reports the folder behind it, so this
  // form needs its own check.
  EXPECT_FALSE(JournalWriter::MakePrivateFolder(link.string() + "/"));
  EXPECT_EQ(ModeOf(real), 0755u) << "the link's target is left as it was";
  EXPECT_FALSE(JournalWriter::MakePrivateFolder(""));

  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const fs::path theirs = temp.path() / "theirs";
  fs::create_directories(theirs);
  ASSERT_EQ(chown(theirs.c_str(), 4242, 4242), 0);
  // Root could change the mode of this folder, so the refusal cannot come from a failed chmod; it
  // has to come from the owner.
  EXPECT_FALSE(JournalWriter::MakePrivateFolder(theirs.string()));
}

TEST(JournalWriterTest, ASecondWriterOnTheFileIsBusyAndLeavesItAlone) {
  TempFolder temp;
  const fs::path file = temp.path() / "game.journal";
  JournalWriter first;
  ASSERT_EQ(first.Open(file.string(), "HEAD"), Result::Opened);
  std::string bytes = "first's record";
  first.Append(bytes);
  first.Drain();

  // Both writers are in one process, where classic fcntl record locks would not conflict, so Busy
  // has to come from something that tells two opens by one process apart.
  JournalWriter second;
  EXPECT_EQ(second.Open(file.string(), "HEAD"), Result::Busy);
  EXPECT_FALSE(second.isOpen());
  std::string other = "second's record";
  second.Append(other);
  second.Rewrite(0, "XXXX");
  second.Truncate(0);
  second.Drain();
  EXPECT_EQ(ReadFile(file), "HEADfirst's record");

  // The first keeps writing; once it closes, the file is free for another editor.
  bytes = "+more";
  first.Append(bytes);
  first.Close();
  EXPECT_EQ(ReadFile(file), "HEADfirst's record+more");
  EXPECT_EQ(second.Open(file.string(), "HEAD"), Result::Opened);
  // 4 bytes of header, 14 of the first record and 5 of the second make 23.
  EXPECT_EQ(second.durableEnd(), 23u);
}

TEST(JournalWriterTest, RewritesAndCutsLandInOrderWithAppends) {
  TempFolder temp;
  const fs::path file = temp.path() / "game.journal";
  {
    // Step by step the file reads Haaaa, HXYaa, HXYaabbb, HXYaab after the cut to 6 bytes,
    // HXYaabcc and at last HXYaabcZ, 8 bytes long.
    JournalWriter writer;
    ASSERT_EQ(writer.Open(file.string(), "H"), Result::Opened);
    std::string bytes = "aaaa";
    writer.Append(bytes);
    writer.Rewrite(1, "XY");  // over bytes still on their way
    bytes = "bbb";
    writer.Append(bytes);
    writer.Truncate(6);
    bytes = "cc";
    writer.Append(bytes);  // goes on from the cut
    writer.Rewrite(7, "Z");
    writer.Truncate(100);  // past the end: nothing
    writer.Drain();
    EXPECT_EQ(ReadFile(file), "HXYaabcZ");
    EXPECT_EQ(writer.durableEnd(), 8u);
    EXPECT_FALSE(writer.failed());
  }
  // Opened again, appends go on at the end and the header is not written again; a rewrite
  // past the end is a failure, and nothing is written after it.
  JournalWriter writer;
  ASSERT_EQ(writer.Open(file.string(), "H"), Result::Opened);
  EXPECT_EQ(writer.durableEnd(), 8u);
  std::string bytes = "d";
  writer.Append(bytes);
  // The file is 9 bytes long by now. The rewrite starts inside it at 8 but would end at 10, and
  // that is enough to fail; the `f` after it is dropped.
  writer.Rewrite(8, "ee");
  bytes = "f";
  writer.Append(bytes);
  writer.Drain();
  EXPECT_TRUE(writer.failed());
  EXPECT_EQ(ReadFile(file), "HXYaabcZd");
  EXPECT_EQ(writer.durableEnd(), 9u);
}

// Writes past a file size limit fail as on a full disk (SIGXFSZ ignored, the write returns
// EFBIG), for this process only and until the end of the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process may raise
    // the soft one again afterwards.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(JournalWriterTest, AWriteThatFailsIsReportedAndEndsTheFile) {
  TempFolder temp;
  const fs::path file = temp.path() / "game.journal";
  JournalWriter writer;
  ASSERT_EQ(writer.Open(file.string(), "HEAD"), Result::Opened);
  {
    // The header and 20 bytes make 24, within the 32 allowed. Another 20 would end at 44, so at
    // most 8 of them fit, and durableEnd stays at 24 because the record is not whole.
    const FileSizeLimit full(32);
    std::string bytes(20, 'a');
    writer.Append(bytes);
    writer.Drain();
    EXPECT_FALSE(writer.failed());
    EXPECT_EQ(writer.durableEnd(), 24u);
    bytes.assign(20, 'b');  // crosses the limit: torn
    writer.Append(bytes);
    writer.Drain();
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.durableEnd(), 24u);
  }
  // Room again, but nothing follows the torn write.
  const uint64_t torn = fs::file_size(file);
  std::string bytes = "c";
  writer.Append(bytes);
  // Offset 0 lies within the file, so this rewrite is held back by the remembered failure alone.
  writer.Rewrite(0, "X");
  writer.Drain();
  EXPECT_TRUE(writer.failed());
  EXPECT_EQ(fs::file_size(file), torn);
  EXPECT_EQ(ReadFile(file).substr(0, 4), "HEAD");
  EXPECT_EQ(writer.durableEnd(), 24u);
  // A file opened anew starts without the failure.
  EXPECT_EQ(writer.Open(file.string(), "HEAD"), Result::Opened);
  EXPECT_FALSE(writer.failed());
}

// A lock's count record rewritten in place, as a crash can leave it: whole, torn with records
// after it, torn at the end of the file; and a torn record of another kind, which still cuts.
TEST(JournalFileTornUpdateTest, ATornRewriteOfACountIsSkippedUnlessItEndsTheFile) {
  const GameProcess process{7, 8};
  const std::string header = journal_file::Header(process);
  std::string records;
  journal_file::AppendEntry(records, 1, 100, {OriginKind::Lock, "战斗数据", "生命锁定", 3});
  journal_file::AppendPlace(records, 1, 100, {0x1000, "xy", "\x10\x27", {}});
  // AppendUpdate returns where its record starts within `records`, so the header's size is added
  // to get the place in the whole file.
  const size_t updateAt =
      header.size() + journal_file::AppendUpdate(records, 1, 0, 5, 200, "\x10\x27");
  const std::string withUpdate = records;
  journal_file::AppendEntry(records, 2, 300, {OriginKind::Control, "人物属性", "精", 0});
  journal_file::AppendPlace(records, 2, 300, {0x2000, "ab", "cd", {}});
  const std::string file = header + records;

  std::string rewrite;
  ASSERT_EQ(journal_file::AppendUpdate(rewrite, 1, 0, 9, 900, "\x20\x4e"), 0u);
  ASSERT_EQ(rewrite.size(), journal_file::UpdateRecordSize(2));
  // The bytes from `updateAt` up to entry 2 are the old update. If its length differed, the
  // rewrite would run into entry 2 or stop short of it.
  ASSERT_EQ(file.size() - updateAt - (records.size() - withUpdate.size()),
            journal_file::UpdateRecordSize(2))
      << "the record to rewrite has the same length";
  // Torn: the frame, the new checksum and count made it; the time and bytes did not.
  const size_t tornPart = 8 + 1 + 8 + 4 + 4;

  struct Case {
    const char* name;
    std::string bytes;
    size_t entries;
    uint32_t firstCount;
    bool damaged;
    uint64_t torn;
  };
  const auto over = [](std::string bytes, size_t at, std::string_view with) {
    bytes.replace(at, with.size(), with);
    return bytes;
  };
  const std::string tornRewrite = rewrite.substr(0, tornPart);
  const std::string atTail = header + withUpdate;
  std::string placeFlipped = file;
  // The place record ends just where the update starts, so stepping back 3 bytes lands in it.
  // Parsing cuts there: entry 1 stays, with a count of 0, and entry 2 is lost.
  placeFlipped[updateAt - 3] ^= 0x40;  // inside entry 1's place record
  for (const Case& c : {
           Case{"rewritten whole", over(file, updateAt, rewrite), 2, 9, false, 0},
           Case{"torn, records after it", over(file, updateAt, tornRewrite), 2, 1, false, 1},
           Case{"torn at the end", over(atTail, updateAt, tornRewrite), 1, 1, true, 0},
           Case{"a torn place record", placeFlipped, 1, 0, true, 0},
       }) {
    SCOPED_TRACE(c.name);
    const journal_file::Loaded loaded = journal_file::Parse(c.bytes);
    ASSERT_TRUE(loaded.headerRead);
    ASSERT_EQ(loaded.entries.size(), c.entries);
    // A whole rewrite gives 9. A torn one counts for nothing, and as it has overwritten the old
    // count of 5, entry 1 falls back to 1.
    EXPECT_EQ(loaded.entries[0].count, c.firstCount);
    EXPECT_EQ(loaded.damaged, c.damaged);
    EXPECT_EQ(loaded.tornUpdates, c.torn);
    // A skipped update does not cut the file: the entry after it is still read, and wholeLength
    // takes in the whole input.
    if (c.entries == 2) {
      EXPECT_EQ(loaded.entries[1].places.at(0).written, "cd");
      EXPECT_EQ(loaded.wholeLength, c.bytes.size());
    }
  }
}

TEST(ProcessStartTimeBootTest, TheSameTicksAfterAnotherBootAreAnotherProcess) {
  constexpr uint64_t kLow40 = (uint64_t{1} << 40) - 1;
  const char* bootA = "3f1c2a9e-6b7d-4c1e-9a2b-5d8e7f6a1b2c";
  const char* bootB = "3f1c2a9e-6b7d-4c1e-9a2b-5d8e7f6a1b2d";
  struct Case {
    uint64_t ticksA;
    const char* idA;
    uint64_t ticksB;
    const char* idB;
    bool same;
  };
  for (const Case& c : {
           Case{12345, bootA, 12345, bootA, true},
           Case{12345, bootA, 12345, "3f1c2a9e-6b7d-4c1e-9a2b-5d8e7f6a1b2c\n", true},
           Case{12345, bootA, 12345, bootB, false},  // a reboot: same pid, same ticks
           Case{12345, bootA, 12346, bootA, false},
           Case{0, bootA, 0, bootB, false},
           Case{kLow40, bootA, kLow40, bootB, false},
       }) {
    SCOPED_TRACE(std::to_string(c.ticksA) + " " + c.idA + " / " + c.idB);
    // The low 40 bits hold the ticks and the boot goes above them. Ticks of 0 and kLow40 are the
    // ends of that range: the boot must still make a difference there without spilling into the
    // ticks.
    const uint64_t a = WithBootId(c.ticksA, c.idA);
    EXPECT_EQ(a == WithBootId(c.ticksB, c.idB), c.same);
    EXPECT_EQ(a & kLow40, c.ticksA) << "the ticks stay readable below the boot";
  }
  EXPECT_EQ(WithBootId(12345, ""), 12345u);
  EXPECT_EQ(WithBootId(12345, "\n"), 12345u);

  // The running system's own values: the boot is part of this process's start time.
  const std::string stat = ReadFile("/proc/self/stat");
  const std::string boot = ReadFile("/proc/sys/kernel/random/boot_id");
  if (boot.empty()) GTEST_SKIP() << "this system tells no boot id";
  const auto ticks = StartTimeOfStatLine(stat);
  ASSERT_TRUE(ticks.has_value());
  LinuxMemory memory;
  // -1 stands for this process here, so the result can be held against the one put together from
  // /proc/self/stat.
  EXPECT_EQ(memory.ProcessStartTime(-1), WithBootId(*ticks, boot));
  EXPECT_NE(memory.ProcessStartTime(-1), ticks);
}

}  // namespace
