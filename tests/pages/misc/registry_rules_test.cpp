/*
 * Runs the actions that delete, restore and set the game's registry keys against fake registries,
 * then checks the status, what is left in the registry and the order of the logged calls. A filled
 * FakeRegistry stands for a player's machine. WithVirtualStore wraps another one and rewrites the
 * returned status, so that a test can see which copies an action reports. The tests address a
 * value by one path, its key and its name joined by a backslash, and the same path can also name a
 * key.
 */
#include "pages/misc/registry_rules.h"

#include <gtest/gtest.h>

#include "fake_registry.h"

namespace {

using Strings = std::vector<std::string>;

// The game's keys as a player's registry holds them after a while of playing.
void FillLikeTheGame(FakeRegistry& registry) {
  registry.SetText("SOFTWARE\\orvane\\vtr3", "CDriver", "C:\\Games\\Vantaru\\");
  // A value that restoring does not bring back: after a delete and a restore, CDriver alone is
  // expected in this key.
  registry.SetText("SOFTWARE\\orvane\\vtr3", "Version", "1.04");
  // Deletion asks for this key as vTR3_MOVIE, so the tests that expect it gone rely on key names
  // being matched without regard to case, as Windows does.
  registry.SetNumber("SOFTWARE\\orvane\\VTR3_MOVIE", "MOVIE_A", 0x13);
  registry.SetNumber("SOFTWARE\\orvane\\VTR3_MOVIE", "MOVIE_B", 0x1);
  registry.SetNumber("SOFTWARE\\orvane\\VTR3_SAVE", "LAST", 3);
  registry.SetNumber("SOFTWARE\\orvane\\VTR3_S_GAME", "S_GAME_A", 1);
  // Drops whatever the filling logged, so a test that compares the log sees the action's own
  // calls, starting with "ready".
  registry.calls.clear();
}

// A Windows registry where the user has a VirtualStore copy of the keys holding `copied`: a
// change there reaches both copies, and the machine's key refuses (no administrator) where
// `refused` is in the key.
class WithVirtualStore final : public GameRegistry {
 public:
  WithVirtualStore(std::string copied, std::string refused)
      : copied_(std::move(copied)), refused_(std::move(refused)) {}
  // Ready and WorkingFolder name no key, so their results pass through without going to Copies.
  RegistryStatus Ready() override { return machine_.Ready(); }
  // As in the other changing calls, machine_ takes the change before Copies settles the status,
  // even where the key counts as refusing. Judge this class by the status it returns, not by what
  // machine_ holds.
  RegistryStatus SetNumber(std::string_view key, std::string_view name, uint32_t value) override {
    return Copies(key, machine_.SetNumber(key, name, value));
  }
  RegistryStatus SetText(std::string_view key, std::string_view name,
                         std::string_view text) override {
    return Copies(key, machine_.SetText(key, name, text));
  }
  RegistryStatus DeleteValue(std::string_view key, std::string_view name) override {
    return Copies(key, machine_.DeleteValue(key, name));
  }
  RegistryStatus DeleteKey(std::string_view key) override {
    return Copies(key, machine_.DeleteKey(key));
  }
  RegistryStatus WorkingFolder(std::string& folder) override {
    return machine_.WorkingFolder(folder);
  }

 private:
  // Turns the fake's plain status into what a Windows registry with a VirtualStore would report
  // for `key`. Both strings are matched anywhere in the key, and a refusal is settled before the
  // plain copied case.
  RegistryStatus Copies(std::string_view key, RegistryStatus status) const {
    const bool copied = key.find(copied_) != std::string_view::npos;
    // An empty `refused_` means that no key refuses. It has to be tested first, because find()
    // with an empty string matches every key.
    if (!refused_.empty() && key.find(refused_) != std::string_view::npos) {
      // The change still landed in the user's copy, so this is no problem, although the error text
      // is kept.
      if (copied) return {RegistryProblem::None, "error 5", RegistryCopies::VirtualStoreOnly};
      return {RegistryProblem::Refused, "error 5"};
    }
    // A failed status is passed on as it came, since nothing was changed in either copy.
    if (copied && status.ok()) status.copies = RegistryCopies::MachineAndVirtualStore;
    return status;
  }
  FakeRegistry machine_;
  std::string copied_, refused_;
};

TEST(RegistryRulesTest, AnActionSaysWhichCopiesOfTheGamesKeysItChanged) {
  struct Case {
    const char* copied;
    const char* refused;
    RegistryProblem problem;
    RegistryCopies copies;
  };
  // The four pairings of copied and refused. VTR3_NOTHING occurs in no key that SetAllMovies
  // writes, so it switches the VirtualStore copy off. In the last row the key refuses and has no
  // copy, so the problem reaches the caller and `copies` keeps its default, Machine.
  const Case cases[] = {
      {"VTR3_NOTHING", "", RegistryProblem::None, RegistryCopies::Machine},
      {"VTR3_MOVIE", "", RegistryProblem::None, RegistryCopies::MachineAndVirtualStore},
      // No administrator: the machine's key refuses, the game's own copy takes the change.
      {"VTR3_MOVIE", "VTR3_MOVIE", RegistryProblem::None, RegistryCopies::VirtualStoreOnly},
      {"VTR3_NOTHING", "VTR3_MOVIE", RegistryProblem::Refused, RegistryCopies::Machine},
  };
  for (const Case& c : cases) {
    WithVirtualStore registry(c.copied, c.refused);
    const RegistryStatus status = SetAllMovies(registry, true);
    EXPECT_EQ(status.problem, c.problem) << c.copied << " " << c.refused;
    EXPECT_EQ(status.copies, c.copies) << c.copied << " " << c.refused;
  }
}

TEST(RegistryRulesTest, DeletingThenRestoringLeavesOnlyTheInstallFolder) {
  FakeRegistry registry;
  FillLikeTheGame(registry);
  EXPECT_TRUE(DeleteGameKeys(registry).ok());
  EXPECT_TRUE(registry.Subkeys("SOFTWARE\\orvane").empty());
  EXPECT_TRUE(RestoreInstallFolder(registry).ok());
  EXPECT_EQ(registry.Subkeys("SOFTWARE\\orvane"), Strings{"SOFTWARE\\orvane\\vtr3"});
  EXPECT_EQ(registry.ValueNames("SOFTWARE\\orvane\\vtr3"), Strings{"CDriver"});
  // The restored text comes from the fake's working folder, not from the C: path that was filled
  // in before.
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\vtr3\\CDriver")->text, "D:\\Games\\X\\");
}

// The registry is asked once whether it is ready. Then each path is tried as a value of the parent
// key and, as no such value exists here, as a key.
TEST(RegistryRulesTest, DeletingTriesEachKeyAsAValueFirstInTheGamesOrder) {
  FakeRegistry registry;
  FillLikeTheGame(registry);
  DeleteGameKeys(registry);
  EXPECT_EQ(registry.calls, (Strings{
                                "ready",
                                "delete value SOFTWARE\\orvane\\vtr3",
                                "delete key SOFTWARE\\orvane\\vtr3",
                                "delete value SOFTWARE\\orvane\\vTR3_MOVIE",
                                "delete key SOFTWARE\\orvane\\vTR3_MOVIE",
                                "delete value SOFTWARE\\orvane\\VTR3_SAVE",
                                "delete key SOFTWARE\\orvane\\VTR3_SAVE",
                                "delete value SOFTWARE\\orvane\\VTR3_S_GAME",
                                "delete key SOFTWARE\\orvane\\VTR3_S_GAME",
                            }));
}

TEST(RegistryRulesTest, AValueNamedLikeAKeyIsDeletedInsteadOfTheKey) {
  FakeRegistry registry;
  FillLikeTheGame(registry);
  // A value of SOFTWARE\orvane with the same path as the VTR3_SAVE key. Deleting it succeeds, so
  // the key of that path is left alone.
  registry.SetNumber("SOFTWARE\\orvane", "VTR3_SAVE", 5);
  DeleteGameKeys(registry);
  EXPECT_FALSE(registry.ValueAt("SOFTWARE\\orvane\\VTR3_SAVE").has_value());
  EXPECT_TRUE(registry.HasKey("SOFTWARE\\orvane\\VTR3_SAVE"));
}

TEST(RegistryRulesTest, AKeyWithSubkeysStaysAndTheOthersGo) {
  FakeRegistry registry;
  FillLikeTheGame(registry);
  // The extra subkey makes VTR3_SAVE undeletable, as Windows refuses to delete a key that has
  // subkeys. The action still reports success, and the key keeps its value LAST.
  registry.SetNumber("SOFTWARE\\orvane\\VTR3_SAVE\\Slot1", "Used", 1);
  EXPECT_TRUE(DeleteGameKeys(registry).ok());
  EXPECT_EQ(registry.Subkeys("SOFTWARE\\orvane"), Strings{"SOFTWARE\\orvane\\VTR3_SAVE"});
  EXPECT_EQ(registry.ValueNames("SOFTWARE\\orvane\\VTR3_SAVE"), Strings{"LAST"});
}

TEST(RegistryRulesTest, DeletingWhatIsNotThereIsNoProblem) {
  FakeRegistry registry;
  EXPECT_TRUE(DeleteGameKeys(registry).ok());
  EXPECT_FALSE(registry.HasKey("SOFTWARE\\orvane"));
}

// A folder without a final backslash gets one, while "D:\" is stored unchanged. Quotes,
// semicolons, %PATH% and backquotes are stored as they are, with nothing expanded or escaped.
TEST(RegistryRulesTest, TheInstallFolderGetsExactlyOneTrailingBackslash) {
  struct Case {
    const char* folder;
    const char* stored;
  };
  for (const Case& c :
       {Case{"D:\\Games\\X", "D:\\Games\\X\\"}, Case{"D:\\", "D:\\"},
        Case{"Z:\\home\\a \"quoted\" name; rm -rf ~", "Z:\\home\\a \"quoted\" name; rm -rf ~\\"},
        Case{"Z:\\tmp\\%PATH% & $(x) `y`", "Z:\\tmp\\%PATH% & $(x) `y`\\"}}) {
    FakeRegistry registry;
    registry.workingFolder = c.folder;
    EXPECT_TRUE(RestoreInstallFolder(registry).ok());
    const auto value = registry.ValueAt("SOFTWARE\\orvane\\vtr3\\CDriver");
    // Stops here when the value is missing, since the next lines dereference the optional.
    ASSERT_TRUE(value.has_value());
    EXPECT_FALSE(value->isNumber);
    EXPECT_EQ(value->text, c.stored);
  }
}

TEST(RegistryRulesTest, MoviesAreUnlockedWithEveryBitTheGameKnowsAndLockedWithZero) {
  FakeRegistry registry;
  EXPECT_TRUE(SetAllMovies(registry, true).ok());
  EXPECT_TRUE(registry.HasKey("SOFTWARE\\orvane\\VTR3_MOVIE"));  // created when missing
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_A")->number, 0xFFFFFFFFu);
  // MOVIE_B gets its low 20 bits set, while MOVIE_A gets all 32.
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_B")->number, 0x000FFFFFu);
  EXPECT_TRUE(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_B")->isNumber);
  EXPECT_TRUE(SetAllMovies(registry, false).ok());
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_A")->number, 0u);
  EXPECT_EQ(registry.ValueAt("SOFTWARE\\orvane\\VTR3_MOVIE\\MOVIE_B")->number, 0u);
  // Locking writes zeros over the values and does not delete them, so both names remain.
  EXPECT_EQ(registry.ValueNames("SOFTWARE\\orvane\\VTR3_MOVIE"), (Strings{"MOVIE_A", "MOVIE_B"}));
}

TEST(RegistryRulesTest, MiniGamesAreSetToOneAndBackToZeroUnderTheirOwnSpelling) {
  FakeRegistry registry;
  EXPECT_TRUE(SetAllMiniGames(registry, true).ok());
  EXPECT_EQ(registry.ValueNames("SOFTWARE\\orvane\\VTR3_S_GAME"),
            (Strings{"S_GAME_A", "S_GAME_b", "S_GAME_c"}));
  // The entries of kMiniGames are full paths ending in the value's name, so they go to ValueAt
  // unchanged.
  for (const char* path : game_registry::kMiniGames) {
    EXPECT_EQ(registry.ValueAt(path)->number, 1u) << path;
  }
  EXPECT_TRUE(SetAllMiniGames(registry, false).ok());
  for (const char* path : game_registry::kMiniGames) {
    EXPECT_EQ(registry.ValueAt(path)->number, 0u) << path;
  }
}

TEST(RegistryRulesTest, ARegistryThatCannotBeReachedIsNotTouched) {
  FakeRegistry registry;
  FillLikeTheGame(registry);
  // Set after the filling, so the keys exist and an action that ignored the answer would show up
  // in the log.
  registry.ready = {RegistryProblem::NoWine, "wine"};
  EXPECT_EQ(RestoreInstallFolder(registry).problem, RegistryProblem::NoWine);
  EXPECT_EQ(DeleteGameKeys(registry).problem, RegistryProblem::NoWine);
  EXPECT_EQ(SetAllMovies(registry, true).problem, RegistryProblem::NoWine);
  EXPECT_EQ(SetAllMiniGames(registry, false).problem, RegistryProblem::NoWine);
  // One "ready" for each of the four actions and nothing after it: they stop before their first
  // change.
  EXPECT_EQ(registry.calls, (Strings{"ready", "ready", "ready", "ready"}));
}

}  // namespace
