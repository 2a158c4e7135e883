#pragma once

#include <QComboBox>
#include <QSize>

class CatalogListModel;

// A selector that shows a shared catalog model. It is as wide and as high as a selector sized
// to its contents, but it takes the width from the model (CatalogListModel::widestNameWidth),
// measured once per model, instead of measuring every entry again: some twenty selectors show
// the same few hundred names, and each one measuring them when the window was first laid out
// was most of the program's start-up. Without a catalog it is a plain QComboBox.
class CatalogSelector final : public QComboBox {
 public:
  explicit CatalogSelector(QWidget* parent = nullptr);

  // Shows the model's entries: entry index = model row, item data = the model's id.
  void showCatalog(CatalogListModel* model);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  CatalogListModel* catalog_ = nullptr;
  mutable QSize sizeHint_;
};
