#pragma once
// Trade fees of the Shanghai and Shenzhen markets: commission with a minimum
// per trade, stamp duty by mode, transfer fee, and the single-trade figures
// built from them. Plain numbers in, plain numbers out.
#include <optional>
#include <string_view>

namespace qv {

// Which side pays stamp duty. Chosen by the item text of the mode box.
enum class StampDutyMode { SellOnly, BothSides, BuyOnly };

inline constexpr std::string_view kStampSellOnlyText = "单边卖收";
inline constexpr std::string_view kStampBothSidesText = "双边收取";
inline constexpr std::string_view kStampBuyOnlyText = "单边买收";

// "单边卖收" and "单边买收" select their side; "双边收取" and any other
// text charge both sides.
StampDutyMode StampDutyModeFromText(std::string_view text);

struct FeeSettings {
  double commissionRate = 0.003;  // fraction of the traded amount
  double stampRate = 0.001;       // fraction of the traded amount
  StampDutyMode stampMode = StampDutyMode::SellOnly;
  bool stampDuty = true;    // stamp duty charged at all
  bool transferFee = true;  // transfer fee charged (Shanghai)
  double otherFee = 0;      // yuan per side; 0 when not charged
};

inline constexpr double kMinimumCommission = 5;
inline constexpr double kMinimumTransferFee = 0.6;

// x counts as at least y when x - y >= -1e-7.
bool AtLeast(double x, double y);

// Amount rounded to the fen, halves away from zero. An amount too large to be
// held (infinite, or overflowing while rounding) gives 0 and sets *overflow.
double RoundFen(double x, bool* overflow = nullptr);

// amount * rate rounded, raised to 5 when not at least 5.
double Commission(double amount, double rate, bool* overflow = nullptr);
// amount * rate rounded; no minimum.
double StampDuty(double amount, double rate, bool* overflow = nullptr);
// One side's transfer fee for a purchase of `buyShares`: 0.6 below 1000
// shares, else buyShares / 1000 * 0.6 rounded and at least 0.6.
double TransferFee(long long buyShares, bool* overflow = nullptr);

struct SingleTrade {
  double buyPrice = 0;
  long long buyShares = 0;
  double sellPrice = 0;
  long long sellShares = 0;
};

struct SingleTradeResult {
  double transferFee = 0;         // one side
  double stampDutyShown = 0;      // purchase + sale stamp duty after the mode
  double commissionShown = 0;     // purchase + sale commission
  double purchaseTotal = 0;       // all fees of the whole purchase
  double saleTotal = 0;           // all fees of the sale
  std::optional<double> costPrice;    // none when no shares are bought
  double profit = 0;                  // of the sold shares
  std::optional<double> profitRatio;  // percent; none when buy price * sold shares is 0
  bool overflow = false;  // some amount was too large to hold; it counts as 0
};

SingleTradeResult ComputeSingleTrade(const SingleTrade& trade, const FeeSettings& fees);

}  // namespace qv
