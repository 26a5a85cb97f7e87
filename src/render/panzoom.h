#pragma once

#include "model/imageeffects.h"

#include <QImage>
#include <QSize>
#include <cstdint>

// Single-image motion effects, by the ids of ImageEffectTable. A "random" that was never resolved
// and an id no row has (a hand-edited file) render as "none".
int RenderableEffectId(int id);

// The motion state of the current slide. The slide image belongs to the driver's render session.
struct CPanZoomState
{
    QImage m_picture; // pre-scaled picture (24-bit RGB); null when the file could not be opened
    QImage m_slide;   // the slide bitmap, frame size
    int m_nPictureX = 0, m_nPictureY = 0;
    int m_nPictureWidth = 0, m_nPictureHeight = 0;
    int m_nFrameWidth = 0, m_nFrameHeight = 0;
    float m_fPixelAspect = 1; // a frame pixel's width over its height on the display
    float m_fX = 0, m_fY = 0, m_fWidth = 0, m_fHeight = 0;
    float m_fStepX = 0, m_fStepY = 0;
    float m_fDegreesPerFrame = 0;

    // What the slide shows now, so that a step that changes nothing does not redraw it.
    struct DrawnKey
    {
        qint64 picture = -1;
        float x = 0, y = 0, w = 0, h = 0, angle = 0;
        uint32_t bg = 0;
        bool operator==(const DrawnKey&) const = default;
    } m_drawn;
};

// Sets the pre-scaled size, the start rectangle, the per-frame change and the rotation rate for a
// picture of filePixels, shown for frames frames. The caller then decodes the picture at the
// pre-scaled size.
void SetupPanZoom(int effect, CPanZoomState* state, int frames, QSize filePixels);
// One motion step at frame number frame; redraws the slide.
void StepPanZoom(CPanZoomState* state, int frame, int effect, uint32_t background);
// n steps at once; redraws the slide with the rotation of n steps.
void PanZoomAtFrame(CPanZoomState* state, int n, int effect, uint32_t background);
