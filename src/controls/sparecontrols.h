#pragma once

#include "imagekit/ximage.h"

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
