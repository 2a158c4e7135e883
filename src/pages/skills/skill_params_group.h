#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

#include "pages/skills/skill_params_rules.h"
#include "shell/editor_context.h"
#include "shell/record_list.h"
#include "shell/record_field_controls.h"

class CatalogModels;
class MainWindow;
class QLineEdit;
class QListWidget;
class QPushButton;

// The group "技能参数读取": the 187 skills with their search, the button that reads the game's
// own names, and the chosen skill's name, description and record address.
class SkillParamsReadGroup : public QGroupBox {
 public:
  SkillParamsReadGroup(const EditorContext& context, const CatalogModels& catalogs,
                       QWidget* parent = nullptr);

  QListWidget* list() const { return column_.list; }
  QLineEdit* searchBox() const { return column_.search; }
  QPushButton* searchButton() const { return column_.searchButton; }
  QPushButton* readNamesButton() const { return column_.readNames; }
  QLineEdit* addressBox() const { return column_.address; }
  QWidget* textHolder() const { return column_.holder; }

  // ReadSkillNames: the list shows the names the game holds now.
  void readSkillNames();
  // FindNextSkill.
  void findNextSkill();
  void renameSelectedRow(const QString& name);

 private:
  EditorContext context_;
  // The list column's widgets, laid out by BuildRecordList.
  RecordListWidgets column_;
};

// The group "技能参数修改": every other field of the chosen skill record, each written the
// moment its control changes.
class SkillParamsEditGroup : public QGroupBox {
 public:
  SkillParamsEditGroup(const EditorContext& context, const CatalogModels& catalogs,
                       SkillParamsReadGroup& reader, QWidget* parent = nullptr);

  // LoadSkillRecord: shows list row `row`'s record; writes nothing.
  void loadSkillRecord(int row);

  RecordFieldControls& controls() { return *controls_; }
  uint32_t currentRecord() const { return controls_->record(); }
  QWidget* section(SkillSection which) const { return sections_[which]; }

 private:
  EditorContext context_;
  SkillParamsReadGroup& reader_;
  std::unique_ptr<RecordFieldControls> controls_;
  std::array<QWidget*, kSkillSectionCount> sections_{};
};

struct SkillParamsPage {
  SkillParamsReadGroup* reader = nullptr;
  SkillParamsEditGroup* editor = nullptr;
};
SkillParamsPage InstallSkillParamsGroups(MainWindow& window, const EditorContext& context,
                                         const CatalogModels& catalogs);
