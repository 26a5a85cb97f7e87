#pragma once

#include <QString>
#include <QStringList>

class CProjectDocument;
class CRefusedFiles;
class CSlideshow;

// Adds picture files to one slideshow, the same way for every way pictures come in (Add Slideshow,
// Add Picture, the folder import): in order; a file that is no usable picture is refused with its
// reason; after each added picture the output size is estimated quietly, and the first picture
// that passes the size limit is taken out again and ends the adding, since every later one would
// pass it too. The slideshow is in its bulk adding from construction until Finish. The caller
// tells the size once at the end (CProjectDocument::TellSizeLimit). UI thread.
class CPictureAdding
{
public:
    // The file dialogs move the project's search path to each chosen file's folder.
    enum class SearchPath
    {
        Keep,
        Follow,
    };

    CPictureAdding(CProjectDocument& document, CSlideshow& slideshow, QStringList paths,
                   CRefusedFiles& refused, SearchPath searchPath);
    ~CPictureAdding();
    CPictureAdding(const CPictureAdding&) = delete;
    CPictureAdding& operator=(const CPictureAdding&) = delete;

    // Tries the next file; false once none is left or the limit has ended the adding.
    bool AddNext();
    void AddAll();
    // Leaves the bulk adding; the slideshow counts as a whole again. Once; no adding after it.
    void Finish();

    bool ReachedLimit() const { return m_bReachedLimit; }

private:
    CProjectDocument& m_document;
    CSlideshow& m_slideshow;
    const QStringList m_paths;
    CRefusedFiles& m_refused;
    const SearchPath m_searchPath;
    qsizetype m_nNext = 0;
    bool m_bReachedLimit = false;
    bool m_bFinished = false;
};
