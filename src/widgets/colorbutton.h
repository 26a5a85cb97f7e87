#pragma once

#include "widgets/skinbutton.h"

// The text-colour button: a 24x24 swatch of the colour with a sunken frame and a drop-down arrow,
// and a flat swatch while pressed. Always 24x24. UI thread only.
class CColorSwatchButton : public CSkinButton
{
    Q_OBJECT

public:
    static constexpr int kSwatchSize = 24;

    explicit CColorSwatchButton(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    const QImage& NormalImage() const { return m_imgNormal; }
    const QImage& PressedImage() const { return m_imgPressed; }

protected:
    void DrawItem(QPainter& painter) override;
    // Records both images as they are (no key colour is cut out of them) and takes the swatch size.
    virtual void SetSwatchImages(const QImage& normal, QRgb normalKey, const QImage& pressed,
                                 QRgb pressedKey);

private:
    QImage m_imgNormal;
    QImage m_imgPressed;
};
