#pragma once
// The watch-list grid "高级表格_自选股": a spreadsheet-like table whose row 0
// is the heading row, with per-cell text, text colour and background, one
// font for all cells, per-column widths and one height for all rows.
// Model/view underneath, so that 200 rows are rewritten and painted fast.
// Rows and columns outside the grid are ignored. Window thread only.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStaticText>
#include <QTableView>
#include <cstdint>
#include <limits>
#include <vector>

#include "watchlist/watch_grid_rules.h"

namespace qv {

class WatchGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Cell {
    QString text;
    std::uint32_t textColour = kGridWhite;  // 0x00BBGGRR
    std::uint32_t background = kGridBlack;
    // The text laid out for painting, made on first paint.
    mutable QStaticText layout;
    mutable bool layoutValid = false;

    void SetText(const QString& t) {
      if (t == text) return;
      text = t;
      layoutValid = false;
    }
  };

  explicit WatchGridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Grid rows: 0 is the heading row, 1.. the stock rows.
  int GridRows() const { return static_cast<int>(rows_.size()) + 1; }
  void SetGridRows(int rows);
  void SetColumns(int columns);
  const Cell* At(int row, int col) const;
  // Marks the cell changed; inside a batch, so that the view hears of it
  // after it was written.
  Cell* MutableAt(int row, int col);
  Qt::Alignment HeadingAlignment(int col) const;
  void SetHeadingAlignment(int col, Qt::Alignment alignment);

  // Changes between BeginBatch and EndBatch are announced once, at the end.
  void BeginBatch() { ++batch_; }
  void EndBatch();

 private:
  void Changed(int row);
  void Announce();

  int columns_ = 0;
  std::vector<Cell> heading_;
  std::vector<std::vector<Cell>> rows_;
  std::vector<Qt::Alignment> headingAlignment_;
  int batch_ = 0;
  int firstDirty_ = std::numeric_limits<int>::max();  // model rows
  int lastDirty_ = -1;
  bool headingDirty_ = false;
};

// The heading row, painted from the model's heading cells.
class WatchGridHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit WatchGridHeader(WatchGridModel* model, QWidget* parent = nullptr);
  // The row's fixed height, without measuring the heading texts.
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  WatchGridModel* model_;
};

class WatchGrid : public QTableView {
  Q_OBJECT
 public:
  explicit WatchGrid(QWidget* parent = nullptr);

  // Rewrites inside a Batch are announced to the view once.
  class Batch {
   public:
    explicit Batch(WatchGrid& grid) : model_(*grid.model_) { model_.BeginBatch(); }
    ~Batch() { model_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    WatchGridModel& model_;
  };

  int RowCount() const { return model_->GridRows(); }
  void SetRowCount(int rows);  // at least the heading row
  int ColumnCount() const { return model_->columnCount(); }
  void SetColumnCount(int columns);

  QString CellText(int row, int col) const;
  void SetCellText(int row, int col, const QString& text);
  // The 19 texts of a stock row at once.
  void SetRowTexts(int row, const GridRowTexts& texts);

  std::uint32_t TextColour(int row, int col) const;
  void SetTextColour(int row, int col, std::uint32_t bgr);
  std::uint32_t Background(int row, int col) const;
  void SetBackground(int row, int col, std::uint32_t bgr);
  // Every column of `row`.
  void SetRowBackground(int row, std::uint32_t bgr);

  // Pixel height of a cell's font (every cell has the same font).
  int FontHeight(int row, int col) const;
  void SetFontHeight(int height);

  int ColumnWidth(int col) const;
  void SetColumnWidth(int col, int width);
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int height);

  Qt::Alignment HeadingAlignment(int col) const { return model_->HeadingAlignment(col); }
  void SetHeadingAlignment(int col, Qt::Alignment alignment);

  // The cursor row (1 for the first stock), 0 when there is none.
  int CursorRow() const;

  WatchGridModel* GridModel() const { return model_; }

 private:
  bool Valid(int row, int col) const;

  WatchGridModel* model_;
  WatchGridHeader* header_;
  int fontHeight_ = 11;
  int rowHeight_ = 20;
};

}  // namespace qv
