#pragma once
// Paths between QString and std::filesystem::path, UTF-8 on every platform.
#include <QString>
#include <filesystem>
#include <string>

namespace qv {

inline std::filesystem::path ToPath(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()), std::size_t(utf8.size())));
}

inline QString ToQString(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), qsizetype(utf8.size()));
}

}  // namespace qv
