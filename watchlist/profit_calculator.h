#pragma once
// The fee calculator as the manual profit calculation uses it: five inputs
// written in this order, each write recomputing at once, then the profit
// and ratio read back as the calculator shows them.
#include <string>

namespace qv {

class ProfitCalculator {
 public:
  virtual ~ProfitCalculator() = default;
  virtual void SetTransferFee(bool charged) = 0;              // 选择框ghf
  virtual void SetBuyPrice(const std::string& text) = 0;      // 编辑框单价
  virtual void SetBuyShares(const std::string& text) = 0;     // 编辑框股数
  virtual void SetSellPrice(const std::string& text) = 0;     // 编辑框mcdj
  virtual void SetSellShares(const std::string& text) = 0;    // 编辑框mcgs
  virtual std::string ProfitText() const = 0;                 // 标签yl
  virtual std::string ProfitRatioText() const = 0;            // 标签bl, with "%"
};

}  // namespace qv
