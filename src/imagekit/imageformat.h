#pragma once

#include "platform/regularfile.h"

#include <QString>
#include <QStringList>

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

// The format facts below all come from the kit's codec table, so the dialogs, the folder import, the
// model and the editor offer one set of formats.

// The text after the last '.' of the path (folder separators included); empty without a '.'.
QString GetFileExtension(const QString& path);
// The format id of a lower-case extension, from every extension the kit knows; IMAGE_FORMAT_UNKNOWN
// for anything else. The comparison is exact: callers lower-case first.
int ImageFormatFromExtension(const QString& extension);
// The format's extensions in lower case, the one the program names its own files with first.
QStringList ImageFormatExtensions(int format);
// The extension of files the program writes in the format ("bmp"); empty for UNKNOWN.
QString ImageFormatExtension(int format);
// Whether the program offers the format to the user for opening (the open dialog, the folder
// import) and for saving (the save dialog). False for UNKNOWN.
bool ImageFormatOpens(int format);
bool ImageFormatSaves(int format);

// One row of the picture file types the file dialogs offer, in their order. The row of
// IMAGE_FORMAT_UNKNOWN offers every format the program opens.
struct CImageFileType
{
    const char* m_pszDescription;
    ImageFormat m_nFormat;
};
constexpr int kImageFileTypeCount = 8;
extern const CImageFileType ImageFileTypeTable[kImageFileTypeCount];
// The row's patterns ("*.jpg", "*.jpeg") in table order.
QStringList ImageFileTypePatterns(const CImageFileType& type);
// Whether an open (forOpen) or a save dialog offers the row.
bool ImageFileTypeOffered(const CImageFileType& type, bool forOpen);
// The file dialog filter of the rows open (forOpen) or save may use, in table order, as the dialogs
// take it: "Description (*.a *.b);;...".
QString BuildImageFileFilter(bool forOpen);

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
