#include "market/pick_list_model.h"

#include <utility>

namespace qv {

PickListModel::PickListModel(QObject* parent) : QAbstractListModel(parent) {}

void PickListModel::ShowDirectory(DirectorySnapshot directory) {
  beginResetModel();
  directory_ = directory ? std::move(directory) : std::make_shared<const Directory>();
  items_.clear();
  items_.shrink_to_fit();
  endResetModel();
}

void PickListModel::ShowItems(std::vector<std::string> items) {
  beginResetModel();
  directory_.reset();
  items_ = std::move(items);
  endResetModel();
}

std::string_view PickListModel::Text(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const auto at = static_cast<std::size_t>(row);
  return directory_ ? directory_->item(at) : std::string_view(items_[at]);
}

int PickListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(directory_ ? directory_->size() : items_.size());
}

QVariant PickListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  const std::string_view text = Text(index.row());
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags PickListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace qv
