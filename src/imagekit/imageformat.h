#pragma once

#include <QString>

// The image kit's format ids, as stored in files and chosen from extensions by the model.
enum ImageFormat
{
    IMAGE_FORMAT_UNKNOWN = 0, // on load: detect the format from the file's contents
    IMAGE_FORMAT_BMP = 1,
    IMAGE_FORMAT_GIF = 2,
    IMAGE_FORMAT_JPEG = 3,
    IMAGE_FORMAT_PNG = 4,
    IMAGE_FORMAT_ICO = 5,
    IMAGE_FORMAT_TIFF = 6,
    IMAGE_FORMAT_TGA = 7,
    IMAGE_FORMAT_PCX = 8,
    IMAGE_FORMAT_WBMP = 9,
    IMAGE_FORMAT_WMF = 10, // WMF and EMF
    IMAGE_FORMAT_JP2 = 11,
    IMAGE_FORMAT_JPC = 12,
    IMAGE_FORMAT_PGX = 13,
    IMAGE_FORMAT_PNM = 14,
    IMAGE_FORMAT_RAS = 15, // Sun raster
};
constexpr int IMAGE_FORMAT_COUNT = 16;

// Short name of a format id ("BMP", "JPEG", ...); "unknown" outside 1..15.
const char* ImageFormatName(int format);

// The format whose signature the bytes start with, or IMAGE_FORMAT_UNKNOWN.
// TGA and WBMP have no signature and are never detected.
ImageFormat DetectImageFormat(const unsigned char* data, size_t size);

// True when the kit can open the file and decode its header as a picture of nonzero size.
// The format is taken from the file's contents, not its name.
bool IsReadableImageFile(const QString& path);
