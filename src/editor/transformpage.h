#pragma once

#include "editor/editorpage.h"

class QCheckBox;

// "Transform": the half turn, flip, mirror and crop of the canvas, and the crop frame's ratio lock.
class CTransformPage : public CEditorPage
{
    Q_OBJECT
public:
    CTransformPage(CModifyDialog* dialog, QWidget* parent);

    void OnRotate180();
    void OnFlipHorizontally();
    void OnFlipVertically();
    void OnCrop();
    void OnCropFrame();
    void OnScreenRatio();

protected:
    bool OnCommand(int id, int code) override;

private:
    void OnNothing() {}

    int m_nScreenRatio = 0;
    QCheckBox* m_pRatioBox = nullptr;
};
