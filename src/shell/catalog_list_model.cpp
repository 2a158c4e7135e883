#include "shell/catalog_list_model.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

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
  // Laying out every name is what costs. The sum of a name's character widths, each looked
  // up once, is cheap, and a laid-out name reaches past that sum only by the ink of its end
  // characters beyond their advances, a fraction of a character. So names are laid out from
  // the widest sum down until no remaining sum could beat the widest laid-out width.
  const QFontMetrics metrics(font);
  constexpr int kLayOutAnyway = std::numeric_limits<int>::max();  // outside the basic plane
  QHash<QChar, int> characterWidths;
  int widestCharacter = 1;
  std::vector<std::pair<int, size_t>> sums;  // (sum, entry), widest first
  sums.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    int sum = 0;
    for (const QChar c : entries_[i].name) {
      if (c.isSurrogate()) {
        sum = kLayOutAnyway;
        break;
      }
      auto width = characterWidths.find(c);
      if (width == characterWidths.end()) {
        width = characterWidths.insert(c, metrics.horizontalAdvance(c));
        widestCharacter = std::max(widestCharacter, *width);
      }
      sum += *width;
    }
    sums.emplace_back(sum, i);
  }
  std::sort(sums.begin(), sums.end(), std::greater<>());
  const int overhang = widestCharacter / 2;
  int widest = 0;
  for (const auto& [sum, i] : sums) {
    if (sum != kLayOutAnyway && sum + overhang < widest) break;
    widest = std::max(widest, metrics.boundingRect(entries_[i].name).width());
  }
  widestNameWidths_.emplace(key, widest);
  return widest;
}
