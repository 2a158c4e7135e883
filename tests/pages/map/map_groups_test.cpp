/*
 * Drives the map page's five groups against a fake game and compares the memory they leave, the
 * sounds, the key presses and the waits with what is expected. The groups are built on one
 * MapShared, which is how an exit step can fill boxes reached through the chest group. The step
 * buttons walk an object table with a cursor that holds the next slot to look at and goes back to
 * 0 when the list ends. Jumps need a known leader position, so tests that expect one call
 * RefreshLeader before stepping.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <set>

#include "fake_map_game.h"
#include "link/key_press.h"
#include "pages/character/character_rules.h"
#include "pages/map/chest_group.h"
#include "pages/map/element_group.h"
#include "pages/map/exit_group.h"
#include "pages/map/mechanism_group.h"
#include "pages/map/save_point_group.h"
#include "recording_prompt_sounds.h"
#include "shell/box_number.h"
#include "shell/catalog_list_model.h"
#include "shell/catalog_models.h"
#include "shell/lock_switch.h"
#include "shell/message_presenter.h"
#include "shell/value_box.h"

namespace {

using G = FakeMapGame;
using Sound = RecordingPromptSounds::Sound;

// Swallows messages so that a test never has to dismiss one.
class SilentMessages final : public MessagePresenter {
 public:
  void Show(const QString&, const QString&) override {}
};

// Keeps presses and releases in the order they were sent, so one tap of a key is two entries, such
// as {32, true} and {32, false}. The optional third argument is not recorded.
class RecordingKeys final : public KeySender {
 public:
  void SendKey(int32_t virtualKey, bool down, std::optional<bool>) override {
    sent.emplace_back(virtualKey, down);
  }
  std::vector<std::pair<int32_t, bool>> sent;
};

// Built at the first call and then shared by the tests in this program. As a function-local static
// it outlives the fixtures whose groups use its models.
const CatalogModels& Catalogs() {
  static const CatalogModels catalogs;
  return catalogs;
}

// A set drops order and repeats: comparing it tells where writes went, not how many there were.
std::set<uint32_t> WrittenAddresses(const FakeGameMemory& fake) {
  std::set<uint32_t> addresses;
  for (const auto& write : fake.writes()) addresses.insert(write.address);
  return addresses;
}

class MapGroupsTest : public testing::Test {
 protected:
  // The lambdas capture this rather than values, so a test can change gameInFront or duringWait
  // after the groups are built and still affect them.
  MapGroupsTest() {
    MapServices services;
    services.keys = &keys;
    services.gameInFront = [this] { return gameInFront; };
    // Logs the requested delay and returns without sleeping. duringWait runs at the point where
    // the real delay would pass, which lets a test look at the game's state in the middle of an
    // operation.
    services.wait = [this](int32_t milliseconds) {
      waits.push_back(milliseconds);
      if (duringWait) duringWait();
    };
    shared = std::make_shared<MapShared>(context, services);
    chests = std::make_unique<ChestGroup>(shared, Catalogs().itemsWithNoItem());
    exits = std::make_unique<ExitGroup>(shared);
    elements = std::make_unique<ElementGroup>(shared);
    savePoints = std::make_unique<SavePointGroup>(shared);
    mechanisms = std::make_unique<MechanismGroup>(shared);
  }

  // The character refresh's reading of leader slot 1.
  void RefreshLeader(float x, float y, float z) {
    // The position is both poked into memory and handed to the page, so the two agree. With the
    // actor in slot 1, x is at 0xC08164 + 0x9C = 0xC08200, and y and z follow at 4-byte steps.
    LeaderPosition position;
    position.actor = G::Actor(1);
    position.coordinates = G::Actor(1, 0x9C);
    position.xyz = {x, y, z};
    for (uint32_t axis = 0; axis < 3; ++axis) {
      game.fake.PokeFloat(position.coordinates + 4 * axis, position.xyz[axis]);
    }
    exits->showLeaderPosition(position);
  }
  // Selecting the old text first makes the keys replace it. Real key clicks emit textEdited, which
  // setText does not, and they pass through the partial texts: "123" is first "1", then "12".
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  // Declaration order matters: context refers to the members above it, and the groups come last so
  // that they are destroyed before the game, sounds and keys they work with.
  FakeMapGame game;
  RecordingPromptSounds sounds;
  SilentMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  RecordingKeys keys;
  bool gameInFront = true;
  std::vector<int32_t> waits;
  std::function<void()> duringWait;
  std::shared_ptr<MapShared> shared;
  std::unique_ptr<ChestGroup> chests;
  std::unique_ptr<ExitGroup> exits;
  std::unique_ptr<ElementGroup> elements;
  std::unique_ptr<SavePointGroup> savePoints;
  std::unique_ptr<MechanismGroup> mechanisms;
};

// --- Chests. -----------------------------------------------------------------------------------

TEST_F(MapGroupsTest, PastTheLastChestTheListEndsAndTheNextClickStartsAtSlotZero) {
  game.Place(G::Outdoor(3), 41);
  game.Place(G::Outdoor(11), 41);
  chests->clickNextChest(MapTable::Outdoor);
  chests->clickNextChest(MapTable::Outdoor);
  // The chests were found in slots 3 and 11, and the cursor stands one past the last find.
  ASSERT_EQ(chests->cursor().nextSlot, 12);
  sounds.Clear();

  chests->clickNextChest(MapTable::Outdoor);
  EXPECT_EQ(chests->kindLabel()->text(), "物品已完");
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::Off});
  // The address box is left on the table's last slot, 0xC21318 + 100 * 0x380 = 0xC37118, although
  // the cursor has already gone back to 0.
  EXPECT_EQ(chests->addressBox()->text(), QString::number(G::Outdoor(100), 16).toUpper());
  EXPECT_EQ(chests->cursor().nextSlot, 0);

  chests->clickNextChest(MapTable::Outdoor);
  EXPECT_EQ(chests->kindLabel()->text(), "小宝箱");
  EXPECT_EQ(chests->addressBox()->text(), QString::number(G::Outdoor(3), 16).toUpper());
  EXPECT_EQ(chests->kindBox()->text(), "41");
  EXPECT_EQ(chests->cursor().nextSlot, 4);
}

TEST_F(MapGroupsTest, AMoneyChestWithoutAnItemShowsTheNoItemRow) {
  game.Place(G::Indoor(5), 24);
  game.fake.Poke32(G::Indoor(5, G::kItems), 0);
  game.fake.Poke32(G::Indoor(5, G::kMoney), 750);
  chests->clickNextChest(MapTable::Indoor);
  EXPECT_EQ(chests->kindLabel()->text(), "物品金钱");
  // The row is looked up by item id. Id 0 has a row of its own, 408, so a chest without an item
  // gets a real selection instead of -1.
  EXPECT_EQ(chests->itemPicker(0)->currentIndex(), 408);
  EXPECT_EQ(Catalogs().itemsWithNoItem()->idAt(408), 0);
  EXPECT_EQ(chests->moneyBox()->text(), "750");
  EXPECT_TRUE(chests->itemPicker(0)->isEnabled());
  EXPECT_TRUE(chests->moneyBox()->isEnabled());
  for (int k = 1; k < 5; ++k) EXPECT_FALSE(chests->itemPicker(k)->isEnabled());
  EXPECT_FALSE(chests->elementPicker()->isEnabled());
  // Filling the pickers and boxes from memory must not be taken for an edit and written back.
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(MapGroupsTest, ABigChestShowsItsItemsAndElementAndAnUnknownIdLeavesThePicker) {
  const CatalogListModel* items = Catalogs().itemsWithNoItem();
  game.Place(G::Outdoor(2), 26);
  for (int k = 0; k < 5; ++k) {
    // The five item ids are consecutive 32-bit words from 0xA8 to 0xB8.
    game.fake.Poke32(G::Outdoor(2, G::kItems + 4 * k), items->idAt(10 + k));
  }
  game.fake.Poke8(G::Outdoor(2, G::kElement), 3);
  chests->clickNextChest(MapTable::Outdoor);
  EXPECT_EQ(chests->kindLabel()->text(), "大宝箱");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(chests->itemPicker(k)->currentIndex(), 10 + k);
  EXPECT_EQ(chests->elementPicker()->currentIndex(), 3);
  EXPECT_FALSE(chests->moneyBox()->isEnabled());

  // The next big chest holds an id no catalog row has as its third item.
  game.Place(G::Outdoor(7), 26);
  game.fake.Poke32(G::Outdoor(7, G::kItems + 8), 77777);
  chests->clickNextChest(MapTable::Outdoor);
  // Shows that the step did reach slot 7, so row 12 below is the previous chest's third item left
  // standing and not a step that failed.
  EXPECT_EQ(chests->cursor().nextSlot, 8);
  EXPECT_EQ(chests->itemPicker(2)->currentIndex(), 12);
}

// After "物品已完" the cursor stands on the table start, which is no chest: the editors show
// nothing and write nothing, Shift+Q included, until the next chest is found.
TEST_F(MapGroupsTest, AfterTheLastChestTheEditorsShowAndWriteNothing) {
  game.Place(G::Outdoor(0), 7);  // whatever lies in slot 0
  game.Place(G::Outdoor(2), 26);
  game.fake.Poke32(G::Outdoor(2, G::kItems), Catalogs().itemsWithNoItem()->idAt(10));
  game.fake.Poke32(G::Outdoor(2, G::kMoney), 500);
  chests->clickNextChest(MapTable::Outdoor);
  chests->clickNextChest(MapTable::Outdoor);
  ASSERT_EQ(chests->kindLabel()->text(), "物品已完");
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(chests->itemPicker(k)->currentIndex(), -1) << k;
    EXPECT_FALSE(chests->itemPicker(k)->isEnabled()) << k;
  }
  EXPECT_EQ(chests->elementPicker()->currentIndex(), -1);
  EXPECT_EQ(chests->moneyBox()->text(), "");

  // The 0x100 bytes reach past the highest object field used here, the destination at 0xDC, so a
  // stray edit to slot 0 would show in the comparison.
  const std::string slotZero = game.fake.PeekBytes(G::Outdoor(0), 0x100);
  game.fake.ClearWrites();
  // The pickers are disabled by now, so a user could not operate them. Emitting the signals
  // directly checks that the handlers themselves refuse to write.
  emit chests->itemPicker(0)->activated(5);
  emit chests->elementPicker()->activated(2);
  chests->moneyBox()->applyText("99");
  chests->clickResetCurrent();
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(game.fake.PeekBytes(G::Outdoor(0), 0x100), slotZero);

  // The search starts over at slot 0, passes the non-chest there and finds slot 2 again, after
  // which edits reach the game once more.
  chests->clickNextChest(MapTable::Outdoor);
  emit chests->elementPicker()->activated(2);
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(2, G::kElement)), 2);
}

TEST_F(MapGroupsTest, AfterTheLastMechanismItsEditorsShowAndWriteNothing) {
  game.Place(G::Outdoor(0), 7);
  game.Place(G::Outdoor(4), 12);
  game.fake.Poke32(G::Outdoor(4, G::kItems), 3);
  mechanisms->clickNextMechanism();
  // The opener field holds the picker's row directly, so the stored 3 selects row 3. The assertion
  // makes sure there is a selection for the next step to clear.
  ASSERT_EQ(mechanisms->openerPicker()->currentIndex(), 3);
  mechanisms->clickNextMechanism();  // the end of the list
  EXPECT_EQ(mechanisms->openerPicker()->currentIndex(), -1);
  EXPECT_EQ(mechanisms->countBox()->text(), "");
  game.fake.ClearWrites();
  emit mechanisms->openerPicker()->activated(1);
  mechanisms->countBox()->applyText("4");
  EXPECT_TRUE(game.fake.writes().empty());
}

TEST_F(MapGroupsTest, TheEditorsWriteToTheCurrentChestOnlyOnceAStepHasRun) {
  // No step has run yet, so there is no current chest for the typed amount to go to.
  Type(chests->moneyBox(), "123");
  EXPECT_TRUE(game.fake.writes().empty());

  game.Place(G::Outdoor(6), 26);
  chests->clickNextChest(MapTable::Outdoor);
  sounds.Clear();
  game.fake.ClearWrites();
  chests->itemPicker(4)->setCurrentIndex(5);
  // The index change above emits no activated signal, and it is activated that leads to the write.
  // The fifth item lands at 0xA8 + 4 * 4 = 0xB8.
  emit chests->itemPicker(4)->activated(5);
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6, 0xB8)), Catalogs().itemsWithNoItem()->idAt(5));
  emit chests->elementPicker()->activated(4);
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(6, G::kElement)), 4);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
  // A big chest leaves the money box disabled, and a disabled widget ignores key clicks.
  chests->moneyBox()->setEnabled(true);
  Type(chests->moneyBox(), "99");
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6, G::kMoney)), 99);
  EXPECT_EQ(sounds.played().size(), 2u);  // the money box is silent
}

TEST_F(MapGroupsTest, AnOutdoorBigChestIsOpenedWithTwoSpacePressesNotItsFlag) {
  // Without a known leader position the jump would be left out.
  RefreshLeader(1, 2, 3);
  game.Place(G::Outdoor(8), 26, 500, 6, -70);
  game.fake.Poke8(G::Outdoor(8, G::kLayer), 2);
  chests->autoTakeBox()->setChecked(true);
  chests->jumpBox()->setChecked(true);
  game.fake.ClearWrites();
  chests->clickNextChest(MapTable::Outdoor);
  using Key = std::pair<int32_t, bool>;
  EXPECT_EQ(keys.sent, (std::vector<Key>{{32, true}, {32, false}, {32, true}, {32, false}}));
  // The use word stays 0: an outdoor big chest is left for the game to open in answer to the key
  // presses.
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(8)), 0);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x9C)), 500.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA4)), -70.0f);
  // The chest's layer is a single byte in its record, while the map layer it is copied to is read
  // here as a 32-bit word.
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 2);

  // Without the game in front nothing is pressed; indoors the flag takes any chest. The shared
  // cursor goes on from slot 9, so the indoor chest in slot 1 is passed over.
  keys.sent.clear();
  gameInFront = false;
  game.Place(G::Indoor(1), 26);
  game.Place(G::Indoor(12), 26);
  chests->clickNextChest(MapTable::Indoor);
  EXPECT_TRUE(keys.sent.empty());
  // The cursor was at 9 after the outdoor chest, so the indoor search finds slot 12, and there the
  // use flag is set without a key press.
  EXPECT_EQ(game.fake.Peek8(G::Indoor(12)), 1);
  EXPECT_EQ(game.fake.Peek8(G::Indoor(1)), 0);
}

TEST_F(MapGroupsTest, ResetCurrentAndTakeAllActOnTheGame) {
  game.Place(G::Outdoor(1), 41);
  game.fake.Poke32(G::Outdoor(1), 1);
  chests->clickNextChest(MapTable::Outdoor);
  chests->clickResetCurrent();
  // The mask limits the check to the low 16 bits, the part that reset clears and take-all sets to
  // 1 again.
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(1)) & 0xFFFF, 0);
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(1, G::kShown)), 1);
  chests->clickTakeAll();
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(1)) & 0xFFFF, 1);
}

TEST_F(MapGroupsTest, WithoutAGameEveryButtonDoesNothingAtAll) {
  game.Place(G::Outdoor(1), 41);
  // A chest is waiting in slot 1 and the memory is still mapped, so it is the zero process id that
  // makes the buttons do nothing, down to leaving the cursor at 0.
  game.game.gamePid = 0;
  chests->clickNextChest(MapTable::Outdoor);
  chests->clickTakeAll();
  exits->clickNextExit();
  exits->clickToggleMapLayer();
  elements->clickClearMonsters();
  savePoints->clickIndoorAutoSave();
  mechanisms->clickOpenAll();
  EXPECT_TRUE(sounds.played().empty());
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(chests->cursor().nextSlot, 0);
}

// --- Exits and coordinates. --------------------------------------------------------------------

TEST_F(MapGroupsTest, TheNextExitSkipsExitsWithoutDestinationOrPlaceAndJumpsWithTheLayer) {
  RefreshLeader(1, 2, 3);
  // Slots 0 to 2 each fail one condition for a different reason, and slot 3 is the first to meet
  // them all: an exit kind, a destination and a place that is not the origin.
  game.Place(G::Outdoor(0), 0, 5, 5, 5);  // no destination
  game.Place(G::Outdoor(1), 14, 0, 0, 0);
  game.fake.Poke32(G::Outdoor(1, G::kDestination), 9);  // nowhere on the map
  game.Place(G::Outdoor(2), 41, 7, 7, 7);
  game.fake.Poke32(G::Outdoor(2, G::kDestination), 9);  // not an exit
  game.Place(G::Outdoor(3), 25, 300, 20, -400);
  game.fake.Poke32(G::Outdoor(3, G::kDestination), 31);
  game.fake.Poke8(G::Outdoor(3, G::kLayer), 1);

  exits->clickNextExit();
  EXPECT_EQ(chests->destinationBox()->text(), "31");
  EXPECT_EQ(chests->kindBox()->text(), "25");
  EXPECT_EQ(exits->cursor().nextSlot, 4);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x9C)), 300.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA0)), 20.0f);
  // The leader's position is kept twice, at the start of the actor record and at 0x9C, and a jump
  // has to write both.
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x0)), 300.0f);
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 1);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
  exits->clickNextExit();
  EXPECT_EQ(sounds.played().back(), Sound::Off);
}

TEST_F(MapGroupsTest, TheRefreshShowsTheLeaderAndTypingAnAxisWritesItWithoutTruncation) {
  RefreshLeader(1200.5f, 16, -860);
  game.fake.ClearWrites();
  EXPECT_EQ(exits->coordinateBox(Axis::X)->text(), "1200.5");
  EXPECT_EQ(exits->coordinateBox(Axis::Z)->text(), "-860");
  // The refresh sets the box texts itself, and that must not count as typing, or showing a
  // position would write it back to the game.
  EXPECT_TRUE(game.fake.writes().empty());

  Type(exits->coordinateBox(Axis::Z), "12.7");
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA4)), 12.7f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x8)), 12.7f);
  Type(exits->coordinateBox(Axis::Y), "abc");
  // Text that is no number counts as 0 and is still written.
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA0)), 0.0f);
  EXPECT_TRUE(sounds.played().empty());
}

TEST_F(MapGroupsTest, ForwardWithStep100AtZ12Point7GoesToMinus88) {
  RefreshLeader(0, 0, 12.7f);
  EXPECT_EQ(exits->stepBox(0)->text(), "100");
  EXPECT_EQ(exits->stepBox(2)->text(), "50");
  QTest::mouseClick(exits->moveButton(MoveDirection::Forward), Qt::LeftButton);
  // 12.7 - 100 is -87.3, which cut toward zero would give -87. The expected -88 is 12 - 100, with
  // the fraction dropped before the step is taken.
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA4)), -88.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x8)), -88.0f);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(MapGroupsTest, SavedCoordinatesComeBackTruncated) {
  RefreshLeader(10.9f, -3.5f, 99);
  exits->clickSaveCoordinates();
  // Saving keeps the fraction in the box. It is lost on restoring, which cuts toward zero, so 10.9
  // becomes 10 and -3.5 becomes -3, not -4.
  EXPECT_EQ(exits->savedBox(Axis::X)->text(), "10.9");
  RefreshLeader(500, 500, 500);
  exits->clickRestoreCoordinates();
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x9C)), 10.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA0)), -3.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA4)), 99.0f);
}

TEST_F(MapGroupsTest, ShownCoordinatesComeBackAsTheSameFloat) {
  // The values need different numbers of digits and include very large and very small ones; a
  // fixed count of decimals would turn 1e-7 into 0.
  for (const float x : {123456.7f, 12.7f, -0.1f, 3.4e20f, 1e-7f}) {
    RefreshLeader(x, 0, 0);
    exits->clickSaveCoordinates();
    EXPECT_EQ(BoxFloatNumber(exits->coordinateBox(Axis::X)->text()), x);
    EXPECT_EQ(BoxFloatNumber(exits->savedBox(Axis::X)->text()), x);
  }
  EXPECT_EQ(exits->savedBox(Axis::X)->text(), "1e-07");
  RefreshLeader(123456.7f, 0, 0);
  // The nearest float is really 123456.703125. The box shows the short text that still reads back
  // as the same float.
  EXPECT_EQ(exits->coordinateBox(Axis::X)->text(), "123456.7");
}

TEST_F(MapGroupsTest, RestoringWithAllThreeSavedBoxesEmptyDoesNothing) {
  RefreshLeader(10, 20, 30);
  game.fake.ClearWrites();
  exits->clickRestoreCoordinates();
  // A blank counts as empty. Were empty boxes read as 0 here too, the leader would be sent to the
  // origin.
  exits->savedBox(Axis::Y)->setText(" ");
  exits->clickRestoreCoordinates();
  EXPECT_TRUE(game.fake.writes().empty());
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x9C)), 10.0f);
  EXPECT_TRUE(sounds.played().empty());
}

// Typed coordinates are a place as good as saved ones, before any "保存坐标"; an empty box is 0.
TEST_F(MapGroupsTest, RestoringSendsTheLeaderToWhatTheSavedBoxesHold) {
  RefreshLeader(10, 20, 30);
  exits->savedBox(Axis::X)->setText("-7.9");
  exits->savedBox(Axis::Z)->setText("44");
  exits->clickRestoreCoordinates();
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0x9C)), -7.0f);
  // Y was left empty, but since other boxes are filled it is taken as 0 and the restore goes
  // ahead.
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA0)), 0.0f);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA4)), 44.0f);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

TEST_F(MapGroupsTest, TheLayerButtonShowsTheLayerWritten) {
  // Layer 3 is neither of the two the button writes: it goes to 0, and the next click goes from 0
  // to 1. The sound follows the layer written, Off for 0 and On for 1.
  game.fake.Poke32(G::kMapLayer, 3);
  exits->clickToggleMapLayer();
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 0);
  EXPECT_EQ(exits->layerButton()->text(), "地图层次0");
  exits->clickToggleMapLayer();
  EXPECT_EQ(exits->layerButton()->text(), "地图层次1");
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::Off, Sound::On}));
}

// Before the first refresh the page does not know where the leader is: nothing moves.
TEST_F(MapGroupsTest, MovesAndJumpsWaitForTheFirstRefresh) {
  // Slot 0 is an exit with a destination and a place, so the next-exit click would jump there if
  // the leader were known.
  game.Place(G::Outdoor(0), 0, 5, 5, 5);
  game.fake.Poke32(G::Outdoor(0, G::kDestination), 3);
  exits->clickMove(MoveDirection::Up);
  exits->clickRestoreCoordinates();
  exits->clickNextExit();
  EXPECT_TRUE(game.fake.writes().empty());
}

// --- Elements and monsters. --------------------------------------------------------------------

TEST_F(MapGroupsTest, SkippingExitsTriggersEveryOtherSlotToTheEndOfTheTable) {
  // Every third slot, 0, 3, 6 up to 99, becomes an exit, and the loop includes slot 100, the last
  // one of the table.
  for (int slot = 0; slot <= 100; ++slot) game.Place(G::Outdoor(slot), slot % 3 == 0 ? 14 : 7);
  game.Place(G::Outdoor(5), 26);  // a big chest is not triggered through its flag
  elements->skipExitsBox()->setChecked(true);
  elements->triggerBox()->setChecked(true);
  // One click runs through the whole table here because jumping is off, so no single element stops
  // the walk.
  elements->clickNextElement();
  for (int slot = 0; slot <= 100; ++slot) {
    const bool triggered = slot % 3 != 0 && slot != 5;
    EXPECT_EQ(game.fake.Peek8(G::Outdoor(slot)), triggered ? 1 : 0) << slot;
  }
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::Off});
  EXPECT_EQ(elements->cursor().nextSlot, 0);
}

TEST_F(MapGroupsTest, AnElementJumpOpensABigChestWithOneSpacePress) {
  RefreshLeader(1, 2, 3);
  game.Place(G::Outdoor(0), 0);
  game.Place(G::Outdoor(1), 26, 44, 55, 66);
  game.fake.Poke8(G::Outdoor(1, G::kLayer), 4);
  elements->skipExitsBox()->setChecked(true);
  elements->triggerBox()->setChecked(true);
  elements->jumpBox()->setChecked(true);
  elements->clickNextElement();
  using Key = std::pair<int32_t, bool>;
  // One tap, where the chest group sends two for the same kind of chest.
  EXPECT_EQ(keys.sent, (std::vector<Key>{{32, true}, {32, false}}));
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA0)), 55.0f);
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 0);  // without the layer when skipping exits
  EXPECT_EQ(elements->cursor().nextSlot, 2);

  // Without skipping, the exit in slot 0 is an element like any other: jumped to, with its layer.
  elements->skipExitsBox()->setChecked(false);
  game.fake.Poke8(G::Outdoor(0, G::kLayer), 2);
  elements->clickNextElement();  // slots 2.. are kind 0 too; slot 2 is next
  // The cursor went on from 2, so slot 2 was the element taken. It is of kind 0, which the
  // skipping would have passed over, and its flag is now set.
  EXPECT_EQ(elements->cursor().nextSlot, 3);
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(2)), 1);
}

TEST_F(MapGroupsTest, TheMonsterButtonsCoverTheCountBoxAndPlayInAnyMapState) {
  // Sets one record more than the buttons should touch. A count of 50 covers records 0 to 50,
  // which is 51 of them, and record 51 must keep its 1.
  for (int r = 0; r <= 51; ++r) game.fake.Poke8(G::Monster(r), 1);
  EXPECT_EQ(elements->monsterCountBox()->text(), "50");
  elements->clickClearMonsters();
  for (int r = 0; r <= 50; ++r) EXPECT_EQ(game.fake.Peek8(G::Monster(r)), 0);
  EXPECT_EQ(game.fake.Peek8(G::Monster(51)), 1);
  // The fixture starts with map state 2. In state 1 spawning leaves record 0 as it was, yet the
  // click still plays its sound.
  game.fake.Poke32(G::kMapState, 1);
  elements->clickSpawnMonsters();
  EXPECT_EQ(game.fake.Peek8(G::Monster(0)), 0);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::On}));
}

TEST_F(MapGroupsTest, TheTwoMonsterLocksExcludeEachOther) {
  elements->clearMonstersLock().toggle();
  ASSERT_EQ(elements->clearMonstersLock().period(), 500);
  EXPECT_FALSE(elements->keepMonstersLock().checkBox()->isEnabled());
  sounds.Clear();
  // The other lock is held off while the first one runs: its toggle changes neither period nor
  // check box and makes no sound.
  elements->keepMonstersLock().toggle();
  EXPECT_EQ(elements->keepMonstersLock().period(), 0);
  EXPECT_FALSE(elements->keepMonstersLock().checkBox()->isChecked());
  EXPECT_TRUE(sounds.played().empty());

  // The monster appears after the lock was switched on, so only a later tick can clear it. The
  // wait of 600 ms is longer than the 500 ms period, and qWait keeps the event loop running so
  // that the timer can fire.
  game.fake.Poke8(G::Monster(4), 1);
  // One tick of the running lock clears the monsters.
  QTest::qWait(600);
  EXPECT_EQ(game.fake.Peek8(G::Monster(4)), 0);
  elements->clearMonstersLock().toggle();
  EXPECT_TRUE(elements->keepMonstersLock().checkBox()->isEnabled());
}

// --- Mechanisms and save points. ---------------------------------------------------------------

TEST_F(MapGroupsTest, AMechanismShowsItsOpenerAndThePickerWritesIt) {
  // Three kinds with different editors: 19 changes neither of them, 12 uses the opener picker and
  // 29 the count box. Kinds 12 and 29 keep their value in the same field, at 0xA8.
  game.Place(G::Outdoor(2), 19);
  game.Place(G::Outdoor(4), 12);
  game.fake.Poke32(G::Outdoor(4, G::kItems), 3);
  game.Place(G::Outdoor(6), 29);
  game.fake.Poke32(G::Outdoor(6, G::kItems), 2);

  mechanisms->clickNextMechanism();  // kind 19 leaves both as they were
  EXPECT_TRUE(mechanisms->openerPicker()->isEnabled());
  EXPECT_TRUE(mechanisms->countBox()->isEnabled());
  mechanisms->clickNextMechanism();
  EXPECT_EQ(mechanisms->openerPicker()->currentIndex(), 3);
  EXPECT_FALSE(mechanisms->countBox()->isEnabled());
  emit mechanisms->openerPicker()->activated(1);
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(4, G::kItems)), 1);

  mechanisms->autoOpenBox()->setChecked(true);
  mechanisms->clickNextMechanism();
  // The box shows the 2 that was read before auto-open set the field to 0.
  EXPECT_EQ(mechanisms->countBox()->text(), "2");
  EXPECT_FALSE(mechanisms->openerPicker()->isEnabled());
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6, G::kItems)), 0);  // the crowd needs nobody now
  Type(mechanisms->countBox(), "4");
  EXPECT_EQ(game.fake.Peek32(G::Outdoor(6, G::kItems)), 4);
  sounds.Clear();
  mechanisms->clickNextMechanism();
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::Off});
}

TEST_F(MapGroupsTest, TheIndoorAutoSaveLendsSlotZeroForOneSecond) {
  game.Place(G::Indoor(0), 7);
  const std::string before = game.fake.PeekBytes(G::Indoor(0), 0x100);
  duringWait = [&] {
    // Reading 32 bits at 0xA4 also takes in the layer and element bytes, so 42 means those are 0
    // while the slot is lent.
    EXPECT_EQ(game.fake.Peek32(G::Indoor(0, G::kKind)), 42);
    EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
    // A second click while the slot is lent does nothing at all.
    savePoints->clickIndoorAutoSave();
  };
  // The second click inside duringWait has to be refused before it waits, or it would run
  // duringWait again without end. The single logged wait of 1000 ms confirms that.
  savePoints->clickIndoorAutoSave();
  EXPECT_EQ(waits, std::vector<int32_t>{1000});
  EXPECT_EQ(game.fake.PeekBytes(G::Indoor(0), 0x100), before);
  EXPECT_EQ(sounds.played(), std::vector<Sound>{Sound::On});
}

// The real wait keeps the window working: a hotkey or click during it runs, and must not leave
// the slot a save point.
TEST_F(MapGroupsTest, WithTheRealDelayASecondBorrowDuringTheWaitLeavesTheSlotAsItWas) {
  // Left at its defaults, so the group uses its own delay instead of the fixture's recorded one.
  MapServices services;
  auto realShared = std::make_shared<MapShared>(context, services);
  SavePointGroup group(realShared);
  game.Place(G::Indoor(0), 7);
  // A use word that is not 0 makes the comparison notice if the slot came back merely cleared.
  game.fake.Poke32(G::Indoor(0), 0x0100);
  const std::string before = game.fake.PeekBytes(G::Indoor(0), 0x100);
  bool clickedDuringWait = false;
  // Due 300 ms into the one-second wait. It can run there only because the wait keeps processing
  // events.
  QTimer::singleShot(300, [&] {
    EXPECT_EQ(game.fake.Peek32(G::Indoor(0, G::kKind)), 42);
    group.clickIndoorAutoSave();
    clickedDuringWait = true;
  });
  QElapsedTimer elapsed;
  elapsed.start();
  group.clickIndoorAutoSave();
  // The refused click must not cut the first loan short.
  EXPECT_GE(elapsed.elapsed(), 1000);
  EXPECT_TRUE(clickedDuringWait);
  EXPECT_EQ(game.fake.PeekBytes(G::Indoor(0), 0x100), before);
}

TEST_F(MapGroupsTest, TheSavePointListCallsJumpsAndBorrowsSlotFourAtItsEnd) {
  RefreshLeader(1, 2, 3);
  game.Place(G::Outdoor(9), 42, 90, 9, -90);
  game.fake.Poke8(G::Outdoor(9, G::kLayer), 5);
  // Slot 4 holds an ordinary object, so the list has one real save point, in slot 9, and the
  // second step reaches the end.
  game.Place(G::Outdoor(4), 7);
  const std::string slot4 = game.fake.PeekBytes(G::Outdoor(4), 0x100);
  savePoints->callSaveBox()->setChecked(true);
  savePoints->jumpBox()->setChecked(true);
  savePoints->borrowBox()->setChecked(true);

  savePoints->clickNextSavePoint();
  // A real save point is called through its own use flag. Nothing is borrowed, so no wait follows.
  EXPECT_EQ(game.fake.Peek8(G::Outdoor(9)), 1);
  EXPECT_EQ(game.fake.PeekFloat(G::Actor(1, 0xA4)), -90.0f);
  EXPECT_EQ(game.fake.Peek32(G::kMapLayer), 0);  // the jump without the layer
  EXPECT_TRUE(waits.empty());

  duringWait = [&] { EXPECT_EQ(game.fake.Peek32(G::Outdoor(4, G::kKind)), 42); };
  // Nothing is left after slot 9, so slot 4 is turned into a save point for one second and then
  // put back byte for byte. The sound is still Off, as at the end of the other lists.
  savePoints->clickNextSavePoint();
  EXPECT_EQ(waits, std::vector<int32_t>{1000});
  EXPECT_EQ(game.fake.PeekBytes(G::Outdoor(4), 0x100), slot4);
  EXPECT_EQ(sounds.played(), (std::vector<Sound>{Sound::On, Sound::Off}));
}

TEST_F(MapGroupsTest, ManualSaveWritesTheSaveSwitch) {
  savePoints->clickManualSave();
  // The comparison with a one-element set also rules out writes to other addresses.
  EXPECT_EQ(WrittenAddresses(game.fake), std::set<uint32_t>{G::kManualSave});
  EXPECT_EQ(game.fake.Peek8(G::kManualSave), 1);
}

}  // namespace
