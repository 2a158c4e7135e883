#include "shell/catalog_list_model.h"

#include <QFontMetrics>
#include <algorithm>

CatalogListModel::CatalogListModel(std::vector<CatalogEntry> entries, QObject* parent)
    : QAbstractListModel(parent), entries_(std::move(entries)) {}

int CatalogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant CatalogListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const CatalogEntry& entry = entries_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return entry.name;
    case kIdRole:
      return entry.id;
    default:
      return {};
  }
}

int CatalogListModel::findId(int32_t id, int first, int last) const {
  const int end = last < 0 ? rowCount() - 1 : std::min(last, rowCount() - 1);
  for (int row = std::max(first, 0); row <= end; ++row) {
    if (entries_[static_cast<size_t>(row)].id == id) return row;
  }
  return -1;
}

int CatalogListModel::widestNameWidth(const QFont& font) const {
  const QString key = font.key();
  const auto known = widestNameWidths_.find(key);
  if (known != widestNameWidths_.end()) return known->second;
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const CatalogEntry& entry : entries_) {
    widest = std::max(widest, metrics.boundingRect(entry.name).width());
  }
  widestNameWidths_.emplace(key, widest);
  return widest;
}
