#include "ui/alert_popup_window.h"

#include <QLabel>

#include "platform/window_timer.h"
#include "ui/clickable_label.h"

namespace qv {
namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(at);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

}  // namespace

AlertPopupWindow::AlertPopupWindow(std::function<AlertPopupTexts()> texts, QSize screen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      texts_(std::move(texts)),
      screen_(screen) {
  setObjectName(QStringLiteral("AlertPopup"));
  setAccessibleName(QStringLiteral("股票价格预警"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Closing the main window ends the program even while this one is shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(kAlertPopupSize);

  // The face: one label under all the others.
  auto* face = new QLabel(this);
  face->setObjectName(QStringLiteral("标签1"));
  face->setGeometry(0, 0, 235, 144);
  face->setStyleSheet(QStringLiteral(
      "QLabel { border: 1px solid #c06040;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff4e0, stop:1 #ffd8a8); }"));

  QLabel* heading = MakeLabel(this, "透明标签1", QStringLiteral("股票价格预警"), {21, 25, 196, 24});
  QFont big = heading->font();
  big.setPointSizeF(big.pointSizeF() > 0 ? big.pointSizeF() + 4 : 13);
  big.setBold(true);
  heading->setFont(big);
  heading->setAlignment(Qt::AlignCenter);
  heading->setStyleSheet(QStringLiteral("color: #b00000;"));

  QFont small = font();
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() - 0.5);
  const auto line = [&](const char* name, const QString& text, QRect at) {
    QLabel* label = MakeLabel(this, name, text, at);
    label->setFont(small);
    return label;
  };
  // The labels are a few pixels higher than their design boxes, so that
  // the CJK glyphs keep their descent.
  line("透明标签2", QStringLiteral("股票名称："), {11, 59, 62, 17});
  name_ = line("透明标签tel", {}, {72, 58, 152, 17});
  line("透明标签3", QStringLiteral("股票价格："), {11, 76, 62, 17});
  price_ = line("透明标签name", {}, {72, 76, 153, 17});
  line("透明标签4", QStringLiteral("发生时间："), {11, 93, 62, 17});
  time_ = line("透明标签date", {}, {72, 93, 153, 17});
  name_->setAccessibleName(QStringLiteral("股票名称："));
  price_->setAccessibleName(QStringLiteral("股票价格："));
  time_->setAccessibleName(QStringLiteral("发生时间："));

  close_ = new ClickableLabel(QStringLiteral("关闭提示信息"), ClickableLabel::Kind::Hyperlink, this);
  close_->setObjectName(QStringLiteral("透明标签5"));
  close_->setGeometry(78, 114, 80, 19);
  close_->setAlignment(Qt::AlignCenter);
  connect(close_, &ClickableLabel::pressed, this, &AlertPopupWindow::closeClicked);

  RefreshPopup();
  // Top edge just below the screen, right edge 10 pixels from the screen's.
  move(screen_.width() - width() - 10, screen_.height());

  rise_ = new WindowTimer(QStringLiteral("时钟1"), this);
  rise_->SetHandler([this] { RisePopup(); });
  rise_->SetPeriod(kAlertPopupRiseMs);
  refresh_ = new WindowTimer(QStringLiteral("时钟2"), this);
  refresh_->SetHandler([this] { RefreshPopup(); });
  refresh_->SetPeriod(kAlertPopupRefreshMs);
}

AlertPopupWindow::~AlertPopupWindow() = default;

void AlertPopupWindow::RisePopup() {
  const int H = screen_.height();
  const int h = height();
  if (y() - (H - h - 30) >= 0) move(x(), y() - kAlertPopupRiseStep);
}

void AlertPopupWindow::RefreshPopup() {
  const AlertPopupTexts t = texts_ ? texts_() : AlertPopupTexts{};
  name_->setText(t.name);
  price_->setText(t.price);
  time_->setText(t.time);
}

}  // namespace qv
