#pragma once
// The mouse behaviour of the watch-list grid: the selection, the sort by a
// click on a column heading (the grid only, never the list), the two move
// labels and the right click that opens the menu "自选股".
#include <QObject>
#include <QPoint>
#include <memory>
#include <string>

#include "watchlist/grid_sort.h"
#include "watchlist/watch_selection.h"

class QLabel;

namespace qv {

struct AppContext;
class ClickableLabel;
class StockMenu;
class WatchListController;

class WatchOrderingController : public QObject {
  Q_OBJECT
 public:
  WatchOrderingController(AppContext& context, WatchListController& watchList, StockMenu& menu,
                          ClickableLabel* moveUp, ClickableLabel* moveDown);
  ~WatchOrderingController() override;

  int SelectedRow() const;
  std::string SelectedCode() const { return selectedCode_->Get(); }
  // For workers that follow the selection after this controller is gone.
  std::shared_ptr<SelectedCodeHolder> SelectedCodeShared() const { return selectedCode_; }

  // SelectedRow and SelectedCode from the grid's cursor; the highlight.
  void TrackSelection();
  // A click on the heading of `column`.
  void OnHeadingClicked(int column);
  // Rearranges the grid's rows by the cells of `column`.
  void SortGridByColumn(int column, SortKind kind, SortDirection direction);
  // The direction of the next heading click.
  SortDirection NextSortDirection() const { return nextDirection_; }

  void MoveEntryUp();
  void MoveEntryDown();
  // Release of the right button at `pos` of the grid's viewport.
  void ShowStockMenu(const QPoint& pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MoveEntry(int position, int to);

  AppContext& ctx_;
  WatchListController& watchList_;
  StockMenu& menu_;
  std::shared_ptr<SelectedCodeHolder> selectedCode_ = std::make_shared<SelectedCodeHolder>();
  SortDirection nextDirection_ = SortDirection::Descending;
};

}  // namespace qv
