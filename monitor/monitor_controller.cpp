#include "monitor/monitor_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "market/quote.h"
#include "monitor/alert_notification_controller.h"
#include "monitor/monitor_rules.h"
#include "monitor/monitor_state.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "ui/alert_popup_window.h"
#include "ui/bgr_color.h"
#include "ui/first_show.h"
#include "ui/main_window.h"

namespace qv {
namespace {

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

}  // namespace

MonitorController::MonitorController(AppContext& context, MainWindow& window,
                                     std::shared_ptr<MonitorState> state)
    : ctx_(context), window_(window), state_(std::move(state)) {
  page_ = window_.PageByName(QString::fromUtf8(kMonitorTabName));
  timer_ = window_.Timer(QStringLiteral("时钟4"));
  if (timer_) timer_->SetHandler([this] { MonitorTick(); });
  WhenFirstShown(page_, [this] { Tab(); });
}

MonitorController::~MonitorController() {
  if (timer_) timer_->SetHandler({});
}

MonitorTabControls& MonitorController::Tab() {
  if (!built_) BuildTab();
  return controls_;
}

void MonitorController::BuildTab() {
  built_ = true;
  controls_ = BuildMonitorTab(page_);
  notifications_ =
      std::make_unique<AlertNotificationController>(ctx_, window_, state_, controls_);
  notifications_->SetMailHooks(mailHooks_);
  // The settings are shown before the handlers are connected: the latches
  // are all set already, as a reset of the alert status would leave them.
  if (loaded_) ShowSettings(*loaded_);
  loaded_.reset();
  Connect();
}

AlertNotificationController& MonitorController::Notifications() {
  Tab();
  return *notifications_;
}

void MonitorController::Connect() {
  for (int n = 1; n <= kMonitorSlotCount; ++n) {
    MonitorSlotControls& s = Slot(n);
    connect(s.read, &QPushButton::clicked, this, [this, n] { ReadSlot(n); });
    connect(s.enable, &QCheckBox::clicked, this, [this, n] { EnableSlot(n); });
    connect(s.alert, &QCheckBox::clicked, this, [this, n] { ToggleAlert(n); });
    connect(s.start, &QPushButton::clicked, this, [this, n] { StartAlert(n); });
    // Any change of the rule's texts or of the code, typed, picked from the
    // comparator's list or written by the program.
    connect(s.code, &QLineEdit::textChanged, this, [this, n] { ResetAlertStatus(n); });
    connect(s.threshold, &QLineEdit::textChanged, this, [this, n] { ResetAlertStatus(n); });
    connect(s.comparator, &QComboBox::currentTextChanged, this, [this, n] { ResetAlertStatus(n); });
  }
  connect(controls_.save, &QPushButton::clicked, this, &MonitorController::SaveMonitorSettings);
}

void MonitorController::SetMailHooks(AlertMailHooks hooks) {
  mailHooks_ = std::move(hooks);
  if (notifications_) notifications_->SetMailHooks(mailHooks_);
}

// ---- reading a slot ----

void MonitorController::ReadSlot(int n, std::function<void()> then) {
  SlotReads& reads = reads_[n - 1];
  if (!reads.busy) {
    StartRead(n, std::move(then));
    return;
  }
  if (!then) {
    // A click while the slot is being read: one more read after it.
    if (reads.clickWaiting) return;
    reads.clickWaiting = true;
    reads.waiting.push_back({{}, true});
    return;
  }
  reads.waiting.push_back({std::move(then), false});
}

void MonitorController::StartRead(int n, std::function<void()> then) {
  reads_[n - 1].busy = true;
  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostQuote);
  const std::string code = Slot(n).code->text().toStdString();
  QPointer<MonitorController> self(this);
  auto done = std::make_shared<std::function<void()>>(std::move(then));
  StartWorker([http, host, code, self, n, done] {
    QuoteRecord quote;
    bool ok = false;
    try {
      ok = FetchQuote(*http, host, code, quote);
    } catch (...) {
      ok = false;
    }
    PostToUi(self, [self, n, ok, quote, done] {
      if (self) self->FinishRead(n, ok, quote, std::move(*done));
    });
  });
}

void MonitorController::FinishRead(int n, bool ok, const QuoteRecord& quote,
                                   std::function<void()> then) {
  if (ok) {
    state_->SlotQuote[n - 1] = quote;
    ShowSlotQuote(n);
  }
  ColourSlot(n);
  SlotReads& reads = reads_[n - 1];
  reads.busy = false;
  QPointer<MonitorController> self(this);
  if (then) then();
  if (!self || reads.busy || reads.waiting.empty()) return;
  WaitingRead next = std::move(reads.waiting.front());
  reads.waiting.pop_front();
  if (next.click) reads.clickWaiting = false;
  StartRead(n, std::move(next.then));
}

void MonitorController::ShowSlotQuote(int n) {
  MonitorSlotControls& s = Slot(n);
  const SlotPanelTexts t = PanelTexts(state_->SlotQuote[n - 1]);
  s.name->setText(Utf8(t.name));
  s.turnover->setText(Utf8(t.turnover));
  s.volume->setText(Utf8(t.volume));
  for (int i = 0; i < kBookLevels; ++i) {
    s.buyPrice[i]->setText(Utf8(t.buyPrice[i]));
    s.sellPrice[i]->setText(Utf8(t.sellPrice[i]));
    s.buyVolume[i]->setText(Utf8(t.buyVolume[i]));
    s.sellVolume[i]->setText(Utf8(t.sellVolume[i]));
  }
  s.last->setText(Utf8(t.last));
  s.high->setText(Utf8(t.high));
  s.low->setText(Utf8(t.low));
  s.open->setText(Utf8(t.open));
  s.prevClose->setText(Utf8(t.prevClose));
  s.change->setText(Utf8(t.change));
  s.highChange->setText(Utf8(t.highChange));
  s.lowChange->setText(Utf8(t.lowChange));
  s.time->setText(Utf8(t.time));
}

void MonitorController::ColourSlot(int n) {
  MonitorSlotControls& s = Slot(n);
  const PanelColours c =
      ColourPanel(Text(s.last), Text(s.high), Text(s.low), Text(s.open), Text(s.prevClose));
  const auto colour = [](bool red) { return red ? kBgrRed : kBgrGreen; };
  SetLabelColour(s.last, colour(c.lastRed));
  SetLabelColour(s.change, colour(c.lastRed));
  SetLabelColour(s.high, colour(c.highRed));
  SetLabelColour(s.highChange, colour(c.highRed));
  SetLabelColour(s.low, colour(c.lowRed));
  SetLabelColour(s.lowChange, colour(c.lowRed));
  SetLabelColour(s.open, colour(c.openRed));
}

void MonitorController::EnableSlot(int n) {
  MonitorSlotControls& s = Slot(n);
  if (s.enable->isChecked()) {
    s.code->setEnabled(true);
    SetEditBackground(s.code, kBgrWhite);
    s.alert->setEnabled(true);
    s.read->setEnabled(true);
    return;
  }
  s.code->setEnabled(false);
  s.read->setEnabled(false);
  SetEditBackground(s.code, kBgrGrey);
  s.alert->setEnabled(false);
  s.alert->setChecked(false);
  ToggleAlert(n);
}

// ---- the tick ----

bool MonitorController::Idle() const {
  if (tickRunning_) return false;
  for (const SlotReads& r : reads_) {
    if (r.busy) return false;
  }
  return true;
}

void MonitorController::MonitorTick() {
  // Before the tab is made no slot can be enabled.
  if (tickRunning_ || !built_) return;
  tickRunning_ = true;
  TickFrom(1);
}

void MonitorController::TickFrom(int n) {
  for (; n <= kMonitorSlotCount; ++n) {
    if (!Slot(n).enable->isChecked()) continue;
    QPointer<MonitorController> self(this);
    ReadSlot(n, [self, n] {
      if (!self) return;
      self->AlertTest(n);
      self->TickFrom(n + 1);
    });
    return;
  }
  tickRunning_ = false;
  // Text messages of this tick's alerts go out after it, so that a message
  // box of the mail tab holds up no slot.
  PostToUi(notifications_.get(), [n = notifications_.get()] { n->SendQueuedMail(); });
}

// ---- price alerts ----

void MonitorController::AlertTest(int n) {
  MonitorSlotControls& s = Slot(n);
  const QuoteRecord& quote = state_->SlotQuote[n - 1];
  int& latch = state_->AlertLatch[n - 1];
  switch (EvaluateAlert(s.alert->isChecked(), s.comparator->currentText().toStdString(),
                        s.threshold->text().toStdString(), quote.Last, latch)) {
    case AlertStep::Rearm:
      latch = 0;
      break;
    case AlertStep::Fire: {
      // Newest line first; the box shows line breaks as LF.
      QString line = Utf8(AlertRecordLine(quote, LocalNow()));
      line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      QPlainTextEdit* record = Tab().record;
      record->setPlainText(line + record->toPlainText());
      notifications_->RaiseAlert(n);
      break;
    }
    case AlertStep::NotTested:
    case AlertStep::NoRule:
    case AlertStep::Hold:
      break;
  }
}

void MonitorController::ToggleAlert(int n) {
  MonitorSlotControls& s = Slot(n);
  const bool on = s.alert->isChecked();
  s.comparator->setEnabled(on);
  s.threshold->setEnabled(on);
  SetEditBackground(s.threshold, on ? kBgrWhite : kBgrGrey);
  s.start->setEnabled(on);
  if (on) return;
  s.status->setText(QString::fromUtf8(kAlertStopped));
  state_->AlertLatch[n - 1] = 1;
}

void MonitorController::StartAlert(int n) {
  QPointer<MonitorController> self(this);
  ctx_.dialogs.Message(QString::fromUtf8(kStartAlertMessage), QStringLiteral("提示"));
  if (!self) return;
  Slot(n).status->setText(QString::fromUtf8(kAlertStarted));
  state_->AlertLatch[n - 1] = 0;
}

void MonitorController::ResetAlertStatus(int n) {
  Slot(n).status->setText(QString::fromUtf8(kAlertStopped));
  state_->AlertLatch[n - 1] = 1;
}

// ---- settings ----

void MonitorController::SaveMonitorSettings() {
  const Settings& settings = ctx_.settings;
  const MonitorTabControls& controls = Tab();
  for (int n = 1; n <= kMonitorSlotCount; ++n) {
    const MonitorSlotControls& s = controls.slot[n - 1];
    settings.Write(kMonitorSection, SlotCodeKey(n), s.code->text().toStdString());
    settings.Write(kMonitorSection, SlotComparatorKey(n), s.comparator->currentText().toStdString());
    settings.Write(kMonitorSection, SlotThresholdKey(n), s.threshold->text().toStdString());
  }
  settings.Write(kMonitorSection, kPopupKey, controls.popup->isChecked() ? "1" : "0");
  settings.Write(kMonitorSection, kSoundKey, controls.sound->isChecked() ? "1" : "0");
  // A failed write shows nothing, as every save of the settings.
}

void MonitorController::LoadMonitorSettings() {
  MonitorSettings settings = ReadMonitorSettings(ctx_.settings);
  if (built_) {
    ShowSettings(settings);
  } else {
    loaded_ = std::move(settings);
  }
}

void MonitorController::ShowSettings(const MonitorSettings& settings) {
  for (int n = 1; n <= kMonitorSlotCount; ++n) {
    MonitorSlotControls& s = controls_.slot[n - 1];
    s.code->setText(Utf8(settings.code[n - 1]));
    s.threshold->setText(Utf8(settings.threshold[n - 1]));
    if (settings.comparatorItem[n - 1]) s.comparator->setCurrentIndex(*settings.comparatorItem[n - 1]);
  }
  controls_.popup->setChecked(settings.popup);
  controls_.sound->setChecked(settings.sound);
}

// ---- from the watch list ----

void MonitorController::AddToMonitorSlot(int n, const QString& code) {
  MonitorSlotControls& s = Slot(n);  // makes the tab's controls if need be
  s.enable->setChecked(true);
  EnableSlot(n);
  s.code->setText(code);
  ReadSlot(n);
  const int tab = window_.FindTabByName(QString::fromUtf8(kMonitorTabName));
  if (tab >= 0) window_.Tabs()->setCurrentIndex(tab);
}

}  // namespace qv
