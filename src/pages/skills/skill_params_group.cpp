/*
 * Pairs a searchable skill list with an editor for the selected skill's record. A change of the
 * list's current row makes the editor work out the record's address, show it in the reader's
 * address box and load the fields from it. A newly written name travels back to the list row. The
 * editor uses the reader's widgets and keeps a reference to it, so the reader must exist first and
 * stay alive as long as the editor uses it.
 */
#include "pages/skills/skill_params_group.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "link/game_watcher.h"
#include "link/process_memory.h"
#include "link/prompt_sounds.h"
#include "pages/character/member_names.h"
#include "shell/catalog_models.h"
#include "shell/gbk_text.h"
#include "shell/record_list.h"
#include "shell/list_search.h"
#include "shell/main_window.h"

namespace {

// Each title is used twice, as the box's caption and as the title given to installGroup.
const QString kReadGroupTitle = QStringLiteral("技能参数读取");
const QString kEditGroupTitle = QStringLiteral("技能参数修改");

}  // namespace

SkillParamsReadGroup::SkillParamsReadGroup(const EditorContext& context,
                                           const CatalogModels& catalogs, QWidget* parent)
    : QGroupBox(kReadGroupTitle, parent), context_(context),
      column_(BuildRecordList(*this, {.readNames = "读取技能名称",
                                          .list = "技能列表",
                                          .searchText = "技能名称",
                                          .searchName = "技能搜索"})) {
  for (const CatalogEntry& entry : catalogs.skillList()->entries()) {
    auto* item = new QListWidgetItem(entry.name, column_.list);
    // The id only accompanies the row. The editor finds a record by row number, so the rows have
    // to stay in record order.
    item->setData(Qt::UserRole, entry.id);
  }

  connect(column_.readNames, &QPushButton::clicked, this, [this] { readSkillNames(); });
  connect(column_.searchButton, &QPushButton::clicked, this, [this] { findNextSkill(); });
}

void SkillParamsReadGroup::readSkillNames() {
  const std::vector<std::string> names = ReadSkillNames(context_.memory, context_.game);
  {
    // Clearing the list can change its current row, which would set off a record load with its own
    // sound in the editor. The signals are therefore held back until the rows are replaced.
    const QSignalBlocker quiet(column_.list);
    column_.list->clear();
    QStringList rows;
    // The names arrive as GBK bytes and must be converted before Qt can show them.
    for (const std::string& name : names) rows << GbkToQString(name);
    column_.list->addItems(rows);  // these rows carry no item data
  }
  context_.sounds.PlayOn();
}

void SkillParamsReadGroup::findNextSkill() {
  QStringList rows;
  for (int row = 0; row < column_.list->count(); ++row) rows << column_.list->item(row)->text();
  // The search is given the current row along with the rows as they read now, so names reread from
  // the game or renamed since are what it sees.
  const int found = FindNextRow(rows, column_.search->text(), column_.list->currentRow());
  if (found >= 0) {
    // If this changes the current row, the editor loads the found skill as well.
    column_.list->setCurrentRow(found);
    column_.list->scrollToItem(column_.list->item(found));
  }
  context_.sounds.PlayOn();
}

void SkillParamsReadGroup::renameSelectedRow(const QString& name) {
  // Without a current row there is nothing to rename.
  if (QListWidgetItem* item = column_.list->currentItem()) item->setText(name);
}

SkillParamsEditGroup::SkillParamsEditGroup(const EditorContext& context,
                                           const CatalogModels& catalogs,
                                           SkillParamsReadGroup& reader, QWidget* parent)
    : QGroupBox(kEditGroupTitle, parent),
      context_(context),
      reader_(reader),
      controls_(std::make_unique<RecordFieldControls>(SkillFieldTable(), context)) {
  QVBoxLayout* column = ScrolledColumn(*this);
  QWidget* inner = column->parentWidget();
  // Records each widget under its section number as well as laying it out, because the field
  // controls are later built from that array.
  const auto add = [&](SkillSection which, QWidget* widget) {
    sections_[which] = widget;
    column->addWidget(widget);
  };
  add(kSkillMainSection, new QWidget(inner));
  add(kSkillVitalsSection, new QWidget(inner));
  add(kSkillHiddenSection, new QGroupBox(QStringLiteral("删除效果"), inner));
  add(kSkillStatesSection, new QGroupBox(QStringLiteral("附加状态"), inner));
  add(kSkillCostsSection, new QWidget(inner));
  add(kSkillTrainingSection, new QGroupBox(QStringLiteral("技能修炼"), inner));
  add(kSkillDualSection, new QWidget(inner));
  column->addStretch(1);
  // The text section sits in the reader's group, so it is entered in the array but not added to
  // this column.
  sections_[kSkillTextSection] = reader_.textHolder();
  // The nine further attributes are filled and written like the others, but not shown.
  sections_[kSkillHiddenSection]->hide();

  constexpr std::array<int, kSkillSectionCount> kPairs = {1, 4, 6, 6, 5, 4, 3, 5};
  // All sections must be in the array by now, since the whole of it is passed on. The captions and
  // models that follow are set on the rows built here.
  controls_->build(std::span<QWidget* const>(sections_.data(), sections_.size()), kPairs);
  for (int m = 0; m < kNamedMemberCount; ++m) {
    controls_->setCaption(skill_row::kFirstMember + m, MemberName(m));
  }
  controls_->setModel(skill_row::kNextSkill, catalogs.skills());
  for (int r = 0; r < 3; ++r) {
    // The dual rows come in three runs of equal length. For r = 1 the partner row is kFirstDual +
    // kDualRowCount + 2, and the result row is two further on.
    const int first = skill_row::kFirstDual + skill_row::kDualRowCount * r;
    controls_->setModel(first + 2, catalogs.skills());  // partner
    controls_->setModel(first + 4, catalogs.skills());  // result
  }
  // The name is written only while a list row is chosen, and the row shows the new name.
  controls_->mayWrite = [this](int row) {
    // Rows other than the name pass without a selected list row.
    return row != skill_row::kName || reader_.list()->currentRow() >= 0;
  };
  controls_->textWritten = [this](int row, const QString& written) {
    if (row == skill_row::kName) reader_.renameSelectedRow(written);
  };
  // Connected at the end, so a row change cannot reach the field controls before they are built.
  connect(reader_.list(), &QListWidget::currentRowChanged, this,
          [this](int row) { loadSkillRecord(row); });
}

void SkillParamsEditGroup::loadSkillRecord(int row) {
  // With no game attached, no current row (-1) or a row past the last record, the address and
  // fields stay as they were. The sound below plays in either case.
  if (context_.game.gamePid > 0 && row >= 0 && row < kSkillRecordCount) {
    const uint32_t address = SkillRecordAddress(context_.game.table, row);
    reader_.addressBox()->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(address))));
    controls_->readAndLoad(address);
  }
  context_.sounds.PlayOn();
}

SkillParamsPage InstallSkillParamsGroups(MainWindow& window, const EditorContext& context,
                                         const CatalogModels& catalogs) {
  SkillParamsPage page;
  page.reader = new SkillParamsReadGroup(context, catalogs);
  // The editor's constructor connects to the reader's list and takes over its text holder, so the
  // reader is created first.
  page.editor = new SkillParamsEditGroup(context, catalogs, *page.reader);
  window.installGroup(kReadGroupTitle, page.reader);
  window.installGroup(kEditGroupTitle, page.editor);
  return page;
}
