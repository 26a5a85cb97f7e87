/*
 * Implements an animated GIF label, a splash window, a disk-usage bar and a shaded button, which
 * do not depend on each other. The label loads its frames up front, and a timer then only moves
 * the index that the paint event reads. The splash is a single self-deleting window tracked by a
 * file-level pointer; its timer and the application-wide event filter both close it through
 * HideSplash. The bar turns a volume's size figures into the range and position of its base class.
 * The button renders a normal and a hover face in SetShade, and painting picks between them.
 */
#include "spare/sparecontrols.h"

#include "imagekit/imageformat.h"
#include "spare/drawhelpers.h"
#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStorageInfo>
#include <QTimerEvent>
#include <limits>

// ---------------------------------------------------------------- CAnimatedGifStatic

CAnimatedGifStatic::CAnimatedGifStatic(QWidget* parent) : QLabel(parent) {}

// Playback stops and the old frames go first, so a failed load leaves no old animation behind,
// only an empty image that carries the error text. A successful load shows the first frame but
// does not start playing.
bool CAnimatedGifStatic::LoadGif(const QString& path)
{
    StopAnimation();
    m_frames.clear();
    m_nFrames = 0;
    m_nCurrent = 0;
    QString error;
    // One pass over the file: loading each frame alone would compose all frames before it again.
    if (!CxImage::LoadAllFrames(path, IMAGE_FORMAT_GIF, m_frames, &error)) {
        m_image = CxImage();
        m_image.SetError(error);
        return false;
    }
    // Taking the front element relies on a successful load having delivered at least one frame.
    m_image = m_frames.front();
    m_nFrames = int(m_frames.size());
    update();
    return true;
}

// A call while already running is ignored, so it does not jump back to frame 0; a start after a
// stop does begin there.
void CAnimatedGifStatic::StartAnimation()
{
    if (m_bRunning || m_frames.empty()) return;
    m_bRunning = true;
    m_bStopping = false;
    m_nCurrent = 0;
    m_timer.start(kFrameMs, this);
    update();
}

// After this the paint event falls back to m_image, the first frame, whatever index was reached.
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
    // Wraps round at the end: with 3 frames the index runs 0, 1, 2, 0. The qMax keeps the divisor
    // from being zero.
    m_nCurrent = (m_nCurrent + 1) % qMax(1, m_nFrames);
    update();
}

// QLabel's own painting is not called, so a text or pixmap set on the label is not drawn.
void CAnimatedGifStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CxImage* image = &m_image;
    if (m_bRunning && m_nCurrent < int(m_frames.size()) && m_frames[m_nCurrent].IsValid())
        image = &m_frames[m_nCurrent];
    if (image->IsValid()) image->Draw2(painter, 0, 0, width(), height());
}

// ---------------------------------------------------------------- CSplashWindow

namespace {

bool g_splashEnabled = false;
// A QPointer, so it becomes null by itself if the window is destroyed by any route.
QPointer<CSplashWindow> g_currentSplash;

// Installed on the application object, so it sees events for other windows too; returning true
// stops an event from reaching its target.
class CSplashFilter : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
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
    // Deleting the filter here rather than in HideSplash matters, because HideSplash can be
    // running inside that filter's own eventFilter call.
    delete m_filter;
    if (g_currentSplash == this || g_currentSplash.isNull()) g_currentSplash = nullptr;
}

bool CSplashWindow::ShowSplash(int milliseconds, int bitmapId, QWidget* parent)
{
    // A splash that has been closed but not yet deleted by the event loop still counts as current,
    // so a new one is refused until then.
    if (!g_splashEnabled || g_currentSplash) return false;
    const QPixmap bitmap = QPixmap::fromImage(LoadBitmapResource(bitmapId));
    if (bitmap.isNull()) return false;
    auto* splash = new CSplashWindow(bitmap, parent ? parent->window() : nullptr);
    splash->resize(bitmap.size());
    const QRect area = parent
                           ? parent->window()->frameGeometry()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                               : QRect(0, 0, 1024, 768));
    QRect frame(QPoint(0, 0), bitmap.size());
    // Centres the bitmap on the parent's window or the primary screen. A 400 x 300 bitmap over an
    // 800 x 600 window at (100, 100) has its top left at (300, 250).
    frame.moveCenter(area.center());
    splash->move(frame.topLeft());
    splash->show();
    // Paints at once instead of waiting for the event loop, which may not run for a while during
    // start-up.
    splash->repaint();
    splash->m_timer.start(qMax(0, milliseconds), splash);
    splash->m_filter = new CSplashFilter;
    qApp->installEventFilter(splash->m_filter);
    return true;
}

bool CSplashWindow::PreTranslateAppMessage(QEvent* event)
{
    // Closing hides the window before its deferred deletion, so the visibility test lets events
    // through in between.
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
    // Copied out before the splash closes, so the repaint below does not read from the splash; the
    // QPointer is null if the main window has gone.
    QPointer<QWidget> mainWindow = splash->m_mainWindow;
    splash->m_timer.stop();
    qApp->removeEventFilter(splash->m_filter);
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

// ---------------------------------------------------------------- CGlassProgressBar

CGlassProgressBar::CGlassProgressBar(QWidget* parent) : CCapacityBar(parent)
{
    SetColors(kDefaultFill, kDefaultRemainder, kDefaultOutline, TextColor(), BackgroundColor(), false);
}

bool CGlassProgressBar::SetDiskFolder(const QString& path)
{
    const QStorageInfo storage(path);
    if (path.isEmpty() || !storage.isValid() || !storage.isReady()) return false;
    constexpr qint64 kMegabyte = 1048576;
    const qint64 totalMb = storage.bytesTotal() / kMegabyte;
    const qint64 freeMb = storage.bytesFree() / kMegabyte;
    // The full 32-bit range: a 16-bit one would wrap for disks above 32 GB.
    const int total = int(qMin<qint64>(totalMb, std::numeric_limits<int>::max()));
    // The range is set before the position, which is used space: 512000 MB in total with 112000 MB
    // free gives position 400000. The bound keeps the position inside the range even when the
    // total was capped.
    SetRange32(0, total);
    SetPos(int(qBound<qint64>(0, totalMb - freeMb, qint64(total))));
    m_strFolder = path;
    // The constructor's default fill and remainder colours change places here: bright green now
    // marks used space and dark green the rest.
    SetFillColor(0xFF00FF00, false);
    SetRemainderColor(0xFF008000);
    setToolTip(QStringLiteral("Horizontal"));
    SetTransparent(false);
    return true;
}

QString CGlassProgressBar::GlassCaption() const
{
    if (!parentWidget() || !parentWidget()->parentWidget()) return QString();
    return QStringLiteral("Total");
}

// The percentage and the partial rectangles are ignored; the fixed caption is centred over the
// whole bar.
void CGlassProgressBar::DrawCaption(QPainter& painter, int, const QRect& full, const QRect&, const QRect&,
                                    bool)
{
    const QString caption = GlassCaption();
    if (caption.isEmpty()) return;
    QFont font(QString::fromUtf16(u"\u5B8B\u4F53"));
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(TextColor()));
    painter.drawText(full, Qt::AlignCenter, caption);
}

// ---------------------------------------------------------------- CShadeButton

CShadeButton::CShadeButton(QWidget* parent) : CSkinButton(parent) {}

// Builds both faces for the button's size at the time of the call, so set the size first and call
// again after a resize. The pattern supplies palette indexes, and the colours come from the
// palette alone, which is why tinting needs no pass over the pixels.
void CShadeButton::SetShade(int type, int granularity, int highlight, int coloring, const QColor& color)
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || !m_face.Create(w, h, 8)) return;
    const QColor light = SystemColor(kColorBtnHighlight), face = SystemColor(kColorBtnFace),
                 shadow = SystemColor(kColorBtnShadow);
    // 0..127 from the shadow to the face, 128..255 from the face to the highlight.
    auto ramp = [](const QColor& a, const QColor& b, int i) {
        // With a shadow value of 160 and a face value of 240, step 64 gives 160 + 80 * 64 / 128 =
        // 200. Step 0 is exactly the first colour, and step 127 stops just short of the second.
        return QColor(a.red() + (b.red() - a.red()) * i / 128, a.green() + (b.green() - a.green()) * i / 128,
                      a.blue() + (b.blue() - a.blue()) * i / 128);
    };
    for (int i = 0; i < 128; ++i) {
        const QColor lower = ramp(shadow, face, i), upper = ramp(face, light, i);
        m_face.SetPaletteEntry(i, lower.red(), lower.green(), lower.blue());
        m_face.SetPaletteEntry(128 + i, upper.red(), upper.green(), upper.blue());
    }
    FillShadePattern(m_face, type >= 1 && type <= 8 ? type : 0, qMax(0, granularity));
    m_face.BlendPalette(color, coloring);
    // Copied after the tint, so the hover face is the tinted face moved further towards the
    // highlight colour.
    m_hoverFace.CopyFrom(m_face);
    m_hoverFace.BlendPalette(light, highlight);
    update();
}

// Without a rendered face the base class draws instead. The one-pixel shift of a pressed button
// applies only while the pointer is over it.
void CShadeButton::DrawFace(QPainter& painter, QRect& rect)
{
    if (!m_face.IsValid()) {
        CSkinButton::DrawFace(painter, rect);
        return;
    }
    if (!m_bMouseOnButton) {
        m_face.Draw(painter, 0, 0);
        return;
    }
    const int offset = isDown() ? 1 : 0;
    m_hoverFace.Draw(painter, offset, offset);
}

void CShadeButton::DrawFrame(QPainter& painter, const QRect& rect)
{
    CSkinButton::DrawFrame(painter, rect);
}
