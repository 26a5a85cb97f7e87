#pragma once

#include "model/tagdocument.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class CProjectDocument;
class CSlideImageItem;
class CSlideshow;

// A project file read and parsed, its header (the root and its four paths) found; no project has
// changed yet. A file that gets this far is a project: what fails later fails in its records.
struct CProjectFileContent
{
    QString m_strPath;
    CTagDocument m_doc;
};

// The ".prg" text of a project, element by element in the order the reader expects.
class CProjectFileWriter
{
public:
    static std::string Build(const CProjectDocument& project);
    // The picture's element alone, as Build writes it from the picture's fields.
    static std::string PictureText(const CSlideImageItem& picture);

private:
    // A kept picture still as it was read stands in the slideshow as a placeholder element that
    // Build replaces by the stored element: node index and the text.
    using CStoredPlaceholders = std::vector<std::pair<int, const std::string*>>;
    static void WriteSlideshow(CTagDocument& doc, const CSlideshow& slideshow, CStoredPlaceholders& stored);
    static void WritePicture(CTagDocument& doc, const CSlideImageItem& picture);
    static void WriteEditRecords(CTagDocument& doc, const CSlideImageItem& picture);
};

// Rebuilds a project from ".prg" text through the document's own add operations, so every rule
// of adding applies to a loaded project. Stops with false at a missing mandatory element outside
// the pictures and keeps what was added until then. A picture whose record lacks a required
// element is kept as stored and the reading goes on; one without its source path is passed over.
// What it refuses (slideshows, pictures, music files, working copies), what it did not read after
// a stop, and the pictures and music files it keeps though their files cannot be read now or
// their records are damaged, are listed in Notes(). A kept picture holds its element as the file
// had it, to be written back so while nothing changes it. The children of a picture's element, of its General
// and of its edit records that it does not read (unknown ones, repeats, ones out of order) are listed in
// Skipped(); the setting's element reads its own children.
class CProjectFileReader
{
public:
    // takeFolders false: the stored folders are read but the document keeps its own, so a file
    // can be read into a scratch program folder (fuzzing) without writing anywhere else.
    explicit CProjectFileReader(CProjectDocument& project, bool takeFolders = true)
        : m_project(project), m_bTakeFolders(takeFolders)
    {
    }

    // The file's bytes: UTF-8, or UTF-16 little-endian after an FF FE prefix.
    static std::string DecodeFileBytes(std::string bytes);

    // Parses the text and looks for the header without reading anything into a project; false
    // with the reason when the text is no project.
    static bool Parse(std::string text, CTagDocument& doc, QString& reason);
    // Reads a parsed document from its start.
    bool Read(CTagDocument& doc);
    bool Read(std::string text);
    struct CLoadNote
    {
        QString m_strWhat;       // what and why, e.g. "picture '...' in slideshow '...': reason"
        bool m_bKept;            // a picture or music file kept unread; otherwise passed over
        bool m_bMusic = false;   // the kept one is a music file
        bool m_bDamaged = false; // a picture kept as stored because its record is incomplete
        bool m_bDropped = false; // a slideshow or picture of the file that the project lacks
    };
    const std::vector<CLoadNote>& Notes() const { return m_notes; }
    struct CSkippedElement
    {
        QString m_strElement; // its name, after its parent's for a child of General or a record: "General/x"
        QString m_strWhere;   // the picture, e.g. "picture '...' in slideshow '...'"
    };
    // In file order; a picture refused whole is in Notes() only.
    const std::vector<CSkippedElement>& Skipped() const { return m_skipped; }

private:
    static bool HasHeader(CTagDocument& doc, QString& missing);
    bool ReadHeader(CTagDocument& doc);
    bool ReadSlideshow(CTagDocument& doc);
    bool ReadSlideshowContent(CTagDocument& doc, CSlideshow& slideshow);
    bool ReadMusic(CTagDocument& doc, CSlideshow& slideshow);
    void PrefetchPictures(CTagDocument& doc, CSlideshow& slideshow);
    void ReadPictures(CTagDocument& doc, CSlideshow& slideshow);
    // element: the pic element, the cursor on it; number: its place among the slideshow's, from 1.
    void ReadPicture(CTagDocument& doc, CSlideshow& slideshow, int element, int number);
    // False at a missing required element; the picture keeps what was read until then.
    bool ReadPictureRecord(CTagDocument& doc, CSlideshow& slideshow, CSlideImageItem& picture,
                           const QString& path, bool kept, std::vector<int>& read);
    // What a stop left unread, from the slideshow element being read on.
    void NoteUnreadRest(const CTagDocument& doc);
    // Both add the elements they take to `read`.
    bool ReadEditRecords(CTagDocument& doc, CSlideImageItem& picture, std::vector<int>& read);
    void ReadGeneral(CTagDocument& doc, CSlideImageItem& picture, std::vector<int>& read);
    // The children of the picture's element not in `read`, and those of its General and records.
    void ListSkipped(const CTagDocument& doc, int element, const std::vector<int>& read,
                     const QString& where);
    void Skip(const QString& what, bool dropped = false);
    void Keep(const QString& what, bool music = false);

    CProjectDocument& m_project;
    std::vector<CLoadNote> m_notes;
    std::vector<CSkippedElement> m_skipped;
    bool m_bTakeFolders;
    int m_nSlideshowElement = -1; // the slideshow element being read
    int m_nPicturesPassed = 0;    // pic elements read or passed over so far
    int m_nPicturesBefore = 0;    // the same when the slideshow being read began
};
