#pragma once
// Picture boxes: image bytes of any format Qt reads (GIF, PNG, JPEG ...)
// decoded into a picture that fits the box, and shown in a label.
#include <QImage>
#include <QSize>
#include <string>

class QLabel;

namespace qv {

// The picture of `bytes`, shrunk to fit `box` when larger (aspect kept);
// null for empty bytes, bytes of no image, or a picture larger than
// 8192 x 8192. Any thread.
QImage DecodePicture(const std::string& bytes, QSize box);

// Shows `picture` in `box`; a null picture empties the box.
void ShowPicture(QLabel* box, const QImage& picture);

}  // namespace qv
