#pragma once

#include "editor/editorpage.h"

class QSlider;

// Brightness, contrast and soften/sharpen sliders. Built with the dialog, never shown.
class CAdjustToolPage : public CEditorPage
{
    Q_OBJECT
public:
    static constexpr int kMinMove = 3; // steps a slider moves before the picture follows

    CAdjustToolPage(CModifyDialog* dialog, QWidget* parent);

    // Starting positions from the picture: its stored values, else 40, 40 and 30.
    void OnInitDialog();
    QSlider* Slider(int id) const;

private:
    void OnSliderMoved(int id, int position);

    QSlider* m_pBrightness = nullptr;
    QSlider* m_pContrast = nullptr;
    QSlider* m_pSharpen = nullptr;
    int m_nLastBrightness = 40;
    int m_nLastContrast = 40;
    int m_nLastSharpen = 30;
};

// The canvas's dormant adjustments on both pictures, each storing its value for Save.
void AdjustCanvasBrightness(class CPictureEditCanvas& canvas, int step, int value);
void AdjustCanvasContrast(CPictureEditCanvas& canvas, int step, int value);
void SoftenCanvas(CPictureEditCanvas& canvas, int times);
void SharpenCanvas(CPictureEditCanvas& canvas, int times);
