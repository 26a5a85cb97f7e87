/*
 * Feeds a list of picture paths into a slideshow one by one. The constructor opens the bulk adding
 * and prefetches the files, AddNext handles one path per call, and Finish or the destructor closes
 * the bulk adding. A refused file is only recorded, while the size limit ends the run for good.
 */
#include "model/pictureadding.h"

#include "model/projectdocument.h"
#include "model/refusedfiles.h"
#include "model/slideshow.h"

#include <algorithm>

CPictureAdding::CPictureAdding(CProjectDocument& document, CSlideshow& slideshow, QStringList paths,
                               CRefusedFiles& refused, SearchPath searchPath)
    : m_document(document), m_slideshow(slideshow), m_paths(std::move(paths)), m_refused(refused),
      m_searchPath(searchPath)
{
    m_slideshow.BeginAddImages();
    m_slideshow.PrefetchImages(m_paths);
}

CPictureAdding::~CPictureAdding()
{
    Finish();
}

bool CPictureAdding::AddNext()
{
    if (m_bFinished || m_bReachedLimit || m_nNext >= m_paths.size()) return false;
    const QString& path = m_paths[m_nNext++];
    // Done before loading, so a refused file moves the search path too. A path without a slash
    // gives -1, raised to 0, hence an empty folder.
    if (m_searchPath == SearchPath::Follow)
        m_document.m_preferences.m_strSearchPath =
            path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 0));
    QString reason;
    if (m_slideshow.AddImage(path, m_document.m_defaultSetting, &reason) != 0) {
        m_refused.Add(path, reason.isEmpty() ? QStringLiteral("it could not be loaded") : reason);
        return m_nNext < m_paths.size();
    }
    // Quiet: the command tells the size once, at its end.
    m_document.EstimateOutputSize(false);
    if (m_document.IsOverSizeLimit()) {
        m_slideshow.RemoveImageAt(m_slideshow.GetImageCount() - 1);
        m_bReachedLimit = true;
        return false;
    }
    return m_nNext < m_paths.size();
}

void CPictureAdding::AddAll()
{
    while (AddNext()) {
    }
}

void CPictureAdding::Finish()
{
    // The destructor calls this again after an explicit Finish; EndAddImages must run once.
    if (m_bFinished) return;
    m_bFinished = true;
    m_slideshow.EndAddImages();
}
