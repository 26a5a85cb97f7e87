#pragma once

#include <QString>
#include <functional>

class CAutoResetEvent;
class CProjectDocument;

struct CSlideshowRun
{
    int m_nIndex = 0;
    QString m_strVideoFile;
    int m_nResult = 0;
    int m_nFrames = 0;
    int m_nPictures = 0;
    double m_dSeconds = 0;
};

struct CProductionRun
{
    int m_nMusicResult = -1; // -1: not reached
    double m_dMusicSeconds = 0;
    int m_nResult = 0; // 0, 1, 2 or the encoder's own result
};

// The make-video run's production steps over a loaded project, headless: every slideshow's video
// file named in outputFolder with the current profile's extension; slideshow 0's music converted
// and joined into the temp folder (every slideshow shares that track); then every slideshow
// through the encoder driver, stopping at the first nonzero result; the joined track deleted
// after success. Each finished slideshow is reported.
CProductionRun RunProduction(CProjectDocument& doc, const QString& outputFolder, CAutoResetEvent* cancel,
                             const std::function<void(const CSlideshowRun&)>& onSlideshow = {});
