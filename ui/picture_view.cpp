#include "ui/picture_view.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace qv {

QImage DecodePicture(const std::string& bytes, QSize box) {
  if (bytes.empty()) return {};
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // A small file may announce a huge picture; such a one is not decoded.
  if (!size.isValid() || size.width() > 8192 || size.height() > 8192) return {};
  if (box.isValid() && (size.width() > box.width() || size.height() > box.height())) {
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
  }
  return reader.read();
}

void ShowPicture(QLabel* box, const QImage& picture) {
  if (!box) return;
  if (picture.isNull()) {
    box->clear();
  } else {
    box->setPixmap(QPixmap::fromImage(picture));
  }
}

}  // namespace qv
