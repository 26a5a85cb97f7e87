#pragma once

#include "imagekit/ximage.h"
#include "spare/palettedib.h"
#include "widgets/capacitybar.h"
#include "widgets/skinbutton.h"

#include <QBasicTimer>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <vector>

// Controls of the library that no window of the program creates.

// A static that shows a GIF and can play its frames, 100 ms each. The frames advance on a UI-thread
// timer and are painted in the paint event: nothing draws from another thread.
class CAnimatedGifStatic : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 100;

    explicit CAnimatedGifStatic(QWidget* parent = nullptr);

    bool LoadGif(const QString& path);
    void StartAnimation();
    void StopAnimation();

    bool IsRunning() const { return m_bRunning; }
    int GetFrameCount() const { return m_nFrames; }
    int CurrentFrame() const { return m_nCurrent; }
    const CxImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CxImage m_image;
    std::vector<CxImage> m_frames;
    bool m_bRunning = false;
    bool m_bStopping = false;
    int m_nFrames = 0;
    int m_nCurrent = 0;
    QBasicTimer m_timer;
};

// A borderless window showing a bitmap for some time at start-up; a click or key anywhere closes it
// early. At most one at a time; it deletes itself once closed. UI thread only.
class CSplashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTimerId = 1;

    static void EnableSplash(bool enable);
    static bool IsEnabled();
    // False when not enabled, one is already shown, or the bitmap is missing.
    static bool ShowSplash(int milliseconds, int bitmapId, QWidget* parent);
    // While a splash is shown: a mouse button press or key press closes it and is swallowed (true).
    static bool PreTranslateAppMessage(QEvent* event);
    static void HideSplash();
    static CSplashWindow* Current();

    const QPixmap& Bitmap() const { return m_bitmap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CSplashWindow(const QPixmap& bitmap, QWidget* mainWindow);
    ~CSplashWindow() override;

    QPixmap m_bitmap;
    QPointer<QWidget> m_mainWindow;
    QBasicTimer m_timer;
    QObject* m_filter = nullptr;
};

// The capacity bar as a disk-space gauge with the caption "Total".
class CGlassProgressBar : public CCapacityBar
{
    Q_OBJECT
public:
    static constexpr QRgb kDefaultFill = 0xFF008000;
    static constexpr QRgb kDefaultRemainder = 0xFF00FF00;
    static constexpr QRgb kDefaultOutline = 0xFF808080;

    explicit CGlassProgressBar(QWidget* parent = nullptr);

    // Range 0 .. total MB and position used MB of the mount the folder lies on; false (bar
    // unchanged) when the mount cannot be read.
    bool SetDiskFolder(const QString& path);
    const QString& DiskFolder() const { return m_strFolder; }
    // The drawn caption; empty when the bar has no grandparent window.
    QString GlassCaption() const;

protected:
    void DrawCaption(QPainter& painter, int percent, const QRect& full, const QRect& remainder,
                     const QRect& filled, bool horizontal) override;

private:
    QString m_strFolder;
};

// The skinned button with a shaded face drawn from an 8-bit palette bitmap, and a lighter copy of it
// while the pointer is over the button.
class CShadeButton : public CSkinButton
{
    Q_OBJECT
public:
    // Face types: 1 diagonal, 2 horizontal, 3 vertical shade, 4 and 5 bumps across rows or columns,
    // 6 two-way bump, 7 bump with a light spot, 8 metal; any other: noise.
    explicit CShadeButton(QWidget* parent = nullptr);

    void SetShade(int type, int granularity, int highlight, int coloring, const QColor& color);
    const CPaletteDib& Face() const { return m_face; }
    const CPaletteDib& HoverFace() const { return m_hoverFace; }

protected:
    void DrawFace(QPainter& painter, QRect& rect) override;
    void DrawFrame(QPainter& painter, const QRect& rect) override;

private:
    CPaletteDib m_face;
    CPaletteDib m_hoverFace;
};
