#include "shell/catalog_selector.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>

#include "shell/catalog_list_model.h"

CatalogSelector::CatalogSelector(QWidget* parent) : QComboBox(parent) {}

void CatalogSelector::showCatalog(CatalogListModel* model) {
  setModel(model);
  catalog_ = model;
  sizeHint_ = QSize();
  updateGeometry();
}

QSize CatalogSelector::sizeHint() const {
  if (!catalog_ || model() != catalog_) return QComboBox::sizeHint();
  if (!sizeHint_.isValid()) {
    // The contents a selector sized to its entries measures: the widest entry, one line of
    // text (at least 14 pixels) and a pixel above and below; the style adds frame and arrow.
    const int textHeight = static_cast<int>(std::ceil(QFontMetricsF(font()).height()));
    const QSize contents(catalog_->widestNameWidth(font()), std::max(textHeight, 14) + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    sizeHint_ = style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
  }
  return sizeHint_;
}

QSize CatalogSelector::minimumSizeHint() const {
  // Sized to its contents, a selector needs all of its width.
  return catalog_ && model() == catalog_ ? sizeHint() : QComboBox::minimumSizeHint();
}

void CatalogSelector::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    sizeHint_ = QSize();
  }
  QComboBox::changeEvent(event);
}
