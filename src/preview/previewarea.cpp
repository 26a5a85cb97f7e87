/*
 * Paints a still picture and, over it, the frames of a running preview. BeginPreviewFrames creates
 * the hand-off whose callback leads to OnFrameReady, which takes a frame and asks for a repaint;
 * EndPreviewFrames drops both, so the still shows again. DrawPictureFile works apart from the
 * widget and draws a file into an image.
 */
#include "preview/previewarea.h"

#include "preview/previewhandoff.h"
#include "render/slideloader.h"

#include <QPainter>
#include <cmath>

bool DrawPictureFile(QImage& image, const QString& path, const std::function<QRectF(QSize)>& placeFor)
{
    QRectF rect;
    QImage picture;
    QSize filePixels;
    // One decode, straight at the drawn size (DCT scaling for large JPEG files).
    const auto sizeFor = [&](QSize pixels) {
        // Sets rect during the load, as the file's pixel size is known only then. The decode size
        // rounds up and is at least 1: a 99.2 x 0.4 rectangle decodes at 100 x 1 and is drawn
        // scaled into the exact rectangle.
        rect = placeFor(pixels);
        return QSize(std::max(1, int(std::ceil(rect.width()))), std::max(1, int(std::ceil(rect.height()))));
    };
    if (!LoadSlidePicture(path, sizeFor, picture, filePixels) || rect.isEmpty()) return false;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, picture);
    return true;
}

CPreviewArea::CPreviewArea(uint32_t background, QWidget* parent)
    : QWidget(parent), m_still(kWidth, kHeight, QImage::Format_RGB32), m_clip(0, 0, kWidth, kHeight),
      m_clrBackground(background)
{
    m_still.fill(background);
    resize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreviewArea::~CPreviewArea()
{
    // The hand-off is shared and can outlive the area, while its callback holds this.
    if (m_pFrames) m_pFrames->Detach();
}

std::shared_ptr<CPreviewFrameHandoff> CPreviewArea::BeginPreviewFrames()
{
    if (m_pFrames) m_pFrames->Detach();
    m_pFrames = CPreviewFrameHandoff::Create(this, [this] { OnFrameReady(); });
    // The last frame of an earlier preview must not be painted as the new one's.
    m_frame = QImage();
    return m_pFrames;
}

void CPreviewArea::EndPreviewFrames(const std::shared_ptr<CPreviewFrameHandoff>& frames)
{
    // A late call for a replaced hand-off, or a second call for the same one, changes nothing.
    if (!frames || frames != m_pFrames) return;
    m_pFrames->Detach();
    m_pFrames.reset();
    m_frame = QImage();
    update();
}

void CPreviewArea::OnFrameReady()
{
    // A wake-up may come from an ended preview; it then takes whatever the current one has.
    if (!m_pFrames) return;
    QImage frame = m_pFrames->Take();
    // Nothing new to take: the frame already shown stays and is not counted again.
    if (frame.isNull()) return;
    m_frame = std::move(frame);
    ++m_nFramesTaken;
    update();
}

void CPreviewArea::DrawStill(QPainter& painter) const
{
    painter.fillRect(QRect(0, 0, kWidth, kHeight), QColor::fromRgba(m_clrBackground));
    painter.save();
    painter.setClipRect(m_clip);
    painter.drawImage(0, 0, m_still);
    painter.restore();
}

QImage CPreviewArea::StillView() const
{
    QImage view(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&view);
    DrawStill(painter);
    return view;
}

void CPreviewArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawStill(painter);
    // The frame covers its own size (224 x 126 at the top with the 16:9 setting); the still stays
    // below it.
    if (m_pFrames && !m_frame.isNull()) painter.drawImage(0, 0, m_frame);
}
