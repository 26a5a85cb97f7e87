#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class CPreviewFrameHandoff;

// A small area a preview plays in. Between previews it paints its still picture, clipped to its
// clip rectangle, on its background; while a preview plays into it, the newest frame of that
// preview over the still. The preview thread never touches the area: its frames come through a
// hand-off and are painted here.
class CPreviewArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 224;
    static constexpr int kHeight = 168;
    static constexpr int kWideHeight = 126; // the frame height with the 16:9 setting

    CPreviewArea(uint32_t background, QWidget* parent);
    ~CPreviewArea() override;

    // Preview control, UI thread: a preview starts playing here (its hand-off), and it has ended.
    std::shared_ptr<CPreviewFrameHandoff> BeginPreviewFrames();
    void EndPreviewFrames(const std::shared_ptr<CPreviewFrameHandoff>& frames);
    bool IsShowingPreview() const { return m_pFrames != nullptr; }

    // The still on the background, clipped, as the area paints it between previews.
    QImage StillView() const;
    const QImage& Still() const { return m_still; }
    QRectF ClipRect() const { return m_clip; }
    // Frames taken from previews so far (a frame that was replaced before the area took it is not
    // counted).
    int FramesTaken() const { return m_nFramesTaken; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void DrawStill(QPainter& painter) const;

    QImage m_still; // kWidth x kHeight, opaque
    QRectF m_clip;

private:
    void OnFrameReady();

    uint32_t m_clrBackground;
    std::shared_ptr<CPreviewFrameHandoff> m_pFrames; // of the preview playing here
    QImage m_frame;                                  // its newest frame
    int m_nFramesTaken = 0;
};

// Draws a picture file into image, in the rectangle placeFor gives for its pixel size; false
// (nothing drawn) when it cannot be read.
bool DrawPictureFile(QImage& image, const QString& path, const std::function<QRectF(QSize)>& placeFor);
