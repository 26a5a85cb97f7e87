/*
 * Decodes the whole file to UTF-8, cuts it at the first NUL and weighs what remains against the
 * raw byte count; on TooShort the caller still receives the shortened text.
 */
#include "tagfiletext.h"

#include "platform/regularfile.h"

#include <QFile>

namespace {

std::string Utf16LeToUtf8(const QByteArray& bytes, qsizetype from)
{
    std::u16string wide;
    wide.reserve(static_cast<size_t>((bytes.size() - from) / 2));
    // An odd last byte has no partner and is dropped.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        wide.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())).toStdString();
}

} // namespace

bool PassesTagFileLengthTest(size_t textBytes, long long bytesRead)
{
    // Signed arithmetic is needed: below 40 bytes the right side is negative, so even an empty
    // text passes.
    return static_cast<long long>(textBytes) >= bytesRead / 2 - 20;
}

TagFileText ReadTagFileText(const QString& path, std::string& text, QString* error)
{
    text.clear();
    QFile file(path);
    if (!OpenRegularFile(file, error)) return TagFileText::CannotOpen;
    const QByteArray bytes = file.readAll();
    const bool wide = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xFE;
    text = wide ? Utf16LeToUtf8(bytes, 2) : bytes.toStdString();
    const size_t nul = text.find('\0');
    // 200 bytes of unprefixed little-endian ASCII shrink to 1 character here, under the required
    // 80.
    if (nul != std::string::npos) text.resize(nul);
    return PassesTagFileLengthTest(text.size(), bytes.size()) ? TagFileText::Ok : TagFileText::TooShort;
}
