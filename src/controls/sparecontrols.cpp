/*
 * Provides two independent widgets: a label that plays the frames of a GIF, and a splash window
 * closed by a timer, a key or a mouse press. LoadGif must succeed before StartAnimation has an
 * effect; the timer then advances the frame index and paintEvent picks the frame. ShowSplash works
 * only while EnableSplash has switched it on, and a file-wide pointer tracks the current splash.
 * The splash's timer and the application event filter both end in HideSplash.
 */
#include "controls/sparecontrols.h"

#include "imagekit/imageformat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

// ---------------------------------------------------------------- CAnimatedGifStatic

CAnimatedGifStatic::CAnimatedGifStatic(QWidget* parent) : QLabel(parent) {}

bool CAnimatedGifStatic::LoadGif(const QString& path)
{
    // The timer must not step through frames that are about to be cleared.
    StopAnimation();
    m_frames.clear();
    m_nFrames = 0;
    m_nCurrent = 0;
    m_image.SetFrame(0);
    if (!m_image.Load(path, IMAGE_FORMAT_GIF)) return false;
    // A reported count of 0 is still treated as one frame.
    m_nFrames = qMax(1, m_image.GetNumFrames());
    m_frames.resize(m_nFrames);
    for (int i = 0; i < m_nFrames; ++i) {
        m_frames[i].SetFrame(i);
        m_frames[i].Load(path, IMAGE_FORMAT_GIF);
    }
    update();
    return true;
}

void CAnimatedGifStatic::StartAnimation()
{
    // Does nothing when already running, so a second call does not restart the sequence.
    if (m_bRunning || m_frames.empty()) return;
    m_bRunning = true;
    m_bStopping = false;
    m_nCurrent = 0;
    m_timer.start(kFrameMs, this);
    update();
}

void CAnimatedGifStatic::StopAnimation()
{
    if (m_bStopping || !m_bRunning) return;
    m_bStopping = true;
    m_timer.stop();
    m_bRunning = false;
    m_bStopping = false;
    update();
}

void CAnimatedGifStatic::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    // Wraps to the start, from 2 to 0 with three frames; qMax keeps the divisor from being zero.
    m_nCurrent = (m_nCurrent + 1) % qMax(1, m_nFrames);
    update();
}

void CAnimatedGifStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CxImage* image = &m_image;
    // While stopped, or when a frame failed to load, the picture falls back to frame 0 held in
    // m_image.
    if (m_bRunning && m_nCurrent < int(m_frames.size()) && m_frames[m_nCurrent].IsValid())
        image = &m_frames[m_nCurrent];
    if (image->IsValid()) image->Draw2(painter, 0, 0, width(), height());
}

// ---------------------------------------------------------------- CSplashWindow

namespace {

bool g_splashEnabled = false;
QPointer<CSplashWindow> g_currentSplash;

class CSplashFilter : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning true swallows the event, so the click or key that closes the splash does not
        // reach the widget it was meant for.
        return CSplashWindow::PreTranslateAppMessage(event);
    }
};

} // namespace

void CSplashWindow::EnableSplash(bool enable)
{
    g_splashEnabled = enable;
}

bool CSplashWindow::IsEnabled()
{
    return g_splashEnabled;
}

CSplashWindow* CSplashWindow::Current()
{
    return g_currentSplash.data();
}

CSplashWindow::CSplashWindow(const QPixmap& bitmap, QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmap(bitmap), m_mainWindow(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("SplashWindow"));
    g_currentSplash = this;
}

CSplashWindow::~CSplashWindow()
{
    delete m_filter;
    if (g_currentSplash == this || g_currentSplash.isNull()) g_currentSplash = nullptr;
}

bool CSplashWindow::ShowSplash(int milliseconds, int bitmapId, QWidget* parent)
{
    // One splash at a time: a closed one still counts until its deferred deletion has run.
    if (!g_splashEnabled || g_currentSplash) return false;
    const QPixmap bitmap(QStringLiteral(":/res/bitmaps/%1.bmp").arg(bitmapId));
    if (bitmap.isNull()) return false;
    auto* splash = new CSplashWindow(bitmap, parent ? parent->window() : nullptr);
    splash->resize(bitmap.size());
    const QRect area = parent
                           ? parent->window()->frameGeometry()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                               : QRect(0, 0, 1024, 768));
    // A 400 by 300 bitmap centred on a 1024 by 768 screen at the origin goes to 312, 234.
    QRect frame(QPoint(0, 0), bitmap.size());
    frame.moveCenter(area.center());
    splash->move(frame.topLeft());
    splash->show();
    // Paints at once instead of waiting for the event loop, which the caller may not reach for a
    // while.
    splash->repaint();
    // A negative time becomes 0, which closes the splash as soon as the event loop handles the
    // timer.
    splash->m_timer.start(qMax(0, milliseconds), splash);
    splash->m_filter = new CSplashFilter;
    qApp->installEventFilter(splash->m_filter);
    return true;
}

bool CSplashWindow::PreTranslateAppMessage(QEvent* event)
{
    // A closed splash stays current until it is deleted, so visibility is checked too.
    if (!g_currentSplash || !g_currentSplash->isVisible()) return false;
    bool closes = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        closes = button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
        break;
    }
    case QEvent::KeyPress:
        closes = true;
        break;
    default:
        break;
    }
    if (closes) HideSplash();
    return closes;
}

void CSplashWindow::HideSplash()
{
    CSplashWindow* splash = g_currentSplash.data();
    if (!splash) return;
    QPointer<QWidget> mainWindow = splash->m_mainWindow;
    splash->m_timer.stop();
    qApp->removeEventFilter(splash->m_filter);
    // WA_DeleteOnClose deletes the splash later, from the event loop, so the filter that led here
    // outlives this call.
    splash->close();
    if (mainWindow) mainWindow->repaint();
}

void CSplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void CSplashWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        HideSplash();
    else
        QWidget::timerEvent(event);
}
