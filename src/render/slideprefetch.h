#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

// Decodes the next slide on a thread of its own while the current one renders: one picture ahead,
// no more. The render asks for a picture with Request and collects it with Take; the destructor
// waits for a decode in progress.
class CSlidePrefetcher
{
public:
    struct CResult
    {
        bool m_bOk = false;
        QSize m_filePixels; // valid when the file's header could be read
        QImage m_picture;   // null when it could not be decoded
    };

    // frameSize and pixelAspect: the frame the slide is drawn into (the pre-scaled size depends on it).
    explicit CSlidePrefetcher(QSize frameSize, float pixelAspect = 1);
    ~CSlidePrefetcher();
    CSlidePrefetcher(const CSlidePrefetcher&) = delete;
    CSlidePrefetcher& operator=(const CSlidePrefetcher&) = delete;

    // Starts decoding path for effect, dropping any earlier request or result.
    void Request(const QString& path, int effect);
    // The decode of path for effect once it has finished; false when it was not asked for.
    bool Take(const QString& path, int effect, CResult& result);
    // A decode made elsewhere, held as if it had been asked for here (dropping any earlier one).
    void Give(const QString& path, int effect, CResult result);

private:
    void Run();

    const QSize m_frameSize;
    const float m_fPixelAspect;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QString m_strPath;
    int m_nEffect = -1;
    bool m_bPending = false; // a request is waiting or being decoded
    bool m_bHave = false;    // m_result belongs to m_strPath and m_nEffect
    bool m_bClosing = false;
    unsigned m_nGeneration = 0;
    CResult m_result;
    std::thread m_thread;
};

// A slide decoded before its render began (while the music is joined): the render takes it in place
// of its own first decode when it asks for the same picture and effect in a frame of the same size
// and pixel shape.
struct CEarlySlide
{
    QString m_strPath;
    int m_nEffect = -1;
    QSize m_frameSize;
    float m_fPixelAspect = 1;
    CSlidePrefetcher::CResult m_slide;
};

// Decodes path at the size effect wants in a frame of frameSize and pixelAspect (what the render does
// itself when nothing was prefetched).
CSlidePrefetcher::CResult DecodeSlide(const QString& path, int effect, QSize frameSize,
                                      float pixelAspect = 1);
