#include "watchlist/watch_ordering.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <utility>
#include <vector>

#include "platform/app_context.h"
#include "common/encoding.h"
#include "platform/dialogs.h"
#include "platform/window_timer.h"
#include "ui/clickable_label.h"
#include "watchlist/stock_menu.h"
#include "watchlist/watch_edit_rules.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list.h"
#include "watchlist/watch_list_controller.h"

namespace qv {
namespace {

SortKind KindOfHeading(const QString& heading) {
  for (const char* text : {"股票代码", "股票名称", "买入理由"}) {
    if (heading == QString::fromUtf8(text)) return SortKind::Text;
  }
  return SortKind::Number;
}

}  // namespace

WatchOrderingController::WatchOrderingController(AppContext& context,
                                                 WatchListController& watchList, StockMenu& menu,
                                                 ClickableLabel* moveUp, ClickableLabel* moveDown)
    : ctx_(context), watchList_(watchList), menu_(menu) {
  WatchGrid& grid = watchList_.Grid();
  grid.horizontalHeader()->setSectionsClickable(true);
  connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this,
          &WatchOrderingController::OnHeadingClicked);
  connect(&grid, &QAbstractItemView::pressed, this, [this] { TrackSelection(); });
  grid.viewport()->installEventFilter(this);
  connect(moveUp, &ClickableLabel::pressed, this, &WatchOrderingController::MoveEntryUp);
  connect(moveDown, &ClickableLabel::pressed, this, &WatchOrderingController::MoveEntryDown);
}

WatchOrderingController::~WatchOrderingController() = default;

int WatchOrderingController::SelectedRow() const { return watchList_.State().SelectedRow; }

// ---- selection ----

void WatchOrderingController::TrackSelection() {
  const WatchGrid& grid = watchList_.Grid();
  const int row = grid.CursorRow();
  watchList_.State().SelectedRow = row;
  // Row 0 is no stock: its heading is no code to follow.
  selectedCode_->Set(row >= 1 ? GridRowCode(grid, row).toStdString() : std::string());
  watchList_.HighlightSelectedRow();
}

// ---- sorting ----

void WatchOrderingController::OnHeadingClicked(int column) {
  WatchGrid& grid = watchList_.Grid();
  // The grid's cursor goes to the first stock of the clicked column; with
  // no stock there is nothing to sort.
  if (grid.RowCount() < 2 || column < 0 || column >= grid.ColumnCount()) {
    TrackSelection();
    return;
  }
  grid.setCurrentIndex(grid.model()->index(0, column));
  const SortKind kind = KindOfHeading(grid.CellText(0, column));
  grid.viewport()->setCursor(Qt::WaitCursor);
  SortGridByColumn(column, kind, nextDirection_);
  nextDirection_ = nextDirection_ == SortDirection::Descending ? SortDirection::Ascending
                                                               : SortDirection::Descending;
  grid.viewport()->unsetCursor();
  watchList_.ColourGridRows();
  TrackSelection();
}

void WatchOrderingController::SortGridByColumn(int column, SortKind kind,
                                               SortDirection direction) {
  WatchGrid& grid = watchList_.Grid();
  const int rows = grid.RowCount();
  const int columns = grid.ColumnCount();
  if (column < 0 || column >= columns || rows < 2) return;
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(rows - 1));
  for (int r = 1; r < rows; ++r) {
    const std::string text = grid.CellText(r, column).toStdString();
    keys.push_back(kind == SortKind::Text ? EncodeGb18030(text) : text);
  }
  const std::vector<int> order = SortRowOrder(keys, kind, direction);
  std::vector<std::vector<QString>> snapshot;
  snapshot.reserve(order.size());
  for (int index : order) {
    std::vector<QString> cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) cells.push_back(grid.CellText(index + 1, c));
    snapshot.push_back(std::move(cells));
  }
  WatchGrid::Batch batch(grid);
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    for (int c = 0; c < columns; ++c) {
      grid.SetCellText(static_cast<int>(i) + 1, c, snapshot[i][static_cast<std::size_t>(c)]);
    }
  }
}

// ---- moving ----

void WatchOrderingController::MoveEntry(int position, int to) {
  {
    WatchListChange change(watchList_.List(), [] { ProcessPendingEvents(); });
    std::vector<WatchEntry>& entries = change.Entries();
    std::swap(entries[static_cast<std::size_t>(position)], entries[static_cast<std::size_t>(to)]);
    watchList_.FillGrid();
    watchList_.SaveWatchList();
    watchList_.State().SelectedRow = to + 1;
    watchList_.HighlightSelectedRow();
    watchList_.ColourGridRows();
  }
}

void WatchOrderingController::MoveEntryDown() {
  const int row = SelectedRow();
  if (row < 1) {
    ctx_.dialogs.Message(QString::fromUtf8(kMsgSelectToMove), QString::fromUtf8(kCaptionAttention));
    return;
  }
  const int position = EntryPositionForRow(watchList_.Grid(), watchList_.List(), row);
  if (position < 0 || position + 1 >= static_cast<int>(watchList_.List().Size())) return;
  MoveEntry(position, position + 1);
}

void WatchOrderingController::MoveEntryUp() {
  const int position =
      EntryPositionForRow(watchList_.Grid(), watchList_.List(), SelectedRow());
  if (position < 1) {
    ctx_.dialogs.Message(QString::fromUtf8(kMsgSelectToMove), QString::fromUtf8(kCaptionAttention));
    return;
  }
  MoveEntry(position, position - 1);
}

// ---- the menu ----

void WatchOrderingController::ShowStockMenu(const QPoint& pos) {
  WatchGrid& grid = watchList_.Grid();
  // The row under the mouse becomes the cursor row, as a left click there
  // would make it; below the last stock there is none.
  const int modelRow = grid.rowAt(pos.y());
  if (modelRow < 0) return;
  int column = grid.columnAt(pos.x());
  if (column < 0) column = grid.currentIndex().isValid() ? grid.currentIndex().column() : 0;
  grid.setCurrentIndex(grid.model()->index(modelRow, column));
  TrackSelection();

  const int r = grid.CursorRow();
  if (r < 1 || r > static_cast<int>(watchList_.List().Size())) return;
  watchList_.State().SelectedRow = r;
  menu_.SetSelectedStockName(grid.CellText(r, GridColumnOf("股票名称")));
  watchList_.HighlightSelectedRow();
  menu_.PopUp(grid.viewport()->mapToGlobal(pos));
}

bool WatchOrderingController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watchList_.Grid().viewport()) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    // A press of the right button does nothing.
    if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      TrackSelection();
    } else if (mouse->button() == Qt::RightButton) {
      ShowStockMenu(mouse->position().toPoint());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
