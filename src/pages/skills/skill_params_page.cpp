/*
 * Supplies the skill parameter page as data for the shared record page. One static descriptor
 * joins the field table from the rules file with section titles, list texts and callbacks that
 * fill the list, read names, locate a record and finish the controls. A list row is the common
 * key: the row FirstRows creates is the row Address turns into a game address. Positions in the
 * arrays follow SkillSection and skill_row, so a change in either enumeration must be matched
 * here.
 */
#include "pages/skills/skill_params_page.h"

#include <QListWidget>

#include "link/game_watcher.h"
#include "pages/character/member_names.h"
#include "shell/catalog_models.h"

namespace {

// Indexed by SkillSection, so the empty entries must stay to keep later titles on their own
// sections.
constexpr RecordSectionDescriptor kSections[kSkillSectionCount] = {
    {},  // kSkillTextSection: the list column's holder
    {},  // kSkillMainSection
    {},  // kSkillVitalsSection
    // The nine further attributes are filled and written like the others, but not shown.
    {.title = "删除效果", .hidden = true},  // kSkillHiddenSection
    {.title = "附加状态"},                  // kSkillStatesSection
    {},                                     // kSkillCostsSection
    {.title = "技能修炼"},                  // kSkillTrainingSection
    {},                                     // kSkillDualSection
};
// Same order as kSections. The dual section's 5 matches the five fields of one rule
// (kDualRowCount).
constexpr int kPairs[kSkillSectionCount] = {1, 4, 6, 6, 5, 4, 3, 5};

void FirstRows(const CatalogModels& catalogs, QListWidget& list) {
  for (const CatalogEntry& entry : catalogs.skillList()->entries()) {
    // Passing the list as parent appends the item and gives the list its ownership.
    auto* item = new QListWidgetItem(entry.name, &list);
    item->setData(Qt::UserRole, entry.id);
  }
}

// Rows from 187 up have no record, so they yield no address instead of one past the table.
std::optional<uint32_t> Address(const GameLink& game, int row) {
  if (row >= kSkillRecordCount) return std::nullopt;
  return SkillRecordAddress(game.table, row);
}

void SetUp(RecordFieldColumn& column, const CatalogModels& catalogs) {
  RecordFieldControls& fields = column.controls();
  // Replaces the placeholder captions of the constant table, since member names come from a call
  // at run time.
  for (int m = 0; m < kNamedMemberCount; ++m) {
    fields.setCaption(skill_row::kFirstMember + m, MemberName(m));
  }
  fields.setModel(skill_row::kNextSkill, catalogs.skills());
  for (int r = 0; r < 3; ++r) {
    // For r = 1 this is 69 + 5 = 74, so the partner is row 76 and the result row 78.
    const int first = skill_row::kFirstDual + skill_row::kDualRowCount * r;
    fields.setModel(first + 2, catalogs.skills());  // partner
    fields.setModel(first + 4, catalogs.skills());  // result
  }
}

}  // namespace

const RecordPageDescriptor& SkillParamsDescriptor() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const RecordPageDescriptor descriptor{
      .listTitle = "技能参数读取",
      .editTitle = "技能参数修改",
      .texts = {.readNames = "读取技能名称",
                .list = "技能列表",
                .searchText = "技能名称",
                .searchName = "技能搜索"},
      .fields = SkillFieldTable(),
      .sections = kSections,
      .pairs = kPairs,
      .holderSection = kSkillTextSection,
      .firstRows = FirstRows,
      .readNames = ReadSkillNames,
      .address = Address,
      .nameRow = skill_row::kName,
      .gate = RecordWriteGate::NameWhileChosen,
      .setUp = SetUp,
  };
  return descriptor;
}
