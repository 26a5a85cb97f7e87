/*
 * Turns the fields of a Windows font description into a QFont sized in pixels, and turns a QFont's
 * size back into a negative character height.
 */
#include "imagekit/fontmapping.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kMaxFaceLength = 31;
constexpr int kMaxHeight = 4096;
constexpr int kDefaultPixelSize = 12;
constexpr int kReferencePixels = 100;

// Pixel (em) size whose ascent + descent is the cell height.
int PixelSizeForCellHeight(QFont font, int cellHeight)
{
    // Measured at 100 pixels and scaled: a cell of 115 there turns height 23 into 20.
    font.setPixelSize(kReferencePixels);
    const qreal cell = QFontMetricsF(font).height();
    if (cell <= 0) return cellHeight;
    return std::max(1, int(std::lround(cellHeight * kReferencePixels / cell)));
}
} // namespace

QFont FontFromLogicalFont(const QString& face, int height, int weight, bool italic, bool underline,
                          bool* created)
{
    // Widened first, as the absolute value of the lowest int does not fit an int.
    const bool ok = face.size() <= kMaxFaceLength && std::abs(int64_t(height)) <= kMaxHeight && weight >= 0 &&
                    weight <= 1000;
    if (created) *created = ok;
    QFont font(face.isEmpty() ? QStringLiteral("Arial") : face);
    if (!ok) return font;
    font.setWeight(QFont::Weight(weight == 0 ? 400 : std::max(1, weight)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Size comes last because PixelSizeForCellHeight measures the font with its weight and slant
    // already set.
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(PixelSizeForCellHeight(font, height));
    else
        font.setPixelSize(kDefaultPixelSize);
    return font;
}

int LogicalHeightFromFont(const QFont& font)
{
    // pixelSize() is -1 for a font sized in points; 9 points then give -12.
    if (font.pixelSize() > 0) return -font.pixelSize();
    // Points at the 96 pixels per inch the descriptions were made for.
    return -std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
}
