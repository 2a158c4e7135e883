/*
 * Holds the layout of an item record as a table of fields and the rules that depend on the item's
 * type. Each row of the table says where a value lies, how it is stored and which section shows
 * it; small codecs and place functions handle the values that are not stored as plain entries.
 * ItemTypeOf reduces a record to its type, and ViewOfType, SpecialEntries and SpecialEntryOf
 * derive from it what is shown and how the special byte is read. These last three share
 * SpecialsOf, so the code lists are kept in one place.
 */
#include "pages/items/item_params_rules.h"

#include <array>

#include "link/game_address_table.h"
#include "link/game_watcher.h"
#include "link/process_memory.h"

namespace {

namespace rf = record_field;
using rf::Kind;
using rf::LinkedTarget;
namespace f = item_field;

// Listed in the order of the stored type, which starts at 1: 恢复 is type 1 and entry 0, 尸块 is type
// 12 and entry 11. The bias of the type row makes up the difference.
constexpr const char* kTypes[] = {"恢复", "暗器", "仙宝", "古董", "矿石", "剧情",
                                  "防具", "头戴", "脚穿", "饰品", "武器", "尸块"};
// From here to kEffects a position in the list is the stored value itself, so a weapon kind byte
// of 2 is 剑. Reordering a list would change what existing records mean.
constexpr const char* kWeaponKinds[] = {"其它", "枪", "剑", "杖", "刀", "弓", "轮", "镰"};
constexpr const char* kRanges[] = {"通常", "我单", "我全", "敌单", "敌全", "敌行", "敌列"};
constexpr const char* kAmountKinds[] = {"数  值", "百分比", "？？？", "永  久"};
constexpr const char* kEffects[] = {"无", "加", "解"};
constexpr const char* kPoisons[] = {"风毒", "雷毒", "水毒", "火毒", "土毒", "无"};
constexpr const char* kRaiseLower[] = {"无", "升", "降"};
// The status row's entries as the program has always spelt them, blanks included.
constexpr const char* kStatuses[] = {"定", "封", "禁",  "眠",   "乱",   "狂 ", "镜",
                                     "壁", "界", "隐 ", "濒死", "死亡", "无"};
// The counts cover the flag bytes, not the entries: kPoisons has six entries and kStatuses
// thirteen, because the closing 无 has no flag of its own.
constexpr int kPoisonCount = 5;
constexpr int kStatusCount = 12;

// A weapon's raise or lower change is one int16 over its flag pair: 1 raised (low byte), 256
// lowered (high byte).
int32_t ChangeStored(int entry) {
  // Stored low byte first, 256 is the bytes 0 and 1, so one write clears the raise flag and sets
  // the lower flag.
  return entry == 2 ? 256 : entry;
}
int ChangeEntry(int32_t stored, const RecordBytes&) {
  // Reverses ChangeStored: 256 less 254 is entry 2, while 0 and 1 pass through as they are.
  return stored < 201 ? stored : stored - 254;
}

// The chance box beside a weapon row holds the chance of the kind chosen in the row.
LinkedTarget PoisonChance(int entry) {
  // Entry 5 is 无, which has no chance, so it gets an empty target.
  if (entry < 0 || entry >= kPoisonCount) return {};
  // The chances are int16 values in flag order: 水毒, entry 2, has its chance at 0x2BC + 4 = 0x2C0.
  return {LinkedTarget::Action::Number, f::kConditions + 2 * entry, 2};
}
LinkedTarget StatusChance(int entry) {
  if (entry < 0 || entry >= kStatusCount) return {};
  // Five poison chances and eight raise or lower chances come first, 26 bytes in all. 定, entry 0,
  // is therefore at 0x2D6 and 死亡, entry 11, at 0x2EC.
  return {LinkedTarget::Action::Number, f::kConditions + 2 * (kPoisonCount + 8) + 2 * entry, 2};
}
// Raise chance at `raise`, lower chance right after it; "无" clears both with one int32.
template <int32_t raise>
LinkedTarget ChangeChance(int entry) {
  // The offset is a template argument because a place function receives just the entry. For 武 the
  // raise chance is at 0x2C6 and the lower one at 0x2C8, and four bytes cover both.
  if (entry == 0) return {LinkedTarget::Action::WriteZero, raise, 4};
  if (entry == 1) return {LinkedTarget::Action::Number, raise, 2};
  if (entry == 2) return {LinkedTarget::Action::Number, raise + 2, 2};
  return {};
}

int SpecialEntry(int32_t stored, const RecordBytes& record) {
  // The type has to come from the same record, since one byte means different things by type: 22
  // is 刀＆镰 on a weapon and 镇水 on an accessory.
  return SpecialEntryOf(ItemTypeOf(record), stored);
}

// The attributes of the amount arrays, in record order.
constexpr const char* kAttributes[] = {"精", "气", "神", "武", "防", "运",
                                       "速", "水", "火", "风", "雷", "土"};
// The kind selectors have a blank caption, so these names are what tells them apart.
constexpr const char* kAttributeKindNames[] = {"精数值", "气数值", "神数值", "武数值",
                                               "防数值", "运数值", "速数值", "水数值",
                                               "火数值", "风数值", "雷数值", "土数值"};
// The first 25 follow the int16 values at kConditions, the last four those at kFurtherEffects.
// Condition relies on that split.
constexpr const char* kConditionNames[] = {
    "风毒", "雷毒", "水毒", "火毒", "土毒", "武增", "武减", "防增", "防减", "运增",
    "运减", "速增", "速减", "定",   "封",   "禁",   "眠",   "乱",   "狂",   "镜",
    "壁",   "界",   "隐",   "濒死", "死亡", "避邪", "退魔", "神眼", "精进"};

// Amounts are two bytes apart: 水, attribute 7, is at 0x284 + 14 = 0x292. Attributes 0 to 2 go to
// the vitals section, which is not hidden for any type.
constexpr RecordField Amount(int a) {
  return {.caption = kAttributes[a],
          .offset = f::kAmounts + 2 * a,
          .kind = Kind::Number,
          .width = 2,
          .section = a < 3 ? kItemVitalsSection : kItemAttributesSection};
}
// Kinds are single bytes in an array of their own, ahead of the amounts. The kind of attribute 7
// is at 0x277 + 7 = 0x27E.
constexpr RecordField AmountKind(int a) {
  return {.caption = "",
          .offset = f::kAmountKinds + a,
          .kind = Kind::Index,
          .width = 1,
          .name = kAttributeKindNames[a],
          .section = a < 3 ? kItemVitalsSection : kItemAttributesSection,
          .entries = kAmountKinds};
}
// The offsets jump after index 24. 死亡 ends the first array at 0x2EC, and 避邪, index 25, begins the
// second at 0x2F2 and not at 0x2EE.
constexpr RecordField Condition(int k) {
  return {.caption = kConditionNames[k],
          .offset = k < 25 ? f::kConditions + 2 * k : f::kFurtherEffects + 2 * (k - 25),
          .kind = Kind::Index,
          .width = 2,
          .section = kItemEffectSection,
          .entries = kEffects,
          .entriesAfterCaption = true};
}
// Member index m runs from 0 to 4; the byte after the fifth, 0x26B, is already the first element
// flag.
constexpr RecordField User(int m, const char* caption) {
  return {.caption = caption,
          .offset = f::kUsableBy + m,
          .kind = Kind::Toggle,
          .width = 1,
          .section = kItemUsersSection};
}
constexpr RecordField Element(int e, const char* caption) {
  return {.caption = caption,
          .offset = f::kElements + e,
          .kind = Kind::Toggle,
          .width = 1,
          .section = kItemUsersSection};
}
// A width of two makes a choice replace both flag bytes, so raised and lowered are not left set
// together. The link names the chance row just after the selector: for j = 2 the flags are at
// 0x2A5, the selector is row 50 and the chance row 51.
constexpr RecordField Change(int j, const char* caption, const char* name) {
  return {.caption = caption,
          .offset = f::kChangeFlags + 2 * j,
          .kind = Kind::Index,
          .width = 2,
          .name = name,
          .section = kItemWeaponSection,
          .codec = {.toStored = ChangeStored, .toEntry = ChangeEntry},
          .entries = kRaiseLower,
          .link = item_row::kFirstChange + 2 * j + 1};
}
// Carries no offset, as place derives it from the entry chosen in selectorRow. The selector links
// back to this row, so moving either one means changing both links.
constexpr RecordField Chance(int selectorRow, const char* name, rf::LinkedPlace place) {
  return {.caption = "",
          .kind = Kind::Linked,
          .width = 2,
          .name = name,
          .section = kItemWeaponSection,
          .link = selectorRow,
          .place = place};
}
// The offset is passed in because these values are not evenly spaced: 连击 is at 0x2FC and 气耗 at
// 0x300.
constexpr RecordField ShownOnly(const char* caption, int32_t offset) {
  return {.caption = caption,
          .offset = offset,
          .kind = Kind::Number,
          .width = 2,
          .readOnly = true,
          .section = kItemMainSection};
}

// The weapon rows' flags and chances: 速 uses the pair at 2A5 with the chances at 2CE/2D0 and
// 运 the pair at 2A7 with 2D2/2D4, while the effect list calls 2CE/2D0 运增/运减 and 2D2/2D4
// 速增/速减. The program has always kept both assignments; which one the game means is the
// game's business, so neither is "corrected" here.
constexpr std::array<RecordField, item_row::kCount> kItemFields = {{
    {.caption = "代码", .offset = f::kId, .readOnly = true, .section = kItemMainSection},
    {.caption = "名称",
     .offset = f::kName,
     .kind = Kind::Text,
     .section = kItemNameSection,
     .text = {.maxBytes = 30, .afterTerminator = 0xA0}},
    // The model selector shows row r for item r; the stored number is not read.
    {.caption = "模型",
     .offset = f::kModel,
     .kind = Kind::Data,
     .skipLoad = true,
     .section = kItemMainSection},
    {.caption = "",
     .offset = f::kDescription,
     .kind = Kind::Text,
     .name = "物品说明",
     .multiLine = true,
     .section = kItemDescriptionSection,
     .text = {.maxBytes = 192, .afterTerminator = 0xA0}},
    {.caption = "价格", .offset = f::kPrice, .section = kItemMainSection},
    {.caption = "类型",
     .offset = f::kType,
     .kind = Kind::Index,
     .width = 1,
     .section = kItemMainSection,
     .bias = 1,
     .entries = kTypes},
    {.caption = "",
     .offset = f::kWeaponKind,
     .kind = Kind::Index,
     .width = 1,
     .name = "武器种类",
     .section = kItemMainSection,
     .entries = kWeaponKinds},
    User(0, "成员1"),
    User(1, "成员2"),
    User(2, "成员3"),
    User(3, "成员4"),
    User(4, "成员5"),
    Element(0, "水"),
    Element(1, "火"),
    Element(2, "风"),
    Element(3, "雷"),
    Element(4, "土"),
    {.caption = "古值", .offset = f::kValue, .section = kItemMainSection},
    {.caption = "特殊",
     .offset = f::kSpecial,
     .kind = Kind::Data,
     .width = 1,
     .section = kItemMainSection,
     .codec = {.toEntry = SpecialEntry}},
    {.caption = "范围",
     .offset = f::kRange,
     .kind = Kind::Index,
     .width = 1,
     .section = kItemMainSection,
     .entries = kRanges},
    Amount(0),
    AmountKind(0),
    Amount(1),
    AmountKind(1),
    Amount(2),
    AmountKind(2),
    Amount(3),
    AmountKind(3),
    Amount(4),
    AmountKind(4),
    Amount(5),
    AmountKind(5),
    Amount(6),
    AmountKind(6),
    Amount(7),
    AmountKind(7),
    Amount(8),
    AmountKind(8),
    Amount(9),
    AmountKind(9),
    Amount(10),
    AmountKind(10),
    Amount(11),
    AmountKind(11),
    {.caption = "中毒",
     .offset = f::kPoisonFlags,
     .kind = Kind::Flags,
     .width = 1,
     .section = kItemWeaponSection,
     .entries = kPoisons,
     .count = kPoisonCount,
     .link = item_row::kPoisonChance},
    Chance(item_row::kPoison, "中毒概率", PoisonChance),
    Change(0, "武", "武器武"),
    Chance(item_row::kFirstChange, "武概率", ChangeChance<0x2C6>),
    Change(1, "防", "武器防"),
    Chance(item_row::kFirstChange + 2, "防概率", ChangeChance<0x2CA>),
    Change(2, "速", "武器速"),
    Chance(item_row::kFirstChange + 4, "速概率", ChangeChance<0x2CE>),
    Change(3, "运", "武器运"),
    Chance(item_row::kFirstChange + 6, "运概率", ChangeChance<0x2D2>),
    {.caption = "状态",
     .offset = f::kStatusFlags,
     .kind = Kind::Flags,
     .width = 1,
     .section = kItemWeaponSection,
     .entries = kStatuses,
     .count = kStatusCount,
     .link = item_row::kStatusChance},
    Chance(item_row::kStatus, "状态概率", StatusChance),
    Condition(0),
    Condition(1),
    Condition(2),
    Condition(3),
    Condition(4),
    Condition(5),
    Condition(6),
    Condition(7),
    Condition(8),
    Condition(9),
    Condition(10),
    Condition(11),
    Condition(12),
    Condition(13),
    Condition(14),
    Condition(15),
    Condition(16),
    Condition(17),
    Condition(18),
    Condition(19),
    Condition(20),
    Condition(21),
    Condition(22),
    Condition(23),
    Condition(24),
    Condition(25),
    Condition(26),
    Condition(27),
    Condition(28),
    ShownOnly("连击", f::kCombo),
    ShownOnly("气耗", f::kQiCost),
    ShownOnly("神耗", f::kShenCost),
    ShownOnly("暴击", f::kCritical),
    ShownOnly("特技", f::kTrick),
    {.caption = "当前物品＋",
     .offset = f::kRecipeAddend,
     .kind = Kind::Data,
     .section = kItemRecipeSection,
     .searchLast = kItemRecordCount - 1},
    {.caption = "＝",
     .offset = f::kRecipeResult,
     .kind = Kind::Data,
     .section = kItemRecipeSection,
     .searchLast = kItemRecordCount - 1},
    {.caption = "价格",
     .offset = f::kRecipePrice,
     .name = "配方价格",
     .section = kItemRecipeSection},
}};

// The row numbers in item_row are written by hand, and these checks tie them to the table. A row
// added or dropped shifts the ones after it, and the build then stops before a control can be
// bound to the wrong field.
static_assert(kItemFields[item_row::kFirstUser].offset == f::kUsableBy);
static_assert(kItemFields[item_row::kFirstElement].offset == f::kElements);
static_assert(kItemFields[item_row::kValue].offset == f::kValue);
static_assert(kItemFields[item_row::kSpecial].offset == f::kSpecial);
static_assert(kItemFields[item_row::kRange].offset == f::kRange);
static_assert(kItemFields[item_row::kFirstAttribute].offset == f::kAmounts);
// Amounts and kinds alternate in the table, so the row after the first amount has to be a kind.
static_assert(kItemFields[item_row::kFirstAttribute + 1].offset == f::kAmountKinds);
static_assert(kItemFields[item_row::kPoison].offset == f::kPoisonFlags);
static_assert(kItemFields[item_row::kFirstChange].offset == f::kChangeFlags);
static_assert(kItemFields[item_row::kStatus].offset == f::kStatusFlags);
static_assert(kItemFields[item_row::kFirstCondition].offset == f::kConditions);
// Also confirms the jump between the two arrays that Condition makes at index 25.
static_assert(kItemFields[item_row::kFirstCondition + 25].offset == f::kFurtherEffects);
static_assert(kItemFields[item_row::kFirstShownOnly].offset == f::kCombo);
static_assert(kItemFields[item_row::kRecipeAddend].offset == f::kRecipeAddend);
// This is the last row, 92 of 0 to 92. An array with too few initialisers still compiles and fills
// the end with defaults, which this check would catch.
static_assert(kItemFields[item_row::kRecipePrice].offset == f::kRecipePrice);

// Our own names for the special codes: fifteen effects of restoratives and treasures, the
// two of hidden weapons, three weapon groups, five accessory effects and one of body armour.
constexpr rf::DataEntry kUsual = {"通常", 0};
// Within each list the codes rise by one, because SpecialEntryOf gets a position by subtraction
// and does not search. A new code has to continue the run, or the arithmetic there has to change
// with it.
constexpr rf::DataEntry kHiddenWeaponSpecials[] = {{"蛊咒", 1}, {"逃跑", 2}};
constexpr rf::DataEntry kRestorativeSpecials[] = {
    {"回春", 1},  {"凝神", 2},  {"护体", 3},  {"驱邪", 4},  {"清毒", 5},
    {"醒神", 6},  {"壮气", 7},  {"回魂", 8},  {"定心", 9},  {"聚灵", 10},
    {"安眠", 11}, {"破障", 12}, {"化煞", 13}, {"归元", 14}, {"长生", 15}};
constexpr rf::DataEntry kWeaponSpecials[] = {
    {"刀＆镰", 22}, {"枪＆杖＆魔剑", 23}, {"弓＆轮＆剑", 24}};
constexpr rf::DataEntry kAccessorySpecials[] = {
    {"御风", 20}, {"避火", 21}, {"镇水", 22}, {"引雷", 23}, {"厚土", 24}};
constexpr rf::DataEntry kArmourSpecials[] = {{"坚甲", 32}};

// Returns a view of the constant arrays above, so the result stays valid after the call. A type
// without special codes, 0 included, gives an empty span.
std::span<const rf::DataEntry> SpecialsOf(int type) {
  switch (static_cast<ItemType>(type)) {
    case ItemType::HiddenWeapon:
      return kHiddenWeaponSpecials;
    case ItemType::Restorative:
    case ItemType::Treasure:
      return kRestorativeSpecials;
    case ItemType::Weapon:
      return kWeaponSpecials;
    case ItemType::Accessory:
      return kAccessorySpecials;
    case ItemType::Armour:
      return kArmourSpecials;
    default:
      return {};
  }
}

bool IsType(int type, ItemType which) {
  return type == static_cast<int>(which);
}

}  // namespace

RecordFieldTable ItemFieldTable() {
  // The text limits in the table stay below the field sizes. A name may take 30 of its 32 bytes,
  // as the model number begins right behind it at 0x024.
  return kItemFields;
}

int ItemTypeOf(const RecordBytes& record) {
  const int32_t type = record.number(f::kType, 1);
  // A byte such as 0 or 13 becomes 0, which equals no ItemType, so callers fall back to the plain
  // view and a list with just "通常".
  return type >= 1 && type <= 12 ? type : 0;
}

ItemTypeView ViewOfType(int type) {
  ItemTypeView view;
  view.weaponGroup = IsType(type, ItemType::Weapon);
  view.weaponKind = view.weaponGroup;
  // These three types keep effects in the values from 0x2BC on. Weapons use the same values as
  // chances, so the two groups must not overlap.
  view.effectGroup = IsType(type, ItemType::Restorative) || IsType(type, ItemType::HiddenWeapon) ||
                     IsType(type, ItemType::Treasure);
  // Phrased as an exclusion, so an unknown type 0 shows the nine attributes too.
  view.nineAttributes =
      !IsType(type, ItemType::Restorative) && !IsType(type, ItemType::HiddenWeapon);
  view.recipe = IsType(type, ItemType::Corpse);
  // Asks the code lists themselves, so a type that gains codes in SpecialsOf gets its selector
  // enabled without a change here.
  view.special = !SpecialsOf(type).empty();
  return view;
}

std::vector<record_field::DataEntry> SpecialEntries(int type) {
  // "通常" has to take position 0 so that the codes start at position 1, as SpecialEntryOf assumes.
  std::vector<rf::DataEntry> entries{kUsual};
  for (const rf::DataEntry& entry : SpecialsOf(type)) entries.push_back(entry);
  return entries;
}

// Restoratives, treasures and hidden weapons list their codes in order from 1, so the entry
// is the byte itself; the weapon codes start at 22 and the accessory codes at 20, so their
// entries are the byte less 21 and 19; body armour has one code. A byte that names no entry
// shows none.
int SpecialEntryOf(int type, int32_t specialByte) {
  // Counts "通常" as well, which gives 4 entries for weapons and 16 for restoratives and treasures.
  const int count = static_cast<int>(SpecialsOf(type).size()) + 1;
  int entry = rf::kKeepEntry;
  switch (static_cast<ItemType>(type)) {
    case ItemType::Restorative:
    case ItemType::Treasure:
    case ItemType::HiddenWeapon:
      entry = specialByte;
      break;
    case ItemType::Weapon:
      // Zero is "通常" and must not be shifted. Code 22 gives entry 1 and 24 gives entry 3, while 25
      // gives 4 and fails the range test below.
      entry = specialByte == 0 ? 0 : specialByte - 21;
      break;
    case ItemType::Accessory:
      // Code 20 gives entry 1 and 24 gives entry 5, the last of the six.
      entry = specialByte == 0 ? 0 : specialByte - 19;
      break;
    case ItemType::Armour:
      // A nonzero byte selects the single code, whether or not it equals 32.
      entry = specialByte != 0 ? 1 : 0;
      break;
    default:
      // Returned ahead of the range test, so the marker reaches the caller unchanged.
      return rf::kKeepEntry;
  }
  // -1 is Qt's index for no selection. A weapon byte of 10, for example, comes to -11 and ends up
  // here.
  return entry >= 0 && entry < count ? entry : -1;
}

std::vector<std::string> ReadItemNames(const ProcessMemory& memory, const GameLink& game) {
  // With records of 800 bytes, the name of record 2 lies 1604 bytes into the table. The texts come
  // back as GBK bytes, which the reading group decodes for display.
  return ReadTableTexts(memory, game.gamePid, game.table.itemTable, kItemRecordCount,
                        kItemRecordStride, f::kName);
}
