#include "watchlist/watch_grid.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QProxyStyle>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <algorithm>
#include <limits>

namespace qv {
namespace {

constexpr int kTextPadding = 2;

QColor FromBgr(std::uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Slightly narrowed, so that at the starting height a four-digit price
// fits the 40-pixel columns and a loss of six digits (-143266.05) the
// profit column.
QFont GridFont(int pixelHeight) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, pixelHeight));
  font.setStretch(90);
  return font;
}

// Where a cell's text goes inside the cell.
QRect TextArea(const QRect& cell) { return cell.adjusted(kTextPadding, 0, -1, 0); }

// Grid lines in the grid's grey.
class GridStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_Table_GridLineColor) return static_cast<int>(FromBgr(kGridLineGrey).rgba());
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
  // Cells paint their own background; nothing shows selection or focus.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelItemViewRow || element == PE_PanelItemViewItem ||
        element == PE_FrameFocusRect) {
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

// A cell: its background, then its text in its colour. A text wider than
// the cell ends in "…" and shows whole as the cell's tooltip.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const WatchGridModel::Cell* cell = CellOf(index);
    if (!cell) return;
    painter->fillRect(option.rect, FromBgr(cell->background));
    if (cell->text.isEmpty()) return;
    // The cell keeps its laid-out text between paints; the painter lays it
    // out again when the grid's font has changed.
    if (!cell->layoutValid) {
      cell->layout.setText(cell->text);
      cell->layout.setTextFormat(Qt::PlainText);
      cell->layout.setPerformanceHint(QStaticText::AggressiveCaching);
      cell->layoutValid = true;
    }
    painter->setPen(FromBgr(cell->textColour));
    const QRect area = TextArea(option.rect);
    const QSizeF size = cell->layout.size();
    if (size.isValid() && size.width() <= area.width()) {
      const QPointF at(area.left(), area.top() + (area.height() - size.height()) / 2);
      if (size.height() <= area.height()) {
        painter->drawStaticText(at, cell->layout);
        return;
      }
      painter->save();
      painter->setClipRect(area);
      painter->drawStaticText(at, cell->layout);
      painter->restore();
      return;
    }
    const QFontMetrics metrics(option.font);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(cell->text, Qt::ElideRight, area.width()));
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const WatchGridModel::Cell* cell = CellOf(index);
    if (cell && !Fits(cell->text, option)) {
      QToolTip::showText(event->globalPos(), cell->text, view->viewport(), option.rect);
    } else {
      QToolTip::hideText();
    }
    return true;
  }

  static bool Fits(const QString& text, const QStyleOptionViewItem& option) {
    return QFontMetrics(option.font).horizontalAdvance(text) <= TextArea(option.rect).width();
  }

 private:
  static const WatchGridModel::Cell* CellOf(const QModelIndex& index) {
    const auto* model = static_cast<const WatchGridModel*>(index.model());
    return model ? model->At(index.row() + 1, index.column()) : nullptr;
  }
};

}  // namespace

// ---- model ----

WatchGridModel::WatchGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int WatchGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WatchGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant WatchGridModel::data(const QModelIndex& index, int role) const {
  const Cell* cell = At(index.row() + 1, index.column());
  if (!cell) return {};
  switch (role) {
    case Qt::DisplayRole:
      return cell->text;
    case Qt::ForegroundRole:
      return FromBgr(cell->textColour);
    case Qt::BackgroundRole:
      return FromBgr(cell->background);
    default:
      return {};
  }
}

QVariant WatchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  const Cell* cell = At(0, section);
  if (!cell) return {};
  switch (role) {
    case Qt::DisplayRole:
      return cell->text;
    case Qt::ForegroundRole:
      return FromBgr(cell->textColour);
    case Qt::BackgroundRole:
      return FromBgr(cell->background);
    case Qt::TextAlignmentRole:
      return static_cast<int>(HeadingAlignment(section));
    default:
      return {};
  }
}

void WatchGridModel::SetGridRows(int rows) {
  const int wanted = std::max(0, rows - 1);
  const int now = static_cast<int>(rows_.size());
  if (wanted == now) return;
  if (wanted > now) {
    beginInsertRows({}, now, wanted - 1);
    rows_.resize(wanted, std::vector<Cell>(columns_));
    endInsertRows();
  } else {
    beginRemoveRows({}, wanted, now - 1);
    rows_.resize(wanted);
    endRemoveRows();
  }
}

void WatchGridModel::SetColumns(int columns) {
  columns = std::max(0, columns);
  if (columns == columns_) return;
  beginResetModel();
  columns_ = columns;
  heading_.resize(columns);
  headingAlignment_.resize(columns, Qt::AlignLeft | Qt::AlignVCenter);
  for (auto& row : rows_) row.resize(columns);
  endResetModel();
}

const WatchGridModel::Cell* WatchGridModel::At(int row, int col) const {
  if (col < 0 || col >= columns_ || row < 0 || row > static_cast<int>(rows_.size())) return nullptr;
  return row == 0 ? &heading_[col] : &rows_[row - 1][col];
}

WatchGridModel::Cell* WatchGridModel::MutableAt(int row, int col) {
  if (col < 0 || col >= columns_ || row < 0 || row > static_cast<int>(rows_.size())) return nullptr;
  Changed(row);
  return row == 0 ? &heading_[col] : &rows_[row - 1][col];
}

Qt::Alignment WatchGridModel::HeadingAlignment(int col) const {
  if (col < 0 || col >= columns_) return Qt::AlignLeft | Qt::AlignVCenter;
  return headingAlignment_[col];
}

void WatchGridModel::SetHeadingAlignment(int col, Qt::Alignment alignment) {
  if (col < 0 || col >= columns_) return;
  headingAlignment_[col] = alignment;
  Changed(0);
}

void WatchGridModel::Changed(int row) {
  if (row == 0) {
    headingDirty_ = true;
  } else {
    firstDirty_ = std::min(firstDirty_, row - 1);
    lastDirty_ = std::max(lastDirty_, row - 1);
  }
  if (batch_ == 0) Announce();
}

void WatchGridModel::EndBatch() {
  if (batch_ > 0 && --batch_ > 0) return;
  Announce();
}

void WatchGridModel::Announce() {
  const int rows = static_cast<int>(rows_.size());
  if (firstDirty_ <= lastDirty_ && columns_ > 0 && firstDirty_ < rows) {
    emit dataChanged(index(firstDirty_, 0), index(std::min(lastDirty_, rows - 1), columns_ - 1));
  }
  if (headingDirty_ && columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  firstDirty_ = std::numeric_limits<int>::max();
  lastDirty_ = -1;
  headingDirty_ = false;
}

// ---- heading row ----

WatchGridHeader::WatchGridHeader(WatchGridModel* model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), model_(model) {}

QSize WatchGridHeader::sizeHint() const {
  if (minimumHeight() != maximumHeight()) return QHeaderView::sizeHint();
  return QSize(length(), maximumHeight());
}

void WatchGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const WatchGridModel::Cell* cell = model_->At(0, logicalIndex);
  if (!cell) return;
  painter->save();
  painter->fillRect(rect, FromBgr(cell->background));
  painter->setPen(FromBgr(kGridLineGrey));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->setClipRect(rect);
  painter->setFont(font());
  painter->setPen(FromBgr(cell->textColour));
  Qt::Alignment align = model_->HeadingAlignment(logicalIndex);
  QRect textRect = rect.adjusted(kTextPadding, 0, -1, 0);
  painter->drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                    painter->fontMetrics().elidedText(cell->text, Qt::ElideRight, textRect.width()));
  painter->restore();
}

// ---- grid ----

WatchGrid::WatchGrid(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("高级表格_自选股"));
  setAccessibleName(QStringLiteral("自选股"));
  model_ = new WatchGridModel(this);
  header_ = new WatchGridHeader(model_, this);
  setHorizontalHeader(header_);
  setModel(model_);
  auto* style = new GridStyle;
  style->setParent(this);
  setStyle(style);
  setItemDelegate(new CellDelegate(this));

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  header_->setSectionResizeMode(QHeaderView::Fixed);
  header_->setMinimumSectionSize(0);
  header_->setHighlightSections(false);
  header_->setSectionsClickable(false);
  header_->setStretchLastSection(false);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

  QPalette pal = palette();
  pal.setColor(QPalette::Base, FromBgr(kGridBlack));
  pal.setColor(QPalette::Window, FromBgr(kGridBlack));
  pal.setColor(QPalette::Text, FromBgr(kGridWhite));
  setPalette(pal);
  viewport()->setAutoFillBackground(true);

  SetFontHeight(fontHeight_);
  SetRowHeight(rowHeight_);
}

bool WatchGrid::Valid(int row, int col) const {
  return row >= 0 && row < RowCount() && col >= 0 && col < ColumnCount();
}

void WatchGrid::SetRowCount(int rows) { model_->SetGridRows(std::max(1, rows)); }

void WatchGrid::SetColumnCount(int columns) {
  // Keep the widths the columns had.
  std::vector<int> widths;
  for (int c = 0; c < ColumnCount(); ++c) widths.push_back(ColumnWidth(c));
  model_->SetColumns(columns);
  for (int c = 0; c < ColumnCount() && c < static_cast<int>(widths.size()); ++c) {
    SetColumnWidth(c, widths[c]);
  }
}

QString WatchGrid::CellText(int row, int col) const {
  const WatchGridModel::Cell* cell = model_->At(row, col);
  return cell ? cell->text : QString();
}

void WatchGrid::SetCellText(int row, int col, const QString& text) {
  if (!Valid(row, col)) return;
  Batch batch(*this);
  model_->MutableAt(row, col)->SetText(text);
}

void WatchGrid::SetRowTexts(int row, const GridRowTexts& texts) {
  if (!Valid(row, 0)) return;
  Batch batch(*this);
  const int n = std::min(ColumnCount(), kGridColumnCount);
  for (int c = 0; c < n; ++c) {
    model_->MutableAt(row, c)->SetText(QString::fromStdString(texts[c]));
  }
}

std::uint32_t WatchGrid::TextColour(int row, int col) const {
  const WatchGridModel::Cell* cell = model_->At(row, col);
  return cell ? cell->textColour : kGridWhite;
}

void WatchGrid::SetTextColour(int row, int col, std::uint32_t bgr) {
  if (!Valid(row, col)) return;
  Batch batch(*this);
  model_->MutableAt(row, col)->textColour = bgr;
}

std::uint32_t WatchGrid::Background(int row, int col) const {
  const WatchGridModel::Cell* cell = model_->At(row, col);
  return cell ? cell->background : kGridBlack;
}

void WatchGrid::SetBackground(int row, int col, std::uint32_t bgr) {
  if (!Valid(row, col)) return;
  Batch batch(*this);
  model_->MutableAt(row, col)->background = bgr;
}

void WatchGrid::SetRowBackground(int row, std::uint32_t bgr) {
  if (!Valid(row, 0)) return;
  Batch batch(*this);
  for (int c = 0; c < ColumnCount(); ++c) model_->MutableAt(row, c)->background = bgr;
}

int WatchGrid::FontHeight(int row, int col) const { return Valid(row, col) ? fontHeight_ : 0; }

void WatchGrid::SetFontHeight(int height) {
  fontHeight_ = height;
  const QFont font = GridFont(height);
  setFont(font);
  header_->setFont(font);
  viewport()->update();
  header_->viewport()->update();
}

int WatchGrid::ColumnWidth(int col) const {
  return col >= 0 && col < ColumnCount() ? header_->sectionSize(col) : 0;
}

void WatchGrid::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= ColumnCount()) return;
  header_->resizeSection(col, std::max(0, width));
}

void WatchGrid::SetRowHeight(int height) {
  rowHeight_ = std::max(1, height);
  verticalHeader()->setDefaultSectionSize(rowHeight_);
  header_->setFixedHeight(rowHeight_);
}

void WatchGrid::SetHeadingAlignment(int col, Qt::Alignment alignment) {
  Batch batch(*this);
  model_->SetHeadingAlignment(col, alignment);
}

int WatchGrid::CursorRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

}  // namespace qv
