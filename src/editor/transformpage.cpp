/*
 * Builds the page's buttons and ratio box and turns their clicks into calls on the dialog's
 * canvas. The constructor gives each control an id, and OnCommand looks that id up in a table to
 * reach a handler. Handlers that change the picture call the canvas first and then mark the
 * picture as edited in the dialog. The crop frame and ratio handlers affect only the frame, so
 * they redraw the canvas and set no mark.
 */
#include "editor/transformpage.h"

#include "editor/modifydialog.h"
#include "editor/pictureeditcanvas.h"
#include "messages/messagewindow.h"

#include <QCheckBox>

CTransformPage::CTransformPage(CModifyDialog* dialog, QWidget* parent)
    : CEditorPage(IDD_TRANSFORM_PAGE, dialog, parent)
{
    AddGroup(QStringLiteral("Rotate"), {6, 6, 96, 72});
    AddButton(IDC_TRANSFORM_ROTATE180, QStringLiteral("Rotate left 180"), {14, 20, 80, 14});
    AddButton(IDC_TRANSFORM_FLIP, QStringLiteral("Flip horizontally"), {14, 38, 80, 14});
    AddButton(IDC_TRANSFORM_MIRROR, QStringLiteral("Flip vertically"), {14, 56, 80, 14});
    AddGroup(QStringLiteral("Crop"), {6, 86, 96, 76});
    AddButton(IDC_TRANSFORM_CROP_FRAME, QStringLiteral("Circle"), {14, 100, 80, 14});
    AddButton(IDC_TRANSFORM_CROP, QStringLiteral("Crop"), {14, 118, 80, 14});
    // Created directly instead of through AddButton, so its object name, geometry and click
    // routing are set here by hand.
    m_pRatioBox = new QCheckBox(QStringLiteral("TV's Screen Ratio"), this);
    m_pRatioBox->setObjectName(ControlObjectName(IDC_TRANSFORM_SCREEN_RATIO));
    m_pRatioBox->setGeometry(Dlu(14, 138, 84, 12));
    RouteClicks(m_pRatioBox);
}

bool CTransformPage::OnCommand(int id, int code)
{
    static constexpr CCommand<CTransformPage> table[] = {
        {IDC_TRANSFORM_ROTATE180, &CTransformPage::OnRotate180},
        {IDC_TRANSFORM_FLIP, &CTransformPage::OnFlipHorizontally},
        {IDC_TRANSFORM_MIRROR, &CTransformPage::OnFlipVertically},
        {IDC_TRANSFORM_CROP, &CTransformPage::OnCrop},
        {IDC_TRANSFORM_CROP_FRAME, &CTransformPage::OnCropFrame},
        {IDC_TRANSFORM_SCREEN_RATIO, &CTransformPage::OnScreenRatio},
        {IDC_MODIFY_PREVIOUS, &CTransformPage::OnNothing}, // no such control on this page
    };
    return Dispatch<CTransformPage>(table, id, code);
}

void CTransformPage::OnRotate180()
{
    m_pDialog->Canvas().Rotate180();
    m_pDialog->MarkPictureEdited();
}

void CTransformPage::OnFlipHorizontally()
{
    m_pDialog->Canvas().Flip();
    m_pDialog->MarkPictureEdited();
}

void CTransformPage::OnFlipVertically()
{
    m_pDialog->Canvas().Mirror();
    m_pDialog->MarkPictureEdited();
}

void CTransformPage::OnCrop()
{
    m_pDialog->Canvas().CropToFrame();
    m_pDialog->MarkPictureEdited();
}

void CTransformPage::OnCropFrame()
{
    // Passes true on every click, so a second click keeps crop mode on.
    m_pDialog->Canvas().SetCropMode(true);
    m_pDialog->Canvas().Redraw();
}

void CTransformPage::OnScreenRatio()
{
    m_nScreenRatio = m_pRatioBox->isChecked() ? 1 : 0;
    CPictureEditCanvas& canvas = m_pDialog->Canvas();
    canvas.SetScreenRatioLocked(m_nScreenRatio == 1);
    // Runs after the flag is set and before the redraw. Clearing the box only drops the flag, and
    // this handler then leaves the frame's shape alone.
    if (m_nScreenRatio == 1) canvas.LockCropRatio();
    canvas.Redraw();
}
