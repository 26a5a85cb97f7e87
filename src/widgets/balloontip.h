#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QWidget>

// A topmost speech balloon with red text on light yellow that points at a spot on the screen for a
// number of seconds. At most one exists at a time; it deletes itself once it is closed (by its
// timer, a click on it or Hide). UI thread only.
class CBalloonTip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTimerId = 100;
    static const QColor kFillColour;
    static const QColor kTextColour;
    static constexpr const char* kRegionError = "ERROR in Combining Region";

    // Null when a balloon already exists (or its region cannot be formed). The returned pointer
    // dies with the balloon: keep it in a QPointer. `owner` is the window the balloon belongs to:
    // while that window (or a dialog it runs) is modal, the balloon still takes its clicks.
    static CBalloonTip* Show(int anchorX, int anchorY, int width, int height, const QString& text,
                             const QFont& font, int seconds, bool pointerDown, QWidget* owner = nullptr);
    // Closes the balloon when it is the one showing; a stale or null pointer is ignored.
    static void Hide(CBalloonTip* tip);
    static bool IsShowing();
    static CBalloonTip* Current();

    // The window rectangle (screen) for an anchor and size; the pointer's tip is the anchor.
    static QRect WindowRectFor(int anchorX, int anchorY, int width, int height, bool pointerDown);

    const QString& Text() const { return m_strText; }
    bool IsPointerDown() const { return m_bPointerDown; }
    QRect TextRect() const { return m_rcText; }
    QRegion BodyRegion() const { return m_rgnBody; }
    QRegion PointerRegion() const { return m_rgnPointer; }
    QPoint PointerTip() const;
    // True when the text is too wide for one line and is wrapped inside the text rectangle.
    bool WrapsText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CBalloonTip(const QString& text, const QFont& font, bool pointerDown, QWidget* owner);
    ~CBalloonTip() override;
    bool CreateRegions();
    void Dismiss();

    QString m_strText;
    bool m_bPointerDown;
    QRect m_rcText;
    QFont m_font;
    QRegion m_rgnPointer;
    QRegion m_rgnBody;
    QBasicTimer m_timer;
    bool m_bClosing = false;
};
