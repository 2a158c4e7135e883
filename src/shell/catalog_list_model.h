#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <cstdint>
#include <map>
#include <vector>

#include "shell/catalog.h"

// The entries of one kind of selector or list, read-only: the entry's name is its text
// (Qt::DisplayRole) and the game id it stands for is its item data (Qt::UserRole). Every
// selector that shows the same rows uses the same model object, so a combo box's
// itemData(i) is the id of entry i and its index is the entry index.
class CatalogListModel final : public QAbstractListModel {
 public:
  static constexpr int kIdRole = Qt::UserRole;

  explicit CatalogListModel(std::vector<CatalogEntry> entries, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Entry 0 .. rowCount() - 1; any other entry throws std::out_of_range.
  int32_t idAt(int row) const { return entries_.at(static_cast<size_t>(row)).id; }
  const QString& nameAt(int row) const { return entries_.at(static_cast<size_t>(row)).name; }
  const std::vector<CatalogEntry>& entries() const { return entries_; }

  // The first entry from `first` to `last` (both included; -1 = the last entry) whose id is
  // `id`, or -1. Pages search part of a list this way, e.g. only the first 159 skill rows.
  int findId(int32_t id, int first = 0, int last = -1) const;

  // The width in pixels of the widest name in that font. Measured once per font and kept:
  // some twenty selectors show the same few hundred names, and measuring each name again for
  // each selector was most of the program's start-up.
  int widestNameWidth(const QFont& font) const;

 private:
  std::vector<CatalogEntry> entries_;
  mutable std::map<QString, int> widestNameWidths_;  // by QFont::key()
};
