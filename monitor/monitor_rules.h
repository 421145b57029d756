#pragma once
// The rules of the tab "多股监盘" without widgets: the texts of a slot's
// panel from its quote, the colours from the label texts, the order-book
// label numbers, the price-alert test, the alert's record line and mail
// texts, and the monitor settings' restore rules.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/datetime.h"
#include "common/settings.h"
#include "market/quote.h"

namespace qv {

inline constexpr int kMonitorSlotCount = 4;
inline constexpr int kBookLevels = 5;

// Comparator texts of the alert rule, first and second item of the box.
inline constexpr const char* kAtOrAbove = "≥";
inline constexpr const char* kAtOrBelow = "≤";

// The number in the name of an order-book label ("标签卖价" N) of level
// 1..5 in slot 1..4: slot 1 counts L, the others 11-L, 16-L and 21-L.
int BookLabelNumber(int slot, int level);

// The panel's value texts after a successful read. Book arrays are indexed
// by level - 1.
struct SlotPanelTexts {
  std::string name;
  std::string turnover;  // "235 万元"
  std::string volume;    // "457 手"
  std::string last, open, high, low, prevClose;
  std::string change, highChange, lowChange;  // "5.61%"
  std::string time;                           // Date " " Time
  std::array<std::string, kBookLevels> sellPrice, sellVolume, buyPrice, buyVolume;
};
SlotPanelTexts PanelTexts(const QuoteRecord& quote);

// Turnover in yuan as text shown in units of 10,000 yuan, rounded half away
// from zero: "2345678" gives "235 万元".
std::string TurnoverText(std::string_view amount);

// Which value labels of a panel are red (at or above the previous close,
// equality included); the others are green. Taken from the label texts.
struct PanelColours {
  bool lastRed = true;  // last and change
  bool highRed = true;  // high and the day's highest change
  bool lowRed = true;   // low and the day's lowest change
  bool openRed = true;  // open
};
PanelColours ColourPanel(std::string_view last, std::string_view high, std::string_view low,
                         std::string_view open, std::string_view prevClose);

// The threshold of an alert rule in single precision: the leading decimal
// number of the text, full-width digits, point and signs read as their
// ASCII forms; a number beyond the float range is +-infinity. Empty when
// the text has no leading number: such a rule is not tested.
std::optional<float> ThresholdValue(std::string_view text);

// What one AlertTest does with its slot.
enum class AlertStep {
  NotTested,  // alert box not ticked, no threshold, or no trade price
  NoRule,     // a comparator other than "≥" and "≤": nothing happens
  Rearm,      // the rule does not hold: the latch is cleared
  Hold,       // the rule holds but the latch is set: nothing happens
  Fire,       // the rule holds and the slot is armed: record line and alert
};
AlertStep EvaluateAlert(bool alertTicked, std::string_view comparator, std::string_view threshold,
                        std::string_view last, int alertLatch);

// The line prepended to the alert record: Name "的价格：" Last "--" the
// date-time text, then CR LF.
std::string AlertRecordLine(const QuoteRecord& quote, const DateTime& now);

// The text-message mail of an alert.
std::string AlertMailSubject(std::string_view name, std::string_view price);
std::string AlertMailBody(std::string_view name, std::string_view price, std::string_view date,
                          std::string_view time);

// Restoring the monitor settings: the comparator item of a stored "bjf"
// value (0 "≥", 1 "≤", empty: keep the design item), the pop-up box ticked
// unless "提示框" is "0", the sound box ticked only when "播放提示音" is "1".
std::optional<int> ComparatorItemOf(std::string_view stored);
bool PopupTickedFrom(std::string_view stored);
bool SoundTickedFrom(std::string_view stored);

// Settings of section "alter".
inline constexpr const char* kMonitorSection = "alter";
inline constexpr const char* kPopupKey = "提示框";
inline constexpr const char* kSoundKey = "播放提示音";
std::string SlotCodeKey(int slot);       // "gpdm1".."gpdm4"
std::string SlotComparatorKey(int slot); // "bjf1".."bjf4"
std::string SlotThresholdKey(int slot);  // "bjjg1".."bjjg4"

// What LoadMonitorSettings puts into the controls; slot n at index n - 1.
struct MonitorSettings {
  std::array<std::string, kMonitorSlotCount> code;
  std::array<std::string, kMonitorSlotCount> threshold;
  std::array<std::optional<int>, kMonitorSlotCount> comparatorItem;  // empty: as designed
  bool popup = true;
  bool sound = false;
};
// Section "alter" of the settings file; an absent key reads as empty text.
MonitorSettings ReadMonitorSettings(const Settings& settings);

}  // namespace qv
