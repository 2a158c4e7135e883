// The pure parts of working in the game's own Wine setup: the `reg` argument vectors (always the
// 32-bit view, where the 32-bit game keeps its settings), reading a process's environment block,
// and finding the Wine program beside the loader that runs the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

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

TEST(WineProcessTest, EnvironmentValuesAreFoundByTheirWholeName) {
  const std::string block =
      "HOME=/home/p\0WINEPREFIX_OLD=/old\0WINEPREFIX=/games/pfx\0"
      "EMPTY=\0EQUALS=a=b\0LAST=no-terminator"s;
  struct Case {
    const char* name;
    std::optional<std::string> value;
  };
  for (const Case& c :
       {Case{"WINEPREFIX", "/games/pfx"}, Case{"HOME", "/home/p"}, Case{"EMPTY", ""},
        Case{"EQUALS", "a=b"}, Case{"LAST", "no-terminator"}, Case{"WINE", std::nullopt},
        Case{"PREFIX", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(EnvironmentValue(block, c.name), c.value) << c.name;
  }
  EXPECT_EQ(EnvironmentValue("", "HOME"), std::nullopt);
  EXPECT_EQ(EnvironmentValue("\0\0HOME"s, "HOME"), std::nullopt);
}

TEST(WineProcessTest, TheWineProgramIsTheOneBesideTheLoader) {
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

TEST(WineProcessTest, TheGamesPrefixAndWineComeFromItsProcess) {
  const auto isProgram = [](const std::string& path) {
    return path == "/proton/files/bin/wine64" || path == "/usr/lib/wine/wine64";
  };
  RegistryTarget fallback;
  fallback.prefix = "/home/editor/.wine";
  using Origin = RegistryTarget::Origin;
  struct Case {
    const char* what;
    WineProcessFacts facts;
    RegistryTarget expected;
  };
  const Case cases[] = {
      {"Steam's prefix and Proton's Wine",
       {"/proton/files/bin/wine64-preloader", "A=1\0WINEPREFIX=/steam/compatdata/9/pfx\0"s,
        "/home/p"},
       {Origin::Game, "/steam/compatdata/9/pfx", "/proton/files/bin/wine64"}},
      {"no WINEPREFIX: the owner's ~/.wine",
       {"/usr/lib/wine/wine64", "HOME=/elsewhere\0"s, "/home/p"},
       {Origin::Game, "/home/p/.wine", "/usr/lib/wine/wine64"}},
      {"an empty WINEPREFIX counts as none",
       {"/usr/lib/wine/wine64", "WINEPREFIX=\0"s, "/home/p"},
       {Origin::Game, "/home/p/.wine", "/usr/lib/wine/wine64"}},
      {"a loader with no Wine beside it: PATH's wine",
       {"/opt/odd/wine-preloader", "WINEPREFIX=/pfx\0"s, "/home/p"},
       {Origin::Game, "/pfx", ""}},
      {"environment unreadable",
       {"/usr/lib/wine/wine64", std::nullopt, "/home/p"},
       {Origin::GameUnreadable, "/home/editor/.wine", ""}},
      {"executable unreadable",
       {"", "WINEPREFIX=/pfx\0"s, "/home/p"},
       {Origin::GameUnreadable, "/home/editor/.wine", ""}},
      {"no WINEPREFIX and no owner's home",
       {"/usr/lib/wine/wine64", ""s, ""},
       {Origin::GameUnreadable, "/home/editor/.wine", ""}},
      {"not a Wine process: the usual rule",
       {"/usr/bin/vantaru_sim", "WINEPREFIX=/pfx\0"s, "/home/p"},
       fallback},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameRegistryTarget(c.facts, fallback, isProgram), c.expected) << c.what;
  }
}

TEST(WineProcessTest, AProcessShowsItsLoaderEnvironmentAndOwner) {
  const WineProcessFacts self = ReadWineProcessFacts(getpid());
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(self.exe, exe);
  ASSERT_TRUE(self.environment.has_value());
  EXPECT_EQ(EnvironmentValue(*self.environment, "PATH").value_or("<none>"),
            std::getenv("PATH") ? std::getenv("PATH") : "<none>");
  EXPECT_FALSE(self.ownerHome.empty());
  // Not a Wine process: the usual rule stands.
  RegistryTarget fallback;
  fallback.prefix = "/p";
  EXPECT_EQ(GameRegistryTarget(self, fallback, [](const std::string&) { return true; }), fallback);
  // A process that is gone shows nothing.
  const WineProcessFacts gone = ReadWineProcessFacts(-1);
  EXPECT_TRUE(gone.exe.empty());
  EXPECT_FALSE(gone.environment.has_value());
}

}  // namespace
