#pragma once
// Colours are stored as 24-bit values in the order 0x00BBGGRR.
#include <QColor>
#include <cstdint>

namespace qv {

inline constexpr std::uint32_t kBgrRed = 255;
inline constexpr std::uint32_t kBgrGreen = 65280;
inline constexpr std::uint32_t kBgrBlue = 16711680;
inline constexpr std::uint32_t kBgrYellow = 65535;
inline constexpr std::uint32_t kBgrWhite = 16777215;
inline constexpr std::uint32_t kBgrBlack = 0;
inline constexpr std::uint32_t kBgrGrey = 12632256;

inline QColor BgrColor(std::uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline std::uint32_t ToBgr(const QColor& c) {
  return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

}  // namespace qv
