/*
 * Turns slider movements into changes of the canvas's pictures. A slider reports an absolute
 * position, but the pixels already hold the earlier changes, so the page remembers the last
 * applied position and passes on the difference. The free functions apply one operation to both
 * the shown and the full-size picture and then record a value on the canvas. OnInitDialog must set
 * the remembered positions before the user moves a slider, or the first difference would be
 * measured from the wrong place.
 */
#include "editor/adjusttoolpage.h"

#include "editor/modifydialog.h"
#include "editor/pictureeditcanvas.h"
#include "messages/messagewindow.h"
#include "model/slideimageitem.h"

#include <QLabel>
#include <QSlider>
#include <cstdlib>

namespace {
// The weights add up to the divisor given to Filter, so an even area keeps its brightness: 8 + 8 x
// 1 = 16 here, and 15 - 8 x 1 = 7 for sharpening.
constexpr int kSoftenKernel[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
constexpr int kSharpenKernel[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};

// Both pictures must receive the same operation, or the full-size one would no longer match what
// the user sees.
void ApplyToBoth(CPictureEditCanvas& canvas, auto op)
{
    op(static_cast<CxImage&>(canvas.ShownPicture()));
    op(static_cast<CxImage&>(canvas.FullPicture()));
    canvas.Redraw();
}
} // namespace

// The step is what the pixels still lack, the value is the slider's position. Moving from 40 to 45
// lightens by 5 and stores 45.
void AdjustCanvasBrightness(CPictureEditCanvas& canvas, int step, int value)
{
    ApplyToBoth(canvas, [step](CxImage& image) { image.Light(step, 0); });
    canvas.m_nBrightness = value;
}

void AdjustCanvasContrast(CPictureEditCanvas& canvas, int step, int value)
{
    ApplyToBoth(canvas, [step](CxImage& image) { image.Light(0, step); });
    canvas.m_nContrast = value;
}

// The filter runs once per call; times is the new total to record, not a number of passes.
void SoftenCanvas(CPictureEditCanvas& canvas, int times)
{
    ApplyToBoth(canvas, [](CxImage& image) { image.Filter(kSoftenKernel, 3, 16, 0); });
    canvas.m_nSoften = times;
}

void SharpenCanvas(CPictureEditCanvas& canvas, int times)
{
    ApplyToBoth(canvas, [](CxImage& image) { image.Filter(kSharpenKernel, 3, 7, 0); });
    canvas.m_nSharpen = times;
}

CAdjustToolPage::CAdjustToolPage(CModifyDialog* dialog, QWidget* parent)
    : CEditorPage(IDD_ADJUST_PAGE, dialog, parent)
{
    struct Row
    {
        int id;
        const char* label;
        int maximum;
        QSlider** slider;
    };
    // Each row holds the address of the member that receives its slider, so the loop below can
    // fill all three.
    const Row rows[] = {{IDC_ADJUST_BRIGHTNESS, "Brightness", 80, &m_pBrightness},
                        {IDC_ADJUST_CONTRAST, "Saturation", 80, &m_pContrast},
                        {IDC_ADJUST_SHARPEN, "Soften / Sharpen", 60, &m_pSharpen}};
    int y = 8;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setGeometry(Dlu(8, y, 90, 10));
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(ControlObjectName(row.id));
        slider->setRange(0, row.maximum);
        slider->setGeometry(Dlu(8, y + 10, 90, 14));
        // The id is captured by value because row refers to an array that is gone once the
        // constructor returns.
        connect(slider, &QSlider::valueChanged, this, [this, id = row.id](int v) { OnSliderMoved(id, v); });
        *row.slider = slider;
        y += 32;
    }
}

// Any id other than brightness or contrast gives the soften/sharpen slider.
QSlider* CAdjustToolPage::Slider(int id) const
{
    return id == IDC_ADJUST_BRIGHTNESS ? m_pBrightness : id == IDC_ADJUST_CONTRAST ? m_pContrast : m_pSharpen;
}

void CAdjustToolPage::OnInitDialog()
{
    const CSlideImageItem* picture = m_pDialog->Picture();
    // A stored 0 counts as not set, and the slider then starts at 40, the middle of 0 to 80.
    // Soften/sharpen starts at 30, the middle of its own range.
    m_nLastBrightness = picture && picture->m_nBrightnessPos ? picture->m_nBrightnessPos : 40;
    m_nLastContrast = picture && picture->m_nContrastPos ? picture->m_nContrastPos : 40;
    m_nLastSharpen = 30;
    // With signals blocked, placing the sliders does not call OnSliderMoved.
    for (QSlider* slider : {m_pBrightness, m_pContrast, m_pSharpen})
        slider->blockSignals(true);
    m_pBrightness->setValue(m_nLastBrightness);
    m_pContrast->setValue(m_nLastContrast);
    m_pSharpen->setValue(m_nLastSharpen);
    for (QSlider* slider : {m_pBrightness, m_pContrast, m_pSharpen})
        slider->blockSignals(false);
}

void CAdjustToolPage::OnSliderMoved(int id, int position)
{
    int& last = id == IDC_ADJUST_BRIGHTNESS ? m_nLastBrightness
                : id == IDC_ADJUST_CONTRAST ? m_nLastContrast
                                            : m_nLastSharpen;
    const int step = position - last;
    // The last position is left alone here, so small moves add up: from 40, positions 41 and 42 do
    // nothing and 43 applies a step of 3.
    if (std::abs(step) < kMinMove) return;
    CPictureEditCanvas& canvas = m_pDialog->Canvas();
    if (id == IDC_ADJUST_BRIGHTNESS)
        AdjustCanvasBrightness(canvas, step, position);
    else if (id == IDC_ADJUST_CONTRAST)
        AdjustCanvasContrast(canvas, step, position);
    else if (step > 0)
        SharpenCanvas(canvas, canvas.m_nSharpen + 1);
    else
        SoftenCanvas(canvas, canvas.m_nSoften + 1);
    last = position;
    if (CSlideImageItem* picture = m_pDialog->Picture()) picture->m_bModifiedInEditor = true;
}
