// The Windows backends against the Windows simulated game, both run under Wine (or on Windows):
// the test starts the game as a Windows program of its own, finds its window, checks its version
// and reads and writes its memory through the same calls the editor makes. The game's path comes
// from VANTARU_SIM_EXE (a Windows path); without it the tests that need the game skip.
#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/end_requests.h"
#include "link/game_watcher.h"
#include "link/journal_writer.h"
#include "link/launched_command.h"
#include "link/os/platform.h"
#include "link/os/windows/windows_keyboard.h"
#include "link/os/windows/windows_memory.h"
#include "link/os/windows/windows_prompt_sounds.h"
#include "link/os/windows/windows_registry.h"
#include "link/os/windows/windows_text.h"
#include "link/os/windows/windows_window_list.h"
#include "link/process_memory.h"

namespace {

using namespace std::chrono_literals;

// Member 1's level and the first page of the game's code, as the game lays them out.
constexpr uint32_t kMemberOneLevel = 0xC04618;
constexpr uint32_t kCodePage = 0x401000;

template <typename Check>
bool Eventually(Check check, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Runs a Windows program with its output caught; the exit code, or -1.
int RunProgram(const std::wstring& commandLine, std::string* output) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return -1;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = write;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine;
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    return -1;
  }
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    output->append(buffer, got);
  }
  CloseHandle(read);
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

// The simulated game, started for one test and ended with it.
class SimulatedGame {
 public:
  explicit SimulatedGame(const std::wstring& path) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = L"\"" + path + L"\" --running";
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
  }
  ~SimulatedGame() { End(); }
  SimulatedGame(const SimulatedGame&) = delete;
  SimulatedGame& operator=(const SimulatedGame&) = delete;

  bool started() const { return started_; }
  int32_t pid() const { return static_cast<int32_t>(process_.dwProcessId); }
  void End() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    started_ = false;
  }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

std::optional<std::wstring> SimPath() {
  const char* path = std::getenv("VANTARU_SIM_EXE");
  if (path == nullptr || *path == '\0') return std::nullopt;
  return WideFromUtf8(path);
}

class GameTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto path = SimPath();
    if (!path) GTEST_SKIP() << "VANTARU_SIM_EXE names no simulated game";
    game_.emplace(*path);
    ASSERT_TRUE(game_->started()) << "cannot start " << Utf8FromWide(*path);
    ASSERT_TRUE(Eventually(
        [&] {
          window_ = FindGameWindow(windows_, "", kGameWindowClass, kGameWindowClass);
          return window_ > 0;
        },
        60s))
        << "the game's window did not come up";
  }

  WindowsWindowList windows_;
  WindowsMemory backend_;
  ProcessMemory memory_{backend_};
  std::optional<SimulatedGame> game_;
  int64_t window_ = 0;
};

TEST_F(GameTest, TheGameIsFoundByItsWindowAndPassesTheVersionCheck) {
  EXPECT_EQ(windows_.WindowProcessId(window_), game_->pid());
  EXPECT_EQ(windows_.ExecutableName(game_->pid()), std::optional<std::string>("vantaru_sim.exe"));
  GameLink link;
  EXPECT_EQ(WatchGame(link, windows_, memory_), WatchState::Attached);
  EXPECT_EQ(link.gamePid, game_->pid());
}

TEST_F(GameTest, ABlockReadAgreesWithItsPiecesAndTheGameEndingFailsReads) {
  std::array<int32_t, 1024> block{};
  ASSERT_TRUE(backend_.Read(game_->pid(), kMemberOneLevel, block.data(), sizeof block));
  for (size_t i = 0; i < block.size(); i += 97) {
    int32_t piece = 0;
    ASSERT_TRUE(backend_.Read(game_->pid(), kMemberOneLevel + 4 * static_cast<uint32_t>(i), &piece,
                              sizeof piece));
    EXPECT_EQ(piece, block[i]) << "at " << i;
  }
  EXPECT_EQ(memory_.ReadRegionText(game_->pid(), kVersionTextAddress), kSupportedVersion);
  game_->End();
  int32_t level = 0;
  EXPECT_FALSE(backend_.Read(game_->pid(), kMemberOneLevel, &level, sizeof level));
}

// Free memory of the game: Wine reads zeros there, the backend must fail.
TEST_F(GameTest, AReadOfFreeMemoryFails) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(game_->pid()));
  ASSERT_NE(process, nullptr);
  uint64_t free = 0;
  for (uint64_t at = 0x10000; at < 0xFFFF0000 && free == 0;) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQueryEx(process, reinterpret_cast<void*>(at), &info, sizeof info) != sizeof info) {
      break;
    }
    if (info.State == MEM_FREE && info.RegionSize >= 0x2000) free = at + 0x1000;
    at = reinterpret_cast<uint64_t>(info.BaseAddress) + info.RegionSize;
  }
  CloseHandle(process);
  ASSERT_NE(free, 0u) << "no free memory below 4 GiB";
  int32_t value = 0;
  EXPECT_FALSE(backend_.Read(game_->pid(), static_cast<uint32_t>(free), &value, sizeof value));
  EXPECT_FALSE(backend_.RegionOf(game_->pid(), static_cast<uint32_t>(free)).has_value());
  // A read that starts in the game's memory and runs into free memory fails whole.
  const auto below = backend_.RegionOf(game_->pid(), kMemberOneLevel);
  ASSERT_TRUE(below.has_value());
  std::vector<char> across(static_cast<size_t>(below->end() - kMemberOneLevel) + 0x100000);
  EXPECT_FALSE(backend_.Read(game_->pid(), kMemberOneLevel, across.data(), across.size()));
}

TEST_F(GameTest, AWriteIntoTheGamesCodeLandsAndLeavesTheCodeReadOnly) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(game_->pid()));
  ASSERT_NE(process, nullptr);
  const auto protection = [&] {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQueryEx(process, reinterpret_cast<void*>(uintptr_t{kCodePage}), &info, sizeof info);
    return info.Protect;
  };
  const DWORD before = protection();
  EXPECT_EQ(before & (PAGE_READWRITE | PAGE_EXECUTE_READWRITE), 0u) << "the code is writable";
  uint32_t original = 0;
  ASSERT_TRUE(backend_.Read(game_->pid(), kCodePage + 0x10, &original, sizeof original));
  const uint32_t patched = original ^ 0x5A5A5A5Au;
  ASSERT_TRUE(backend_.Write(game_->pid(), kCodePage + 0x10, &patched, sizeof patched));
  uint32_t back = 0;
  ASSERT_TRUE(backend_.Read(game_->pid(), kCodePage + 0x10, &back, sizeof back));
  EXPECT_EQ(back, patched);
  EXPECT_EQ(protection(), before);
  EXPECT_TRUE(backend_.Write(game_->pid(), kCodePage + 0x10, &original, sizeof original));
  CloseHandle(process);
}

TEST(WindowsMemoryTest, AProcessThatDoesNotExistIsNeitherReadNorRefused) {
  WindowsMemory memory;
  int32_t value = 0;
  // Windows pids are multiples of four; this one is never handed out.
  EXPECT_FALSE(memory.Read(0x7FFFFFFC, 0x400000, &value, sizeof value));
  EXPECT_FALSE(memory.AccessRefused(0x7FFFFFFC));
  EXPECT_FALSE(memory.Read(0, 0x400000, &value, sizeof value));
}

// A write that runs from read-write memory into a region whose protection the system will not
// lift (a read-only view of a section) is refused whole: the first region keeps its bytes.
TEST(WindowsMemoryTest, AWriteAcrossRegionsIsDoneWholeOrNotAtAll) {
  constexpr uint64_t kGranule = 0x10000;
  uint64_t base = 0;
  for (uint64_t at = 0x20000000; at < 0x7FF00000 && base == 0; at += kGranule) {
    void* room = VirtualAlloc(reinterpret_cast<void*>(at), 2 * kGranule, MEM_RESERVE, PAGE_NOACCESS);
    if (room == nullptr) continue;
    VirtualFree(room, 0, MEM_RELEASE);
    base = at;
  }
  ASSERT_NE(base, 0u) << "no free room below 2 GiB";
  auto* first = static_cast<char*>(VirtualAlloc(reinterpret_cast<void*>(base), kGranule,
                                                MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(first, nullptr);
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0,
                                      static_cast<DWORD>(kGranule), nullptr);
  ASSERT_NE(section, nullptr);
  void* second = MapViewOfFileEx(section, FILE_MAP_READ, 0, 0, kGranule,
                                 reinterpret_cast<void*>(base + kGranule));
  ASSERT_EQ(second, reinterpret_cast<void*>(base + kGranule)) << GetLastError();
  std::memset(first, 0x11, kGranule);
  DWORD previous = 0;
  const bool liftable = VirtualProtect(second, 16, PAGE_READWRITE, &previous) != FALSE;
  if (liftable) VirtualProtect(second, 16, previous, &previous);
  std::printf("the read-only view's protection %s lifted here\n", liftable ? "can be" : "cannot be");

  WindowsMemory memory;
  const uint32_t across = static_cast<uint32_t>(base + kGranule - 4);
  const std::array<unsigned char, 8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  const bool written = memory.Write(-1, across, bytes.data(), bytes.size());
  const char* view = static_cast<const char*>(second);
  if (written) {
    EXPECT_EQ(std::memcmp(first + kGranule - 4, bytes.data(), 4), 0);
    EXPECT_EQ(std::memcmp(view, bytes.data() + 4, 4), 0);
  } else {
    EXPECT_EQ(std::string(first + kGranule - 4, 4), std::string(4, '\x11')) << "half written";
    EXPECT_EQ(std::string(view, 4), std::string(4, '\0'));
  }
  // Inside the first region alone the write lands.
  EXPECT_TRUE(memory.Write(-1, across - 8, bytes.data(), bytes.size()));
  EXPECT_EQ(std::memcmp(first + kGranule - 12, bytes.data(), 8), 0);
  UnmapViewOfFile(second);
  CloseHandle(section);
  VirtualFree(first, 0, MEM_RELEASE);
}

// A crashed game's code is no success: the command's end and its 32-bit code arrive apart.
TEST(WindowsLaunchTest, TheCommandsExitCodeArrivesWhole) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  for (const uint32_t code : {0u, 3u, 259u, 0xC0000005u}) {
    LaunchedCommand::Failure failure;
    const auto launched = LaunchedCommand::Start(
        {"cmd.exe", "/c", "exit " + std::to_string(static_cast<int32_t>(code))}, failure);
    ASSERT_TRUE(launched) << failure.reason;
    std::optional<uint32_t> ended;
    launched->onEnded([&](uint32_t got) { ended = got; });
    QElapsedTimer waited;
    waited.start();
    while (!ended && waited.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_TRUE(ended.has_value()) << code;
    EXPECT_EQ(*ended, code);
  }
}

// The registry in the 32-bit view, checked with Windows' own `reg` program (Wine's under Wine).
class RegistryTest : public testing::Test {
 protected:
  void TearDown() override {
    registry_.DeleteValue(kKey, "Number");
    registry_.DeleteValue(kKey, "Text");
    registry_.DeleteKey(std::string(kKey) + "\\Below");
    registry_.DeleteKey(kKey);
  }

  // `reg query` of the value in one view: its output, or nothing when the value is not there.
  static std::optional<std::string> Query(const std::string& name, bool view32) {
    std::string output;
    const std::wstring line = L"reg.exe query \"HKLM\\" + WideFromUtf8(kKey) + L"\" /v " +
                              WideFromUtf8(name) + (view32 ? L" /reg:32" : L" /reg:64");
    if (RunProgram(line, &output) != 0) return std::nullopt;
    return output;
  }

  static constexpr char kKey[] = "SOFTWARE\\orvane\\vantaru-test";
  WindowsRegistry registry_;
};

TEST_F(RegistryTest, ValuesLandInThe32BitViewAndGoAgain) {
  ASSERT_TRUE(registry_.Ready().ok());
  ASSERT_TRUE(registry_.SetNumber(kKey, "Number", 0x12345).ok());
  ASSERT_TRUE(registry_.SetText(kKey, "Text", "D:\\游戏\\vtr3\\").ok());
  const auto number = Query("Number", true);
  ASSERT_TRUE(number.has_value());
  EXPECT_NE(number->find("REG_DWORD"), std::string::npos) << *number;
  EXPECT_NE(number->find("0x12345"), std::string::npos) << *number;
  const auto text = Query("Text", true);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("REG_SZ"), std::string::npos) << *text;
  EXPECT_FALSE(Query("Number", false).has_value()) << "the value is in the 64-bit view";

  EXPECT_TRUE(registry_.DeleteValue(kKey, "Number").ok());
  EXPECT_EQ(registry_.DeleteValue(kKey, "Number").problem, RegistryProblem::Missing);
  EXPECT_FALSE(Query("Number", true).has_value());
}

// An old 32-bit game without a manifest reads the user's VirtualStore copy of its key where
// there is one (UAC). Wine does not virtualise, so the copy is made here by hand.
TEST_F(RegistryTest, AVirtualStoreCopyOfTheKeyIsChangedTooAndSaidSo) {
  const std::wstring copy =
      L"Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\" + WideFromUtf8(kKey).substr(9);
  const auto copyHolds = [&](const wchar_t* name) -> std::optional<DWORD> {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, copy.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  };
  // No copy: the machine's key alone, and no copy is made.
  RegistryStatus status = registry_.SetNumber(kKey, "Number", 5);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.copies, RegistryCopies::Machine);
  EXPECT_FALSE(copyHolds(L"Number").has_value());

  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, copy.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &made, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(made);
  status = registry_.SetNumber(kKey, "Number", 7);
  ASSERT_TRUE(status.ok()) << status.detail;
  EXPECT_EQ(status.copies, RegistryCopies::MachineAndVirtualStore);
  EXPECT_EQ(copyHolds(L"Number"), std::optional<DWORD>(7));
  const auto machine = Query("Number", true);
  ASSERT_TRUE(machine.has_value());
  EXPECT_NE(machine->find("0x7"), std::string::npos) << *machine;

  EXPECT_TRUE(registry_.DeleteValue(kKey, "Number").ok());
  EXPECT_FALSE(copyHolds(L"Number").has_value());
  EXPECT_FALSE(Query("Number", true).has_value());
  EXPECT_TRUE(registry_.DeleteKey(kKey).ok());
  HKEY gone = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, copy.c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS);
  if (gone != nullptr) RegCloseKey(gone);
  RegDeleteKeyW(HKEY_CURRENT_USER, copy.c_str());
}

// What the write journal reads before a change: each value as set, none for a missing one, and
// the VirtualStore copy's value once the game reads a copy.
TEST_F(RegistryTest, TheJournalsReadsGiveTheValuesTheGameReads) {
  RegistryValue value;
  ASSERT_TRUE(registry_.Query(kKey, "Number", value).ok());
  EXPECT_EQ(value.kind, RegistryValue::Kind::Absent) << "no key yet";
  ASSERT_TRUE(registry_.SetNumber(kKey, "Number", 0xC0000005u).ok());
  ASSERT_TRUE(registry_.SetText(kKey, "Text", "D:\\游戏\\vtr3\\").ok());
  ASSERT_TRUE(registry_.Query(kKey, "Number", value).ok());
  EXPECT_EQ(value, (RegistryValue{RegistryValue::Kind::Number, 0xC0000005u, {}}));
  ASSERT_TRUE(registry_.Query(kKey, "Missing", value).ok());
  EXPECT_EQ(value.kind, RegistryValue::Kind::Absent);
  RegistryValues values;
  ASSERT_TRUE(registry_.ListValues(kKey, values).ok());
  const RegistryValues expected = {
      {"Number", {RegistryValue::Kind::Number, 0xC0000005u, {}}},
      {"Text", {RegistryValue::Kind::Text, 0, "D:\\游戏\\vtr3\\"}}};
  EXPECT_EQ(values, expected);

  const std::wstring copy =
      L"Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\" +
      WideFromUtf8(kKey).substr(9);
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, copy.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &made, nullptr),
            ERROR_SUCCESS);
  const DWORD copied = 9;
  RegSetValueExW(made, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&copied),
                 sizeof copied);
  RegCloseKey(made);
  ASSERT_TRUE(registry_.Query(kKey, "Number", value).ok());
  EXPECT_EQ(value, (RegistryValue{RegistryValue::Kind::Number, 9, {}}));
  ASSERT_TRUE(registry_.ListValues(kKey, values).ok());
  EXPECT_EQ(values, (RegistryValues{{"Number", {RegistryValue::Kind::Number, 9, {}}}}));
  RegDeleteKeyW(HKEY_CURRENT_USER, copy.c_str());
}

TEST_F(RegistryTest, AKeyWithSubkeysStaysAndAnEmptyOneGoes) {
  ASSERT_TRUE(registry_.SetNumber(std::string(kKey) + "\\Below", "Number", 1).ok());
  EXPECT_EQ(registry_.DeleteKey(kKey).problem, RegistryProblem::Missing);
  EXPECT_TRUE(registry_.DeleteKey(std::string(kKey) + "\\Below").ok());
  EXPECT_TRUE(registry_.DeleteKey(kKey).ok());
  EXPECT_EQ(registry_.DeleteKey(kKey).problem, RegistryProblem::Missing);
}

TEST(WindowsRegistryTest, TheWorkingFolderIsInItsWindowsForm) {
  struct Case {
    const wchar_t* folder;
    const char* expected;
  };
  const Case cases[] = {{L"C:\\windows\\system32\\", "C:\\windows\\system32"}, {L"C:\\", "C:\\"}};
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  WindowsRegistry registry;
  for (const Case& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryW(c.folder));
    std::string folder;
    ASSERT_TRUE(registry.WorkingFolder(folder).ok());
    EXPECT_STREQ(QString::fromStdString(folder).toLower().toStdString().c_str(),
                 QString::fromLatin1(c.expected).toLower().toStdString().c_str());
  }
  SetCurrentDirectoryW(saved);
}

// A key sent through SendInput is seen by the poll as down, then as pressed and up.
TEST(WindowsKeyboardTest, ASentKeyIsSeenByThePoll) {
  WindowsKeyboard keyboard;
  KeyStateSource::States states{};
  keyboard.Sample(states);
  constexpr int kKey = kVkF1 + 8;  // F9, which nothing here uses
  keyboard.SendKey(kKey, true, std::nullopt);
  EXPECT_TRUE(Eventually(
      [&] {
        keyboard.Sample(states);
        return (states[kKey] & kKeyDown) != 0;
      },
      2s));
  keyboard.SendKey(kKey, false, std::nullopt);
  EXPECT_TRUE(Eventually(
      [&] {
        keyboard.Sample(states);
        return (states[kKey] & kKeyDown) == 0;
      },
      2s));
  EXPECT_EQ(states[0], 0);
}

// A key pressed on the display into the game's window, as a player presses it, is seen by the
// poll while the game is in front. The keys come from outside: the Linux test that runs this
// one under Wine focuses the game's window and presses F9 there through XTest
// (VANTARU_XTEST_KEYS=1) until this test ends.
TEST_F(GameTest, AKeyPressedInTheGamesWindowIsSeenByThePoll) {
  const char* outside = std::getenv("VANTARU_XTEST_KEYS");
  if (outside == nullptr || std::string(outside) != "1") {
    GTEST_SKIP() << "nobody presses keys into the game's window";
  }
  WindowsKeyboard keyboard;
  KeyStateSource::States states{};
  keyboard.Sample(states);
  constexpr int kKey = kVkF1 + 8;  // F9
  int64_t foregroundWhenSeen = 0;
  ASSERT_TRUE(Eventually(
      [&] {
        keyboard.Sample(states);
        if ((states[kKey] & (kKeyDown | kKeyPressedSince)) == 0) return false;
        foregroundWhenSeen = windows_.ForegroundWindow();
        return true;
      },
      120s))
      << "no press of F9 reached the poll";
  EXPECT_EQ(foregroundWhenSeen, window_) << "the key was seen while the game was not in front";
  // Pressed, then let go: the poll sees the key up again.
  EXPECT_TRUE(Eventually(
      [&] {
        keyboard.Sample(states);
        return (states[kKey] & kKeyDown) == 0;
      },
      10s));
}

TEST(WindowsPromptSoundsTest, BothWavesAreLoadedAndPlayingReturnsAtOnce) {
  WindowsPromptSounds sounds;
  for (const QByteArray* wave : {&sounds.onWave(), &sounds.offWave()}) {
    ASSERT_GT(wave->size(), 44);
    EXPECT_TRUE(wave->startsWith("RIFF")) << wave->left(4).toStdString();
  }
  EXPECT_NE(sounds.onWave(), sounds.offWave());
  sounds.PlayOn();
  sounds.PlayOff();
}

TEST(WindowsEndRequestsTest, AConsoleInterruptEndsOnTheWindowThread) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  int ends = 0;
  const DWORD thread = GetCurrentThreadId();
  DWORD endingThread = 0;
  EndRequestWatch watch([&] {
    ++ends;
    endingThread = GetCurrentThreadId();
  });
  ASSERT_TRUE(watch.watching());
  // A program started without a console (as under a test runner) gets one of its own.
  if (GetConsoleWindow() == nullptr) AllocConsole();
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << "no console to interrupt";
  QElapsedTimer waited;
  waited.start();
  while (ends == 0 && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(endingThread, thread);
}

// The journal's file: a second editor is refused while the first holds it, and the lock keeps
// no one from reading the file (an editor picking it up reads it through a stream).
TEST(WindowsJournalFileTest, ASecondWriterIsBusyAndTheFileStaysReadable) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::string folder = Utf8FromWide(temp) + "vantaru-journal-test";
  ASSERT_TRUE(JournalWriter::MakePrivateFolder(folder));
  const std::string path = folder + "\\game-1-2.journal";
  DeleteFileW(WideFromUtf8(path).c_str());
  {
    JournalWriter first;
    ASSERT_EQ(first.Open(path, "HEAD"), JournalWriter::OpenResult::Opened);
    std::string bytes = "aaaa";
    first.Append(bytes);
    first.Rewrite(4, "X");
    first.Drain();
    JournalWriter second;
    EXPECT_EQ(second.Open(path, "HEAD"), JournalWriter::OpenResult::Busy);
    EXPECT_FALSE(second.isOpen());
    std::ifstream in(std::filesystem::path(WideFromUtf8(path)), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "HEADXaaa");
    first.Truncate(5);
    first.Close();
    EXPECT_EQ(second.Open(path, "HEAD"), JournalWriter::OpenResult::Opened);
    EXPECT_EQ(second.durableEnd(), 5u);
  }
  DeleteFileW(WideFromUtf8(path).c_str());
  RemoveDirectoryW(WideFromUtf8(folder).c_str());
}

}  // namespace
