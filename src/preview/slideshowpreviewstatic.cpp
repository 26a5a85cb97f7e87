/*
 * Keeps a still of one slideshow's first picture and starts that slideshow's preview on request.
 * ShowSlideshowStill sets the current index and clip; StartSlideshowPreview uses that index
 * together with the arguments from InitPreviewArgs, so both must have run before a start succeeds.
 * The still is redrawn only when its picture file or the clip differs from what it was last drawn
 * from.
 */
#include "preview/slideshowpreviewstatic.h"

#include "model/projectdocument.h"
#include "preview/previewcontrol.h"
#include "render/rendercontext.h"

#include <QFileInfo>

namespace {

int FrameHeightForAspect(const CProjectDocument& document)
{
    return document.m_preferences.m_nAspectRatio == 1 ? CPreviewArea::kWideHeight : CPreviewArea::kHeight;
}

} // namespace

CSlideshowPreviewStatic::CSlideshowPreviewStatic(CProjectDocument& document, QWidget* parent)
    : CPreviewArea(0xFF000000, parent), m_document(document)
{
    m_clip = QRectF();
}

CSlideshowPreviewStatic::~CSlideshowPreviewStatic() = default;

bool CSlideshowPreviewStatic::NamesSlideshow(int index) const
{
    return index >= 0 && index < m_document.GetSlideshowCount();
}

void CSlideshowPreviewStatic::InitPreviewArgs()
{
    m_pArgs = std::make_unique<CSlideshowPreviewArgs>();
    m_pArgs->m_nFrameRateIndex = m_document.m_defaultSetting.m_nFrameRateIndex;
    m_pArgs->m_pDocument = &m_document;
    m_pArgs->m_pArea = this;
    m_pArgs->m_clrBackground = 0xFF000000;
    m_pArgs->m_nWidth = kWidth;
    m_pArgs->m_nHeight = FrameHeightForAspect(m_document);
}

void CSlideshowPreviewStatic::ResetPreviewArgs()
{
    StopSlideshowPreview(m_document);
    m_pArgs.reset();
    InitPreviewArgs();
    // The new aspect changes the clip height, so the still no longer matches its source and is
    // drawn again.
    if (NamesSlideshow(m_nCurIndex)) ShowSlideshowStill(m_nCurIndex);
}

int CSlideshowPreviewStatic::ShowSlideshowStill(int index)
{
    if (m_document.GetSlideshowCount() == 0) return 1;
    // An index out of range still stops the preview, but leaves the index, clip and still as they
    // were.
    StopSlideshowPreview(m_document);
    if (!NamesSlideshow(index)) return 1;
    const CSlideshow* slideshow = m_document.GetSlideshow(index);
    m_nCurIndex = index;
    // Set before StillSourceOf, which copies the clip into the source compared below.
    m_clip = QRectF(0, 0, kWidth, FrameHeightForAspect(m_document));
    const CStillSource source = StillSourceOf(*slideshow);
    if (!m_bStillDrawn || source != m_drawnFrom) {
        m_still.fill(0xFF000000u);
        // A slideshow without pictures, or a picture missing from disk, leaves the still black.
        if (!source.m_strPath.isEmpty()) {
            const int W = int(m_clip.width()), H = int(m_clip.height());
            DrawPictureFile(m_still, source.m_strPath, [W, H](QSize pixels) {
                return LetterboxRect(W, H, pixels.width(), pixels.height());
            });
        }
        m_drawnFrom = source;
        m_bStillDrawn = true;
    }
    update();
    return 0;
}

CSlideshowPreviewStatic::CStillSource
CSlideshowPreviewStatic::StillSourceOf(const CSlideshow& slideshow) const
{
    CStillSource source;
    source.m_clip = m_clip;
    if (slideshow.m_images.empty()) return source;
    source.m_strPath = slideshow.m_images.front()->m_strTempFile;
    // Size and time reveal a file replaced under the same path; a missing file keeps size -1, so
    // its later appearance also counts as a change.
    const QFileInfo file(source.m_strPath);
    if (file.isFile()) {
        source.m_nSize = file.size();
        source.m_modified = file.fileTime(QFileDevice::FileModificationTime);
    }
    return source;
}

int CSlideshowPreviewStatic::StartSlideshowPreview()
{
    if (!m_pArgs || !NamesSlideshow(m_nCurIndex)) return 1;
    // Looked up at each start, because InitPreviewArgs does not set it and the index may have
    // moved since.
    m_pArgs->m_pSlideshow = m_document.GetSlideshow(m_nCurIndex);
    return BeginSlideshowPreview(m_pArgs.get());
}
