#pragma once

#include "preview/previewarea.h"
#include "preview/previewargs.h"

#include <QDateTime>
#include <QString>
#include <memory>

class CProjectDocument;

// The slideshow preview area of the structure and music page. Its still is the first picture of
// the slideshow it shows, letterboxed on black, clipped to 224 x 126 with the 16:9 setting. It
// shows the slideshows of the project its page hands it, with that project's settings and music.
class CSlideshowPreviewStatic : public CPreviewArea
{
    Q_OBJECT
public:
    explicit CSlideshowPreviewStatic(CProjectDocument& document, QWidget* parent = nullptr);
    ~CSlideshowPreviewStatic() override;

    // The request, from the project's frame rate and aspect setting of this moment.
    void InitPreviewArgs();
    // After a change of the aspect setting: the preview stops and the request is made anew.
    void ResetPreviewArgs();
    // 0, or 1 when the project has no slideshow or index is out of range.
    int ShowSlideshowStill(int index);
    // Previews the slideshow shown here, with the project's music: 0, or 1 when nothing started.
    int StartSlideshowPreview();

    int CurrentIndex() const { return m_nCurIndex; }
    const CSlideshowPreviewArgs* PreviewArgs() const { return m_pArgs.get(); }

private:
    // What a still was drawn from: the picture file as it was on disk, and the clip.
    struct CStillSource
    {
        QString m_strPath;
        qint64 m_nSize = -1; // -1: no file
        QDateTime m_modified;
        QRectF m_clip;
        bool operator==(const CStillSource&) const = default;
    };
    bool NamesSlideshow(int index) const;
    CStillSource StillSourceOf(const CSlideshow& slideshow) const;

    CProjectDocument& m_document;

    int m_nCurIndex = -1;
    // Showing the same unchanged picture again (every switch to the page) costs no decode.
    CStillSource m_drawnFrom;
    bool m_bStillDrawn = false;
    std::unique_ptr<CSlideshowPreviewArgs> m_pArgs;
};
