#pragma once
// The program started against the fake quote service, with the monitor's
// timer "时钟4" stopped so that each test runs its own ticks.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "monitor/monitor_controller.h"
#include "monitor/monitor_state.h"
#include "platform/window_timer.h"
#include "support/program_fixture.h"
#include "support/test_quote.h"
#include "ui/bgr_color.h"

namespace qv::test {

// A full quote: every service field set, the given name and prices.
inline QuoteRecord MonitorQuote(const std::string& name, const std::string& last,
                                const std::string& prevClose = "10.00") {
  QuoteRecord q = BaseQuote(name, last, prevClose, "100");
  q.High = last;
  q.Low = prevClose;
  q.Volume = "45678";
  q.Amount = "2345678";
  q.BidVolume1 = "250";
  q.BidPrice1 = "9.99";
  q.AskVolume1 = "249";
  q.AskPrice1 = "10.01";
  return q;
}

class MonitorFixture : public ProgramFixture {
 protected:
  void StartMonitor(ProgramOptions options = {}) {
    StartProgram(options);
    Window().Timer(QStringLiteral("时钟4"))->SetPeriod(0);
    Monitor().Controls();  // the tab's controls, as its first showing makes them
  }

  MonitorController& Monitor() { return *app_->monitor; }
  MonitorState& State() { return *app_->monitorState; }

  template <class T>
  T* Find(const std::string& name) {
    return Window().findChild<T*>(QString::fromStdString(name));
  }
  QLabel* Label(const std::string& name) { return Find<QLabel>(name); }
  QString Text(const std::string& label) { return Label(label)->text(); }
  static std::string N(const char* base, int n) { return base + std::to_string(n); }

  QCheckBox* EnableBox(int n) { return Find<QCheckBox>(N("选择框", n)); }
  QLineEdit* CodeEdit(int n) { return Find<QLineEdit>(N("编辑框_gpdm", n)); }
  QPushButton* ReadButton(int n) { return Find<QPushButton>(N("按钮_行情", n)); }
  QCheckBox* AlertBox(int n) { return Find<QCheckBox>(N("选择框_价格预警", n)); }
  QComboBox* Comparator(int n) { return Find<QComboBox>(N("组合框_比较符", n)); }
  QLineEdit* Threshold(int n) { return Find<QLineEdit>(N("编辑框_比较价格", n)); }
  QPushButton* StartButton(int n) { return Find<QPushButton>(N("按钮_启动", n)); }
  QString Status(int n) { return Text(N("标签_预警状态", n)); }
  QStringList RecordLines() {
    return Find<QPlainTextEdit>("编辑框_预警记录")->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  // Ticks the enable box as the user does and types the code.
  void EnableWithCode(int n, const std::string& code) {
    QTest::mouseClick(EnableBox(n), Qt::LeftButton, {}, QPoint(8, EnableBox(n)->height() / 2));
    ASSERT_TRUE(EnableBox(n)->isChecked());
    CodeEdit(n)->setText(QString::fromStdString(code));
  }
  // Alert box ticked, rule set, and "启动" pressed.
  void ArmAlert(int n, const char* comparator, const char* threshold) {
    QTest::mouseClick(AlertBox(n), Qt::LeftButton, {}, QPoint(8, AlertBox(n)->height() / 2));
    ASSERT_TRUE(AlertBox(n)->isChecked());
    Comparator(n)->setCurrentIndex(Comparator(n)->findText(QString::fromUtf8(comparator)));
    Threshold(n)->setText(QString::fromUtf8(threshold));
    StartButton(n)->click();
  }
  void SetSwitches(bool popup, bool sound) {
    Find<QCheckBox>("选择框_提示框")->setChecked(popup);
    Find<QCheckBox>("选择框_播放提示音")->setChecked(sound);
  }
  bool WaitIdle(int ms = 10000) {
    return QTest::qWaitFor([&] { return Monitor().Idle(); }, ms);
  }
  // One whole tick of "时钟4".
  void Tick() {
    Monitor().MonitorTick();
    ASSERT_TRUE(WaitIdle());
    QCoreApplication::processEvents();
  }
  // Two alerts in one tick: slot 1 浦发银行 at 10.50 with "≥ 10", slot 2
  // 万科A at 9.00 (quoted 09:31:00) with "≤ 9".
  void TwoAlertsInOneTick() {
    service_.SetQuote("sh600000", MonitorQuote("浦发银行", "10.50"));
    QuoteRecord second = MonitorQuote("万科A", "9.00");
    second.Time = "09:31:00";
    service_.SetQuote("sz000002", second);
    EnableWithCode(1, "sh600000");
    EnableWithCode(2, "sz000002");
    ArmAlert(1, "≥", "10");
    ArmAlert(2, "≤", "9");
    Tick();
  }
  // A click on "读取" and its answer.
  void Read(int n) {
    ReadButton(n)->click();
    ASSERT_TRUE(WaitIdle());
    QCoreApplication::processEvents();
  }
};

}  // namespace qv::test
