#pragma once

#include "imagekit/imageformat.h" // IsReadableImageFile: the kit decodes the file's header

#include <QString>
#include <cstdint>

// One row of the picture file types offered by the file dialogs.
struct CImageFileType
{
    const char* m_pszDescription;
    const char* m_pszPatterns; // ';'-separated
    bool m_bOpen;
    bool m_bSave;
};
constexpr int kImageFileTypeCount = 8;
extern const CImageFileType ImageFileTypeTable[kImageFileTypeCount];

// The text after the last '.' of the path (folder separators included); empty without a '.'.
QString GetFileExtension(const QString& path);
// The image kit's format id for a lower-case extension; IMAGE_FORMAT_UNKNOWN for anything else.
// The comparison is exact: callers lower-case first.
int ImageFormatFromExtension(const QString& extension);
// The file dialog filter of the rows open (forOpen) or save may use, in table order, as the dialogs
// take it: "Description (*.a *.b);;...".
QString BuildImageFileFilter(bool forOpen);

// Deletes the folder with everything in it. Symbolic links are removed as links and never
// followed, so nothing outside the tree is touched; a folder that is itself a link loses only the
// link. Entries that cannot be deleted are passed over. 1 when the folder is gone at the end, else 0.
int DeleteFolderTree(const QString& folder);

// A file size as the picture details show it: "0KB", "1KB" up to 1 KB, then KB, MB and GB cut down.
QString FormatByteSize(int64_t size);

// The folder of the running program with a trailing separator.
QString GetAppDirectory();
