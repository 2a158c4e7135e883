// The Linux backend against real processes: this test process (pid -1) and a child whose
// memory is reached by pid. Game addresses are 32-bit, so every mapping here is placed below
// 4 GiB with MAP_FIXED_NOREPLACE.
#include "link/os/linux/linux_memory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "link/process_memory.h"

namespace {

constexpr size_t kPage = 4096;

// Maps `pages` zeroed pages at a free 32-bit address; the page after them stays unmapped.
uint32_t MapLow(size_t pages, int prot = PROT_READ | PROT_WRITE) {
  for (uint32_t base = 0x30000000; base < 0x7F000000; base += 0x01000000) {
    void* want = reinterpret_cast<void*>(static_cast<uintptr_t>(base));
    void* got = mmap(want, (pages + 1) * kPage, prot,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == want) {
      munmap(static_cast<char*>(got) + pages * kPage, kPage);
      return base;
    }
    if (got != MAP_FAILED) munmap(got, (pages + 1) * kPage);
  }
  ADD_FAILURE() << "no free 32-bit address";
  return 0;
}

char* At(uint32_t address) {
  return reinterpret_cast<char*>(static_cast<uintptr_t>(address));
}

class OwnProcess : public testing::Test {
 protected:
  LinuxMemory backend;
  ProcessMemory memory{backend};
};

TEST_F(OwnProcess, PidMinusOneReadsAndWritesThisProcess) {
  const uint32_t base = MapLow(1);
  std::memcpy(At(base), "\x78\x56\x34\x12", 4);
  EXPECT_EQ(memory.ReadInt32(-1, base), 0x12345678);
  EXPECT_EQ(memory.WriteInt32(-1, base + 8, -7), 1);
  int32_t written;
  std::memcpy(&written, At(base + 8), 4);
  EXPECT_EQ(written, -7);
  munmap(At(base), kPage);
}

TEST_F(OwnProcess, UnmappedAndPartlyMappedAddressesFail) {
  const uint32_t base = MapLow(1);
  const uint32_t straddling = base + kPage - 2;  // two bytes mapped, two not
  std::memset(At(straddling), 0x11, 2);
  EXPECT_EQ(memory.ReadInt32(-1, straddling), -1);
  EXPECT_EQ(memory.ReadInt32(-1, base + kPage, 5), 5);
  EXPECT_EQ(memory.WriteInt32(-1, straddling, 0), 0);
  EXPECT_EQ(memory.WriteInt32(-1, base + kPage, 0), 0);
  EXPECT_EQ(std::memcmp(At(straddling), "\x11\x11", 2), 0);
  EXPECT_EQ(memory.ReadInt32(-1, 0xFFFFFFFE), -1);
  EXPECT_EQ(memory.ReadInt32(0, base), -1);
  munmap(At(base), kPage);
}

TEST_F(OwnProcess, WritesReachReadOnlyPagesAsOnTheGamesPlatform) {
  const uint32_t base = MapLow(1, PROT_READ);
  EXPECT_EQ(memory.WriteBytes(-1, base + 16, "\x90\x90"), 1);
  EXPECT_EQ(std::memcmp(At(base + 16), "\x90\x90", 2), 0);
  munmap(At(base), kPage);
}

// Wine reserves large stretches without any access; the game's platform refuses writes there.
TEST_F(OwnProcess, WritesIntoPagesWithoutAccessFail) {
  const uint32_t base = MapLow(1, PROT_NONE);
  EXPECT_EQ(memory.WriteInt32(-1, base + 16, 7), 0);
  mprotect(At(base), kPage, PROT_READ);
  EXPECT_EQ(memory.ReadInt32(-1, base + 16), 0);
  munmap(At(base), kPage);
}

TEST_F(OwnProcess, RegionTextEndsAtTheRegionsEnd) {
  const uint32_t base = MapLow(1);
  std::memcpy(At(base + kPage - 16), "V1.04", 5);
  EXPECT_EQ(memory.ReadRegionText(-1, base + kPage - 16), "V1.04");
  std::memset(At(base + kPage - 3), 'z', 3);  // no terminator before the end
  EXPECT_EQ(memory.ReadRegionText(-1, base + kPage - 3), "zzz");
  EXPECT_EQ(memory.ReadRegionText(-1, base + kPage), "");
  munmap(At(base), kPage);
}

// A child with a page at a known address; it answers each byte read from `ask` by sending the
// first 8 bytes of that page through `tell`, so the test can see the child's own view.
class ChildProcess : public testing::Test {
 protected:
  void SetUp() override {
    base = MapLow(2);
    std::memcpy(At(base), "\x2A\0\0\0", 4);
    mprotect(At(base + kPage), kPage, PROT_READ);  // a "code" page
    ASSERT_EQ(pipe(ask), 0);
    ASSERT_EQ(pipe(tell), 0);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ask[1]);  // so that the test closing its end means end of input here
      close(tell[0]);
      char c;
      while (read(ask[0], &c, 1) == 1) {
        if (write(tell[1], At(base + (c == 'c' ? kPage : 0)), 8) != 8) break;
      }
      _exit(0);
    }
  }
  void TearDown() override {
    close(ask[1]);
    if (child > 0) waitpid(child, nullptr, 0);
    close(ask[0]);
    close(tell[0]);
    close(tell[1]);
    munmap(At(base), 2 * kPage);
  }
  std::string ChildView(char which) {
    char bytes[8] = {};
    EXPECT_EQ(write(ask[1], &which, 1), 1);
    EXPECT_EQ(read(tell[0], bytes, 8), 8);
    return std::string(bytes, 8);
  }

  LinuxMemory backend;
  ProcessMemory memory{backend};
  uint32_t base = 0;
  int ask[2] = {-1, -1};
  int tell[2] = {-1, -1};
  pid_t child = -1;
};

TEST_F(ChildProcess, ReadsAndWritesAnotherProcessByPid) {
  EXPECT_EQ(memory.ReadInt32(child, base), 42);
  EXPECT_EQ(memory.WriteInt32(child, base, 999), 1);
  EXPECT_EQ(memory.WriteText(child, base + 4, "ab"), 1);
  EXPECT_EQ(ChildView('d'), std::string("\xE7\x03\0\0ab\0\0", 8));
  EXPECT_EQ(std::memcmp(At(base), "\x2A\0\0\0", 4), 0);  // our own copy untouched
}

TEST_F(ChildProcess, WritesIntoTheChildsReadOnlyPage) {
  EXPECT_EQ(memory.WriteBytes(child, base + kPage, "\xC3\x90"), 1);
  EXPECT_EQ(ChildView('c').substr(0, 2), "\xC3\x90");
}

TEST_F(ChildProcess, AnExitedProcessFailsEverything) {
  close(ask[1]);
  ask[1] = -1;
  waitpid(child, nullptr, 0);
  const pid_t gone = child;
  child = -1;
  EXPECT_EQ(memory.ReadInt32(gone, base), -1);
  EXPECT_EQ(memory.ReadByte(gone, base), 0);
  EXPECT_EQ(memory.WriteInt32(gone, base, 1), 0);
  EXPECT_EQ(memory.ReadRegionText(gone, base), "");
}

// A process without the right to trace us: as root, a child that drops to an ordinary user;
// as an ordinary user, init.
TEST(Permissions, AProcessWeMayNotTraceFails) {
  if (getuid() != 0) {
    LinuxMemory backend;
    ProcessMemory memory(backend);
    EXPECT_EQ(memory.ReadInt32(1, 0x400000, 3), 3);
    EXPECT_EQ(memory.WriteInt32(1, 0x400000, 0), 0);
    return;
  }
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no unprivileged user to drop to";
  const uint32_t base = MapLow(1);
  std::memcpy(At(base), "\x07\0\0\0", 4);
  const pid_t parent = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    LinuxMemory backend;
    ProcessMemory memory(backend);
    const bool read_refused = memory.ReadInt32(parent, base, 3) == 3;
    const bool write_refused = memory.WriteInt32(parent, base, 0) == 0;
    const bool told = backend.AccessRefused(parent) && !backend.AccessRefused(getpid());
    _exit(read_refused && write_refused && told ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::memcmp(At(base), "\x07\0\0\0", 4), 0);
  munmap(At(base), kPage);
}

}  // namespace
