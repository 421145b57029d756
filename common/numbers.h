#pragma once
// Number conventions shared by every subsystem.
#include <string>
#include <string_view>

namespace qv {

// The leading part of `text` that forms a decimal number (optional blanks,
// sign, digits, decimal point, exponent), 0 when there is none or when it
// does not fit the type. Never gives inf or nan.
double ToDouble(std::string_view text);
// The same, held in single precision: prices that are compared or enter the
// change computations.
float ToFloat(std::string_view text);
// Whole-number variables truncate toward zero; out-of-range gives 0.
long long ToInteger(std::string_view text);

// Two numbers are equal when they differ by no more than 1e-7.
constexpr double kEpsilon = 1e-7;
bool NearlyEqual(double a, double b);
// A price counts as absent when |x| <= 1e-7.
bool IsZeroPrice(double x);

// Rounds to `places` decimals, halves away from zero: |x|*10^places is nudged
// up by 1e-12 before its fraction is compared with 0.5.
double RoundHalfAway(double x, int places);

// At most 13 significant digits, no trailing zeros or point ("%.13g").
// Non-finite values and negative zero are written "0".
std::string NumberToText(double x);

}  // namespace qv
