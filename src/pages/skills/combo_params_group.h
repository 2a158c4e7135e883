#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

#include "pages/skills/combo_params_rules.h"
#include "shell/editor_context.h"
#include "shell/record_field_controls.h"

class CatalogModels;
class MainWindow;
class QLineEdit;
class QListWidget;
class QPushButton;

// The page "合击参数" in its one group "合击参数读取": the ten combos, and every field of the
// chosen combo record, each written the moment its control changes.
class ComboParamsGroup : public QGroupBox {
 public:
  ComboParamsGroup(const EditorContext& context, const CatalogModels& catalogs,
                   QWidget* parent = nullptr);

  // LoadComboRecord: shows list row `row`'s record; writes nothing.
  void loadComboRecord(int row);
  // ReadComboNames: the list shows the names the game holds now.
  void readComboNames();

  RecordFieldControls& controls() { return *controls_; }
  uint32_t currentRecord() const { return controls_->record(); }
  QListWidget* list() const { return list_; }
  QPushButton* readNamesButton() const { return readNames_; }
  QLineEdit* addressBox() const { return address_; }
  QWidget* section(ComboSection which) const { return sections_[which]; }

 private:
  EditorContext context_;
  std::unique_ptr<RecordFieldControls> controls_;
  std::array<QWidget*, kComboSectionCount> sections_{};
  QListWidget* list_ = nullptr;
  QPushButton* readNames_ = nullptr;
  QLineEdit* address_ = nullptr;
};

ComboParamsGroup* InstallComboParamsGroup(MainWindow& window, const EditorContext& context,
                                          const CatalogModels& catalogs);
