#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pages/items/inventory_rules.h"
#include "shell/record_fields.h"

struct GameAddressTable;
struct GameLink;
class ProcessMemory;

// The game's item parameter table: 408 records of 800 bytes, in the item catalog's order (the
// same records the inventory's entries point into; ItemRecordAddress gives record r).
inline constexpr int kItemRecordCount = kListedItemCount;

// Fields of one ItemRecord (offsets from the record's start).
namespace item_field {
inline constexpr int32_t kId = 0x000;              // int32, shown only
inline constexpr int32_t kName = 0x004;            // text, 32 bytes
inline constexpr int32_t kModel = 0x024;           // int32 model number
inline constexpr int32_t kDescription = 0x060;     // text, 512 bytes
inline constexpr int32_t kPrice = 0x260;           // int32
inline constexpr int32_t kType = 0x264;            // byte, 1..12
inline constexpr int32_t kWeaponKind = 0x265;      // byte, 0..7
inline constexpr int32_t kUsableBy = 0x266;        // five bytes, members 1..5
inline constexpr int32_t kElements = 0x26B;        // five bytes 水 火 风 雷 土
inline constexpr int32_t kValue = 0x270;           // int32 "古值"
inline constexpr int32_t kSpecial = 0x274;         // byte
inline constexpr int32_t kRange = 0x275;           // byte, 0..6
inline constexpr int32_t kAmountKinds = 0x277;     // twelve bytes, 0..3
inline constexpr int32_t kAmounts = 0x284;         // twelve int16
inline constexpr int32_t kPoisonFlags = 0x29C;     // five bytes 风毒 雷毒 水毒 火毒 土毒
inline constexpr int32_t kChangeFlags = 0x2A1;     // four int16 flag pairs: raise byte, lower byte
inline constexpr int32_t kStatusFlags = 0x2A9;     // twelve bytes 定 .. 死亡
inline constexpr int32_t kConditions = 0x2BC;      // 25 int16: effects, or a weapon's chances
inline constexpr int32_t kFurtherEffects = 0x2F2;  // four int16 避邪 退魔 神眼 精进
inline constexpr int32_t kCombo = 0x2FC;           // int16 "连击", shown only
inline constexpr int32_t kQiCost = 0x300;          // int16 "气耗", shown only
inline constexpr int32_t kShenCost = 0x302;        // int16 "神耗", shown only
inline constexpr int32_t kCritical = 0x304;        // int16 "暴击", shown only
inline constexpr int32_t kTrick = 0x306;           // int16 "特技", shown only
inline constexpr int32_t kRecipeAddend = 0x308;    // int32 item id added to this one
inline constexpr int32_t kRecipeResult = 0x30C;    // int32 item id the synthesis gives
inline constexpr int32_t kRecipePrice = 0x310;     // int32
}  // namespace item_field

// The twelve item types, stored as 1..12; the type selector's entry is the type - 1.
enum class ItemType : int {
  Restorative = 1,  // 恢复
  HiddenWeapon,     // 暗器
  Treasure,         // 仙宝
  Antique,          // 古董
  Ore,              // 矿石
  StoryItem,        // 剧情
  Armour,           // 防具
  Headwear,         // 头戴
  Shoes,            // 脚穿
  Accessory,        // 饰品
  Weapon,           // 武器
  Corpse,           // 尸块
};

// Where the controls of the item page sit; a row's section in the field table.
enum ItemSection : uint8_t {
  kItemNameSection,         // the name box in the reading group
  kItemMainSection,         // the editing group's own fields
  kItemUsersSection,        // the ten check boxes
  kItemVitalsSection,       // 精 气 神, always shown
  kItemAttributesSection,   // the other nine attributes: a sub-group shown for most types
  kItemWeaponSection,       // "武器状态"
  kItemEffectSection,       // "物品效果"
  kItemRecipeSection,       // the recipe row of corpses
  kItemDescriptionSection,  // the wide text box at the bottom
  kItemSectionCount,
};

// The rows of the item field table, in the order a record is read.
namespace item_row {
inline constexpr int kId = 0;
inline constexpr int kName = 1;
inline constexpr int kModel = 2;
inline constexpr int kDescription = 3;
inline constexpr int kPrice = 4;
inline constexpr int kType = 5;
inline constexpr int kWeaponKind = 6;
inline constexpr int kFirstUser = 7;      // five member check boxes
inline constexpr int kFirstElement = 12;  // 水 火 风 雷 土
inline constexpr int kValue = 17;
inline constexpr int kSpecial = 18;
inline constexpr int kRange = 19;
inline constexpr int kFirstAttribute = 20;  // per attribute a: amount 20 + 2a, kind 21 + 2a
inline constexpr int kPoison = 44;
inline constexpr int kPoisonChance = 45;
inline constexpr int kFirstChange = 46;  // 武 防 速 运: selector 46 + 2j, chance 47 + 2j
inline constexpr int kStatus = 54;
inline constexpr int kStatusChance = 55;
inline constexpr int kFirstCondition = 56;  // 25 conditions, then the four further effects
inline constexpr int kFirstShownOnly = 85;  // 连击 气耗 神耗 暴击 特技
inline constexpr int kRecipeAddend = 90;
inline constexpr int kRecipeResult = 91;
inline constexpr int kRecipePrice = 92;
inline constexpr int kCount = 93;
}  // namespace item_row

// The page's field table: every control of the item page that edits a field of the record.
RecordFieldTable ItemFieldTable();

// The type stored in a record, or 0 for a byte outside 1..12.
int ItemTypeOf(const RecordBytes& record);

// Which parts of the page a type shows: the weapon group for weapons, the effect group for
// restoratives, hidden weapons and treasures, the nine further attributes for all but
// restoratives and hidden weapons, the recipe row for corpses; the weapon-kind selector is
// enabled for weapons, "特殊" for the six types that have special codes.
struct ItemTypeView {
  bool weaponGroup = false;
  bool effectGroup = false;
  bool nineAttributes = false;
  bool recipe = false;
  bool weaponKind = false;
  bool special = false;
};
ItemTypeView ViewOfType(int type);

// "特殊" is rebuilt for the type on every read: "通常" (0) first, then the type's codes.
std::vector<record_field::DataEntry> SpecialEntries(int type);
// The "特殊" entry a record's special byte selects for its type, as the game's editors have
// always read it (see item_params_rules.cpp).
int SpecialEntryOf(int type, int32_t specialByte);

// The 408 names of the game's item records, read in one block; an unreadable table gives 408
// empty names, as 408 failed text reads would.
std::vector<std::string> ReadItemNames(const ProcessMemory& memory, const GameLink& game);
