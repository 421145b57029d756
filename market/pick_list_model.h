#pragma once
// The rows of the stock pick list: every line of a directory, or the items
// of a search. A row becomes a QString only when a view asks for it, so a
// list of thousands of stocks costs next to nothing to fill.
#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

#include "market/directory.h"

namespace qv {

class PickListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit PickListModel(QObject* parent = nullptr);

  // Every item of `directory`, in order (none for a null one).
  void ShowDirectory(DirectorySnapshot directory);
  // The items a search found, in order.
  void ShowItems(std::vector<std::string> items);

  // The UTF-8 text of `row`; empty out of range.
  std::string_view Text(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The directory whose items are listed, or null while the search items are.
  DirectorySnapshot directory_;
  std::vector<std::string> items_;
};

}  // namespace qv
