/*
 * Builds the combo group in its constructor and then works through two signals: choosing a list
 * row loads that combo's record, and the button refills the list from the game. Both paths end
 * with the prompt sound, even when nothing was read. The chosen row becomes an address through
 * ComboRecordAddress, and the controls keep that address as the current record and fill the fields
 * from it. Which fields there are and which section each belongs to comes from ComboFieldTable.
 */
#include "pages/skills/combo_params_group.h"

#include <QComboBox>
#include <QGridLayout>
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
#include "shell/main_window.h"

namespace {

const QString kGroupTitle = QStringLiteral("合击参数读取");

}  // namespace

ComboParamsGroup::ComboParamsGroup(const EditorContext& context, const CatalogModels& catalogs,
                                   QWidget* parent)
    : QGroupBox(kGroupTitle, parent),
      context_(context),
      controls_(std::make_unique<RecordFieldControls>(ComboFieldTable(), context)) {
  auto* grid = new QGridLayout(this);
  readNames_ = new QPushButton(QStringLiteral("读取合击名称"), this);
  grid->addWidget(readNames_, 0, 0, 1, 2);
  list_ = new QListWidget(this);
  list_->setAccessibleName(QStringLiteral("合击列表"));
  // The list starts with the game's own combo names, as the skill catalog keeps them.
  const Catalog& skills = catalogs.skillCatalog();
  // Catalog rows 212 to 221; a shorter catalog just gives a shorter list.
  for (int k = 0; k < kComboRecordCount && kFirstComboSkillRow + k < skills.rowCount(); ++k) {
    list_->addItem(skills.entry(kFirstComboSkillRow + k).name);
  }
  grid->addWidget(list_, 1, 0, 1, 2);
  address_ = AddRecordAddressRow(*grid, 2, *this);

  auto* fields = new QWidget(this);
  grid->addWidget(fields, 0, 2, 4, 1);
  grid->setColumnStretch(2, 1);
  auto* column = new QVBoxLayout(fields);
  column->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](ComboSection which, QWidget* widget) {
    sections_[which] = widget;
    column->addWidget(widget);
  };
  add(kComboTextSection, new QWidget(fields));
  add(kComboRowsSection, new QWidget(fields));
  add(kComboMainSection, new QWidget(fields));
  add(kComboVitalsSection, new QWidget(fields));
  add(kComboHiddenSection, new QGroupBox(QStringLiteral("删除效果"), fields));
  column->addStretch(1);
  // The nine further attributes are filled and written like the others, but not shown.
  sections_[kComboHiddenSection]->hide();

  // One number per section in ComboSection order; the second is 4, as a participant row has four
  // fields.
  constexpr std::array<int, kComboSectionCount> kPairs = {2, 4, 2, 6, 6};
  controls_->build(std::span<QWidget* const>(sections_.data(), sections_.size()), kPairs);
  controls_->setModel(combo_row::kTrigger, catalogs.skills());
  // The participant entries are captioned with the members' names.
  for (int r = 0; r < kComboRows; ++r) {
    QComboBox* participant =
        controls_->selector(combo_row::kFirstParticipantRow + combo_row::kPerParticipantRow * r);
    // Entry 0 stays "无", so member m is entry m + 1. Only the caption changes, not the role id
    // kept with the entry.
    for (int m = 0; m < kNamedMemberCount; ++m) participant->setItemText(m + 1, MemberName(m));
  }

  connect(readNames_, &QPushButton::clicked, this, [this] { readComboNames(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { loadComboRecord(row); });
}

// Row -1, which Qt sends when no row is current, or a missing game leaves the address box and the
// fields as they were.
void ComboParamsGroup::loadComboRecord(int row) {
  if (context_.game.gamePid > 0 && row >= 0 && row < kComboRecordCount) {
    const uint32_t address = ComboRecordAddress(context_.game.table, row);
    address_->setText(QString::fromStdString(IntToHex(static_cast<int32_t>(address))));
    controls_->readAndLoad(address);
  }
  context_.sounds.PlayOn();
}

void ComboParamsGroup::readComboNames() {
  const std::vector<std::string> names = ReadComboNames(context_.memory, context_.game);
  {
    // Clearing drops the current row, and the signal for that would run loadComboRecord and play
    // the sound a second time. The record loaded before stays in the controls.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& name : names) list_->addItem(GbkToQString(name));
  }
  context_.sounds.PlayOn();
}

ComboParamsGroup* InstallComboParamsGroup(MainWindow& window, const EditorContext& context,
                                          const CatalogModels& catalogs) {
  auto* group = new ComboParamsGroup(context, catalogs);
  window.installGroup(kGroupTitle, group);
  return group;
}
