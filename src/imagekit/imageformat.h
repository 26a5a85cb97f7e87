#pragma once

#include "platform/regularfile.h"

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

// The shared MIME-info name of a picture of the format whose file starts with the bytes (they tell
// WMF from EMF and the PNM kinds apart); null for UNKNOWN and for formats without a registered name.
const char* ImageMimeType(ImageFormat format, const unsigned char* data, size_t size);

// What one look at a picture file tells, through one open handle: its status from the handle, its
// type from its first bytes and whether the kit reads its header.
struct CImageFileProbe
{
    bool opened = false; // the file opened as a regular file and its status was read
    CRegularFileStatus status;
    ImageFormat format = IMAGE_FORMAT_UNKNOWN; // from the contents, not the name
    const char* mimeType = nullptr;            // ImageMimeType of the contents
    bool readable = false;                     // as IsReadableImageFile
    QString reason;                            // why it is not readable, without the path
};
// False when the file cannot be opened as a regular file (error says why); otherwise true, and
// error says why the file is not readable when it is not.
bool ProbeImageFile(const QString& path, CImageFileProbe& probe, QString* error = nullptr);

// True when the kit can open the file and decode its header as a picture of nonzero size.
// The format is taken from the file's contents, not its name.
bool IsReadableImageFile(const QString& path);
