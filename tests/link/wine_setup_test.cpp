// The pure parts of working in the game's own Wine setup: the `reg` argument vectors (always the
// 32-bit view, where the 32-bit game keeps its settings), reading a process's environment block,
// and finding the Wine program beside the loader that runs the game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "link/os/linux/wine_process.h"
#include "link/os/linux/wine_registry.h"

namespace {

namespace A = wine_reg_arguments;
using Args = std::vector<std::string>;
using namespace std::string_literals;

TEST(WineRegArgumentsTest, EveryCallWorksInThe32BitView) {
  struct Case {
    const char* what;
    Args arguments;
    Args expected;
  };
  // Numbers become eight lowercase hex digits: 0x000FFFFF gives "0x000fffff" and 1 gives
  // "0x00000001". The text with quotes and a closing backslash stays one element, unescaped,
  // because these are arguments and not a shell line. An empty name turns "/v name" into "/ve".
  // Adding and deleting carry /f, which answers reg's question in advance; a query has nothing to
  // confirm.
  const Case cases[] = {
      {"number",
       A::SetNumber("SOFTWARE\\orvane\\VTR3_MOVIE", "MOVIE_B", 0x000FFFFF),
       {"reg", "add", "HKLM\\SOFTWARE\\orvane\\VTR3_MOVIE", "/v", "MOVIE_B", "/t", "REG_DWORD",
        "/d", "0x000fffff", "/f", "/reg:32"}},
      {"text with blanks and quotes",
       A::SetText("SOFTWARE\\orvane\\vtr3", "CDriver", "Z:\\a \"b\"; c\\"),
       {"reg", "add", "HKLM\\SOFTWARE\\orvane\\vtr3", "/v", "CDriver", "/t", "REG_SZ", "/d",
        "Z:\\a \"b\"; c\\", "/f", "/reg:32"}},
      {"unnamed value",
       A::SetNumber("SOFTWARE\\orvane", "", 1),
       {"reg", "add", "HKLM\\SOFTWARE\\orvane", "/ve", "/t", "REG_DWORD", "/d", "0x00000001", "/f",
        "/reg:32"}},
      {"delete value",
       A::DeleteValue("SOFTWARE\\orvane\\vtr3", "CDriver"),
       {"reg", "delete", "HKLM\\SOFTWARE\\orvane\\vtr3", "/v", "CDriver", "/f", "/reg:32"}},
      {"delete key",
       A::DeleteKey("SOFTWARE\\orvane\\VTR3_SAVE"),
       {"reg", "delete", "HKLM\\SOFTWARE\\orvane\\VTR3_SAVE", "/f", "/reg:32"}},
      {"query key",
       A::QueryKey("SOFTWARE\\orvane\\vtr3"),
       {"reg", "query", "HKLM\\SOFTWARE\\orvane\\vtr3", "/reg:32"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.arguments, c.expected) << c.what;
}

// A name matches only from the start of an entry up to its first '='. A missing name gives
// nullopt, which callers can tell from a variable that is set but empty.
TEST(WineProcessTest, EnvironmentValuesAreFoundByTheirWholeName) {
  // The s suffix keeps the embedded NULs; built from a plain literal, the string would end after
  // HOME. WINEPREFIX_OLD stands before WINEPREFIX so that a search matching only the beginning of
  // a name would return /old and fail.
  const std::string block =
      "HOME=/home/p\0WINEPREFIX_OLD=/old\0WINEPREFIX=/games/pfx\0"
      "EMPTY=\0EQUALS=a=b\0LAST=no-terminator"s;
  struct Case {
    const char* name;
    std::optional<std::string> value;
  };
  // EQUALS keeps "a=b" because only the first '=' separates name from value. LAST is read up to
  // the end of the block, although no NUL closes it. WINE and PREFIX are the two ends of a name
  // that is there, and neither may match.
  for (const Case& c :
       {Case{"WINEPREFIX", "/games/pfx"}, Case{"HOME", "/home/p"}, Case{"EMPTY", ""},
        Case{"EQUALS", "a=b"}, Case{"LAST", "no-terminator"}, Case{"WINE", std::nullopt},
        Case{"PREFIX", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(EnvironmentValue(block, c.name), c.value) << c.name;
  }
  EXPECT_EQ(EnvironmentValue("", "HOME"), std::nullopt);
  // Empty entries are stepped over without ending in a match, and an entry that has no '=' is no
  // variable even when its text equals the name.
  EXPECT_EQ(EnvironmentValue("\0\0HOME"s, "HOME"), std::nullopt);
}

TEST(WineProcessTest, TheWineProgramIsTheOneBesideTheLoader) {
  // This set stands in for the file system: a path counts as a program only if it is listed, so
  // the result does not depend on the Wine installed on the test machine.
  const std::set<std::string> programs = {
      "/usr/lib/wine/wine64",  // Debian: the loader itself
      "/steam/Proton 8.0/files/bin/wine", "/steam/Proton 8.0/files/bin/wine64",
      "/opt/wine32/bin/wine",  // a 32-bit-only build
  };
  const auto isProgram = [&](const std::string& path) { return programs.count(path) != 0; };
  struct Case {
    const char* loader;
    const char* wine;
  };
  // The loader's own name without "-preloader" is tried first: wine-preloader gives wine although
  // wine64 lies in the same folder. Under /opt/wine32, wine64-preloader finds no wine64 and falls
  // back to wine. A bare "wine64" has no folder to look in, so the answer is empty.
  for (const Case& c : {
           Case{"/usr/lib/wine/wine64", "/usr/lib/wine/wine64"},
           Case{"/steam/Proton 8.0/files/bin/wine64-preloader",
                "/steam/Proton 8.0/files/bin/wine64"},
           Case{"/steam/Proton 8.0/files/bin/wine-preloader", "/steam/Proton 8.0/files/bin/wine"},
           Case{"/opt/wine32/bin/wine64-preloader", "/opt/wine32/bin/wine"},
           Case{"/nowhere/bin/wine64", ""},  // nothing to run there: PATH's wine
           Case{"wine64", ""},
       }) {
    EXPECT_EQ(WineBesideLoader(c.loader, isProgram), c.wine) << c.loader;
  }
}

// The game's facts as a test states them: its loader, its environment, its owner's home and,
// for a game in a sandbox, namespaces of its own.
WineProcessFacts Facts(std::string exe, std::optional<std::string> environment,
                       std::string ownerHome = "/home/p", bool sandbox = false) {
  WineProcessFacts facts;
  facts.exe = std::move(exe);
  facts.environment = std::move(environment);
  facts.ownerHome = std::move(ownerHome);
  // The same pid appears in GameTarget and in the /proc/4242/root paths, so the three must be
  // changed together.
  facts.pid = 4242;
  // The viewer equals userOwner below, so a sandbox may be joined unless a test changes one of
  // them.
  facts.viewer = 1000;
  facts.ownNamespaces = {11, 12, 13};
  // A sandbox differs from this program in all three namespaces; otherwise the ids are equal and
  // the game counts as running on the host.
  facts.namespaces = sandbox ? NamespaceIds{21, 22, 23} : facts.ownNamespaces;
  facts.userOwner = 1000;
  return facts;
}

// Builds the expected answer for a game whose process could be read, with neither the prefix nor
// the Wine marked as a guess.
RegistryTarget GameTarget(std::string prefix, std::string wine, bool sandbox = false) {
  RegistryTarget target;
  target.origin = RegistryTarget::Origin::Game;
  target.prefix = std::move(prefix);
  target.wine = std::move(wine);
  target.gamePid = 4242;
  target.place = sandbox ? RegistryTarget::Place::Sandbox : RegistryTarget::Place::Host;
  // The prefix stays as the game sees it, while the saved registry is given as this program
  // reaches it: /sandbox/pfx becomes /proc/4242/root/sandbox/pfx/system.reg. It reads
  // target.prefix because the parameter has already been moved from.
  target.savedRegistry = (sandbox ? "/proc/4242/root" : "") + target.prefix + "/system.reg";
  return target;
}

// Works on a copy and sets both flags, so each case states which half of the answer is a guess.
RegistryTarget Guessed(RegistryTarget target, bool prefix, bool wine) {
  target.prefixGuessed = prefix;
  target.wineGuessed = wine;
  return target;
}

TEST(WineProcessTest, TheGamesPrefixAndWineComeFromItsProcess) {
  // Programs as this program reaches them: beside it, and inside the sandbox of pid 4242.
  const std::set<std::string> programs = {"/proton/files/bin/wine64", "/usr/lib/wine/wine64",
                                          "/proc/4242/root/usr/lib/wine/wine64",
                                          "/proc/4242/root/app/bin/wine"};
  const auto isProgram = [&](const std::string& path) { return programs.count(path) != 0; };
  // The answer when the process is not Wine at all; it must come back unchanged, whatever
  // WINEPREFIX that process has.
  RegistryTarget fallback;
  fallback.prefix = "/home/editor/.wine";
  // A process that tells too little keeps the fallback's prefix, but its origin and the guess flag
  // let the caller see that a game was there.
  RegistryTarget unreadable = fallback;
  unreadable.origin = RegistryTarget::Origin::GameUnreadable;
  unreadable.prefixGuessed = true;
  RegistryTarget bottlesNoWine = GameTarget("/b/pfx", "", true);
  bottlesNoWine.wineGuessed = true;
  // On the host a missing Wine leaves PATH's wine to try. In a sandbox the same gap blocks the
  // call, and the loader's path goes along as the detail.
  bottlesNoWine.blocked = {RegistryProblem::NoWine, "/opt/gone/wine64"};
  struct Case {
    const char* what;
    WineProcessFacts facts;
    RegistryTarget expected;
  };
  // On the host HOME=/elsewhere is ignored in favour of the owner's home, while in a sandbox the
  // game's HOME decides. /app/bin/wine is listed only below /proc/4242/root, so that case passes
  // only if the search looks inside the sandbox and the result drops the /proc part. Linux appends
  // " (deleted)" to the exe link of a removed file; it has to be cut off before the folder is
  // searched.
  const Case cases[] = {
      {"Steam's prefix and Proton's Wine",
       Facts("/proton/files/bin/wine64-preloader", "A=1\0WINEPREFIX=/steam/compatdata/9/pfx\0"s),
       GameTarget("/steam/compatdata/9/pfx", "/proton/files/bin/wine64")},
      {"no WINEPREFIX: the owner's ~/.wine, a guess",
       Facts("/usr/lib/wine/wine64", "HOME=/elsewhere\0"s),
       Guessed(GameTarget("/home/p/.wine", "/usr/lib/wine/wine64"), true, false)},
      {"an empty WINEPREFIX counts as none",
       Facts("/usr/lib/wine/wine64", "WINEPREFIX=\0"s),
       Guessed(GameTarget("/home/p/.wine", "/usr/lib/wine/wine64"), true, false)},
      {"a loader with no Wine beside it: PATH's wine, a guess",
       Facts("/opt/odd/wine-preloader", "WINEPREFIX=/pfx\0"s),
       Guessed(GameTarget("/pfx", ""), false, true)},
      {"Wine upgraded while the game runs: the build beside is another, a guess",
       Facts("/usr/lib/wine/wine64 (deleted)", "WINEPREFIX=/pfx\0"s),
       Guessed(GameTarget("/pfx", "/usr/lib/wine/wine64"), false, true)},
      {"in a sandbox: the game's own loader and prefix as the game sees them",
       Facts("/usr/lib/wine/wine64", "WINEPREFIX=/sandbox/pfx\0"s, "/home/p", true),
       GameTarget("/sandbox/pfx", "/usr/lib/wine/wine64", true)},
      {"in a sandbox without WINEPREFIX: the HOME it was given",
       Facts("/app/bin/wine-preloader", "HOME=/inside\0"s, "/home/p", true),
       Guessed(GameTarget("/inside/.wine", "/app/bin/wine", true), true, false)},
      {"in a sandbox whose Wine cannot be found inside: nothing to run",
       Facts("/opt/gone/wine64", "WINEPREFIX=/b/pfx\0"s, "/home/p", true), bottlesNoWine},
      {"environment unreadable", Facts("/usr/lib/wine/wine64", std::nullopt), unreadable},
      {"executable unreadable", Facts("", "WINEPREFIX=/pfx\0"s), unreadable},
      {"no WINEPREFIX and no owner's home", Facts("/usr/lib/wine/wine64", ""s, ""), unreadable},
      {"not a Wine process: the usual rule", Facts("/usr/bin/vantaru_sim", "WINEPREFIX=/pfx\0"s),
       fallback},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameRegistryTarget(c.facts, fallback, isProgram), c.expected) << c.what;
  }
  // A sandbox of another user's is blocked with the reason.
  WineProcessFacts foreign =
      Facts("/usr/lib/wine/wine64", "WINEPREFIX=/sandbox/pfx\0"s, "/home/p", true);
  // The viewer is still 1000, so the owner no longer matches. Only the problem is compared, which
  // leaves the wording of its detail free.
  foreign.userOwner = 1001;
  EXPECT_EQ(GameRegistryTarget(foreign, fallback, isProgram).blocked.problem,
            RegistryProblem::CannotJoin);
}

// The ids stand in the order user, mount, PID. A flag in the plan is set where the game's id is
// known and differs from ours.
TEST(WineSandboxTest, TheGamesNamespacesTellWhereItRunsAndWhatToJoin) {
  const NamespaceIds own{1, 2, 3};
  struct Case {
    const char* what;
    NamespaceIds game;
    NamespacePlan plan;
    bool sandbox;
  };
  // A PID namespace of its own does not make a sandbox, because the game still sees the same
  // files; a different mount namespace does. An id of 0 means it could not be read and must not be
  // taken for a difference.
  for (const Case& c : {
           Case{"beside the editor", {1, 2, 3}, {false, false, false}, false},
           Case{"PID namespace only (unshare --pid)", {1, 2, 9}, {false, false, true}, false},
           Case{"Bottles: user, mount and PID", {7, 8, 9}, {true, true, true}, true},
           Case{"Steam's container: user and mount, PID shared", {7, 8, 3}, {true, true, false},
                true},
           Case{"setuid bubblewrap: mount only", {1, 8, 3}, {false, true, false}, true},
           Case{"unreadable counts as ours", {0, 0, 0}, {false, false, false}, false},
       }) {
    const NamespacePlan plan = CompareNamespaces(c.game, own);
    EXPECT_EQ(plan, c.plan) << c.what;
    EXPECT_EQ(plan.sandbox(), c.sandbox) << c.what;
  }
  struct Join {
    const char* what;
    NamespacePlan plan;
    std::optional<uint32_t> owner;
    uint32_t viewer;
    bool refused;
  };
  // Without a sandbox the owner is not needed, so nullopt is accepted. Otherwise the viewer must
  // own the user namespace being joined. With a mount namespace alone there is none to join, so
  // even the matching owner 1000 is refused; viewer 0 gets in regardless.
  for (const Join& c : {
           Join{"no sandbox", {false, false, true}, std::nullopt, 1000, false},
           Join{"the player's own sandbox", {true, true, true}, 1000, 1000, false},
           Join{"another user's sandbox", {true, true, true}, 1001, 1000, true},
           Join{"an owner that cannot be read", {true, true, false}, std::nullopt, 1000, true},
           Join{"setuid bubblewrap", {false, true, false}, 1000, 1000, true},
           Join{"root enters any", {false, true, false}, 1000, 0, false},
       }) {
    // The refusal is a text for the user; an empty one means that joining is allowed.
    EXPECT_EQ(!JoinRefusal(c.plan, c.owner, c.viewer).empty(), c.refused) << c.what;
  }
}

TEST(WineSandboxTest, TheServerSocketFolderOfBothLayouts) {
  struct Case {
    const char* what;
    uint64_t dev, inode;
    uint32_t uid;
    const char* tmpdir;
    std::optional<std::string> debian;
    std::vector<std::string> folders;
  };
  // Device and inode are written in lowercase hex without padding, the uid in decimal: 0x803 and
  // 0x1f give server-803-1f. A Debian name adds a folder in front and keeps the upstream one as
  // the second choice. TMPDIR's closing slash is not doubled, and an empty TMPDIR means /tmp. The
  // device 0x10000000803 needs more than 32 bits.
  const Case cases[] = {
      {"upstream Wine and Proton", 0xfe00, 0xa7241e, 1000, "", std::nullopt,
       {"/tmp/.wine-1000/server-fe00-a7241e"}},
      {"Debian's, under the game's TMPDIR", 0x803, 0x1f, 1000, "/run/user/1000/", "wine-oD9MmH",
       {"/run/user/1000/wine-oD9MmH/server-803-1f", "/tmp/.wine-1000/server-803-1f"}},
      {"Debian's without TMPDIR", 0x803, 0x1f, 0, "", "wine-AbCdEf",
       {"/tmp/wine-AbCdEf/server-803-1f", "/tmp/.wine-0/server-803-1f"}},
      {"a wide device number", 0x10000000803ull, 0x123456789ull, 5, "/", "wine-x",
       {"/wine-x/server-10000000803-123456789", "/tmp/.wine-5/server-10000000803-123456789"}},
      {"a name that climbs out is no name", 1, 2, 7, "/tmp", "../etc",
       {"/tmp/.wine-7/server-1-2"}},
      {"an empty name is no name", 1, 2, 7, "/tmp", "", {"/tmp/.wine-7/server-1-2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WineServerFolders(c.dev, c.inode, c.uid, c.tmpdir, c.debian), c.folders) << c.what;
  }
  struct Map {
    const char* map;
    uint32_t outside;
    std::optional<uint32_t> inside;
  };
  // Each map line holds the first uid inside, the first uid outside and the length of the range.
  // For 100123 the offset from 100000 is 123, so inside it is 100 + 123 = 223. A range of length 1
  // starting at 1000 does not cover 1001, which therefore has no uid inside.
  for (const Map& c : {
           Map{"         0          0 4294967295\n", 1000, 1000},  // the first namespace
           Map{"      1000       1000          1\n", 1000, 1000},  // bwrap's default
           Map{"         0       1000          1\n", 1000, 0},     // bwrap --uid 0
           Map{"       100     100000      65536\n", 100123, 223},
           Map{"      1000       1000          1\n", 1001, std::nullopt},
           Map{"", 1000, std::nullopt},
       }) {
    EXPECT_EQ(UidInside(c.map, c.outside), c.inside) << c.map << c.outside;
  }
}

// The game's variables keep their order, entries without a name or without '=' are dropped, and
// WINEDEBUG and WINEPREFIX are replaced by values appended at the end.
TEST(WineSandboxTest, TheCallTakesOverTheGamesEnvironment) {
  const std::string block =
      "WINEPREFIX=/old\0WINELOADER=/app/bin/wine\0WINEFSYNC=1\0WINEDEBUG=+all\0"
      "LD_LIBRARY_PATH=/app/lib\0=nameless\0no-equals\0TMPDIR=/run/t"s;
  const std::vector<std::string> expected = {
      "WINELOADER=/app/bin/wine", "WINEFSYNC=1",     "LD_LIBRARY_PATH=/app/lib",
      "TMPDIR=/run/t",            "WINEDEBUG=-all", "WINEPREFIX=/sandbox/pfx"};
  // Comparing the whole vector also shows that /old and +all are gone and not merely followed by a
  // second entry of the same name.
  EXPECT_EQ(RegistryCallEnvironment(block, "/sandbox/pfx"), expected);
  EXPECT_EQ(RegistryCallEnvironment("", "/p"),
            (std::vector<std::string>{"WINEDEBUG=-all", "WINEPREFIX=/p"}));
}

// Every step from / down to the program counts, since whoever may write to a folder can swap what
// lies in it.
TEST(WineSandboxTest, RootRunsOnlyWhatNoOtherUserCanChange) {
  constexpr uint32_t kFile = S_IFREG | 0755, kFolder = S_IFDIR | 0755;
  // The programs in /opt and /tmp belong to root with mode 0755, so only the folder above them can
  // be the reason for a refusal.
  const std::map<std::string, PathEntry> base = {
      {"/", {0, kFolder}},       {"/usr", {0, kFolder}},        {"/usr/bin", {0, kFolder}},
      {"/usr/bin/wine", {0, kFile}}, {"/home", {0, kFolder}},   {"/home/p", {1000, kFolder}},
      {"/home/p/wine", {1000, kFile}}, {"/opt", {0, S_IFDIR | 0775}},
      {"/opt/wine", {0, kFile}},  {"/tmp", {0, S_IFDIR | 01777}}, {"/tmp/wine", {0, kFile}},
      {"/usr/bin/link", {0, S_IFLNK | 0777}},
  };
  // A path outside the map has no entry, as with a file that does not exist, and that must count
  // as unsafe.
  const auto stat = [&](const std::string& path) -> std::optional<PathEntry> {
    const auto found = base.find(path);
    if (found == base.end()) return std::nullopt;
    return found->second;
  };
  struct Case {
    const char* path;
    bool safe;
  };
  // The map knows only plain spellings, so "/usr//bin/./wine" passes only if empty and "." parts
  // are skipped. A ".." is refused even where it leads back to the same file, and so are a link
  // owned by root and a relative path.
  for (const Case& c : {Case{"/usr/bin/wine", true}, Case{"/usr//bin/./wine", true},
                        Case{"/home/p/wine", false},  // the owner's folder
                        Case{"/opt/wine", false},     // a folder the group may change
                        Case{"/tmp/wine", false},     // anyone may add to /tmp
                        Case{"/usr/bin/link", false}, Case{"/usr/bin/../bin/wine", false},
                        Case{"/usr/bin/none", false}, Case{"wine", false}, Case{"", false}}) {
    EXPECT_EQ(OnlyRootCanChange(c.path, stat), c.safe) << c.path;
  }
}

// Reads the test's own process, whose true values can be had another way, to check the real /proc
// reading behind the facts made up above.
TEST(WineProcessTest, AProcessShowsItsLoaderEnvironmentAndOwner) {
  const WineProcessFacts self = ReadWineProcessFacts(getpid());
  char exe[4096] = {};
  // readlink adds no terminator; the zeroed buffer and the byte held back keep exe a valid string.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(self.exe, exe);
  ASSERT_TRUE(self.environment.has_value());
  EXPECT_EQ(EnvironmentValue(*self.environment, "PATH").value_or("<none>"),
            std::getenv("PATH") ? std::getenv("PATH") : "<none>");
  EXPECT_FALSE(self.ownerHome.empty());
  // Not a Wine process: the usual rule stands.
  RegistryTarget fallback;
  fallback.prefix = "/p";
  // Every path counts as a program here, so the fallback can only come from the executable's name
  // not being a Wine loader.
  EXPECT_EQ(GameRegistryTarget(self, fallback, [](const std::string&) { return true; }), fallback);
  // A process that is gone shows nothing.
  const WineProcessFacts gone = ReadWineProcessFacts(-1);
  EXPECT_TRUE(gone.exe.empty());
  EXPECT_FALSE(gone.environment.has_value());
}

}  // namespace
