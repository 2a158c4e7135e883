#include "pages/skills/combo_params_page.h"

#include <QComboBox>
#include <QListWidget>

#include "link/game_watcher.h"
#include "pages/character/member_names.h"
#include "shell/catalog_models.h"

namespace {

constexpr RecordSectionDescriptor kSections[kComboSectionCount] = {
    {},  // kComboTextSection
    {},  // kComboRowsSection
    {},  // kComboMainSection
    {},  // kComboVitalsSection
    // The nine further attributes are filled and written like the others, but not shown.
    {.title = "删除效果", .hidden = true},  // kComboHiddenSection
};
constexpr int kPairs[kComboSectionCount] = {2, 4, 2, 6, 6};

// The list starts with the game's own combo names, as the skill catalog keeps them.
void FirstRows(const CatalogModels& catalogs, QListWidget& list) {
  const Catalog& skills = catalogs.skillCatalog();
  for (int k = 0; k < kComboRecordCount && kFirstComboSkillRow + k < skills.rowCount(); ++k) {
    list.addItem(skills.entry(kFirstComboSkillRow + k).name);
  }
}

std::optional<uint32_t> Address(const GameLink& game, int row) {
  if (row >= kComboRecordCount) return std::nullopt;
  return ComboRecordAddress(game.table, row);
}

void SetUp(RecordFieldColumn& column, const CatalogModels& catalogs) {
  RecordFieldControls& fields = column.controls();
  fields.setModel(combo_row::kTrigger, catalogs.skills());
  // The participant entries are captioned with the members' names.
  for (int r = 0; r < kComboRows; ++r) {
    QComboBox* participant =
        fields.selector(combo_row::kFirstParticipantRow + combo_row::kPerParticipantRow * r);
    for (int m = 0; m < kNamedMemberCount; ++m) participant->setItemText(m + 1, MemberName(m));
  }
}

}  // namespace

const RecordPageDescriptor& ComboParamsDescriptor() {
  static const RecordPageDescriptor descriptor{
      .listTitle = "合击参数读取",
      .texts = {.readNames = "读取合击名称", .list = "合击列表"},  // no search
      .fields = ComboFieldTable(),
      .sections = kSections,
      .pairs = kPairs,
      .scrolled = false,
      .firstRows = FirstRows,
      .readNames = ReadComboNames,
      .address = Address,
      .setUp = SetUp,
  };
  return descriptor;
}
