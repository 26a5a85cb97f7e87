#pragma once

#include <QImage>
#include <QProgressBar>
#include <QRect>
#include <QString>

class QPainter;

// Where the parts of the bar lie for one client size and position (x, y, width, height rectangles).
struct CapacityBarGeometry
{
    bool horizontal = true;
    QRect full;       // the caption is centred in it
    QRect body;       // the bar without its end cap
    int percent = 0;  // 0..100
    int filled = 0;   // length of the used part along the body
    QRect filledPart; // used part
    QRect remainder;  // the rest
    QRect cap;        // the bar's end cap: right end (horizontal) or top (vertical)
};

// The glossy, rounded capacity bar: a cylinder in two segments (used part and rest), each with a
// gloss and elliptical end faces, and the caption "Total: ...MB used:...MB " centred on it. Drawn
// off-screen on every paint. Colours are ARGB. UI thread only.
class CCapacityBar : public QProgressBar
{
    Q_OBJECT

public:
    static constexpr int kCapLength = 10;

    explicit CCapacityBar(QWidget* parent = nullptr);

    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    int Span() const { return m_nSpan; }
    void SetStep(int step) { m_nStep = step; }
    void StepIt();

    void SetFillColor(QRgb argb, bool repaint = true);
    void SetRemainderColor(QRgb argb, bool repaint = true);
    void SetOutlineColor(QRgb argb, bool repaint = true);
    void SetTextColor(QRgb argb, bool repaint = true);
    void SetBackgroundColor(QRgb argb, bool repaint = true);
    void SetColors(QRgb fill, QRgb remainder, QRgb outline, QRgb text, QRgb background, bool repaint = true);
    void SetShowCaption(bool show, bool repaint = true);
    void SetDrawOutlines(bool draw, bool repaint = true);
    // One alpha for the fill, remainder, outline and text colours (not the background).
    void SetAlpha(int alpha, bool repaint = true);
    int GetAlpha() const { return qAlpha(m_crFill); }
    QRgb FillColor() const { return m_crFill; }
    QRgb RemainderColor() const { return m_crRemainder; }
    QRgb TextColor() const { return m_crText; }
    QRgb BackgroundColor() const { return m_crBackground; }

    // Transparent: the parent's pixels (or a given copy of them) instead of the background colour.
    void SetTransparent(bool repaint = true);
    bool IsTransparent() const { return m_bTransparent; }
    // Takes the pixels under the bar from a picture of its parent; 1 when not transparent or none.
    int SetBackgroundFromImage(const QImage& parentPixels);

    // The caption for the current range and position; empty when none is drawn.
    QString CaptionText() const;
    CapacityBarGeometry Geometry() const;
    static CapacityBarGeometry ComputeGeometry(QSize client, bool horizontal, int position, int lower,
                                               int span);
    // The end-face shades: kind 0 -> 0.7, 1 -> 0.5, 2 -> 0.8, 3 -> 0.4, others 1.0; alpha kept.
    static QRgb ShadeColor(QRgb argb, int kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawBackground(QPainter& painter, const QRect& rect);
    virtual void DrawCaption(QPainter& painter, int percent, const QRect& full, const QRect& remainder,
                             const QRect& filled, bool horizontal);

private:
    struct SegmentStyle
    {
        bool outlineBody = false;
        bool nearCap = false;
        bool outlineNear = false;
        bool outlineFar = false;
    };
    void DrawBarSegment(QPainter& painter, const QRect& r, QRgb color, bool horizontal, SegmentStyle style);
    void Repaint(bool repaint)
    {
        if (repaint) update();
    }

    bool m_bTransparent = false;
    bool m_bShowCaption = true;
    bool m_bDrawOutlines = true;
    QRgb m_crFill = 0xFF800000;
    QRgb m_crRemainder = 0xFF008080;
    QRgb m_crOutline = 0xFF808080;
    QRgb m_crBackground;
    QRgb m_crText;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nSpan = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    QImage m_background;
};
