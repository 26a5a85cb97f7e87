#include "widgets/timeleft.h"

#include "widgets/bitmapresource.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <limits>
#include <system_error>

namespace {

constexpr int kBigW = 24, kBigH = 34, kSmallW = 12, kSmallH = 17;
// Where each digit goes on the background: hours and minutes big, seconds small.
constexpr QPoint kDigitPlaces[6] = {{5, 3}, {32, 3}, {65, 3}, {92, 3}, {120, 20}, {134, 20}};

std::int64_t WallClockSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

CTimeLeftDisplay::CTimeLeftDisplay(QWidget* parent) : QLabel(parent) {}

CTimeLeftDisplay::~CTimeLeftDisplay()
{
    // The owner stops the job before it destroys the page; this only makes sure the worker is gone.
    m_bRunning = false;
    m_stopEvent.Set();
    std::lock_guard<std::mutex> lock(m_stopMutex);
    if (m_worker.joinable()) {
        m_doneEvent.Wait(1500);
        m_worker.join();
    }
}

int CTimeLeftDisplay::LoadDigitBitmaps(int backgroundId, int bigDigitsId, int smallDigitsId, int)
{
    if (m_bStarted) return 0;
    const QImage small = LoadBitmapResource(smallDigitsId);
    const QImage big = LoadBitmapResource(bigDigitsId);
    const QImage background = LoadBitmapResource(backgroundId);
    return SetDigitBitmaps(background, big, small);
}

int CTimeLeftDisplay::SetDigitBitmaps(const QImage& background, const QImage& bigDigits,
                                      const QImage& smallDigits)
{
    if (m_bStarted) return 0;
    FreeBitmaps();
    if (background.isNull() || bigDigits.isNull() || smallDigits.isNull()) {
        update();
        return 1;
    }
    m_background = background.convertToFormat(QImage::Format_RGB32);
    m_bigDigits = bigDigits.convertToFormat(QImage::Format_RGB32);
    m_smallDigits = smallDigits.convertToFormat(QImage::Format_RGB32);
    resize(m_background.size());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_digits = {};
    }
    update();
    return 0;
}

void CTimeLeftDisplay::FreeBitmaps()
{
    m_background = QImage();
    m_bigDigits = QImage();
    m_smallDigits = QImage();
}

void CTimeLeftDisplay::Reset(int estimateSeconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nProgress = 0;
    m_nElapsed = 0;
    m_nRemaining = 0;
    m_nTotalEstimate = estimateSeconds >= 60 ? estimateSeconds : 20;
}

int CTimeLeftDisplay::Start()
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    if (m_bStarted || m_worker.joinable() || m_smallDigits.isNull()) return 0;
    m_stopEvent.Reset();
    m_doneEvent.Reset();
    SetStartTime(WallClockSeconds());
    // Started before the worker runs, so a Stop right after Start always finds it.
    m_bRunning = true;
    m_bStarted = true;
    try {
        m_worker = std::thread(&CTimeLeftDisplay::WorkerLoop, this);
    } catch (const std::system_error&) {
        m_bRunning = false;
        m_bStarted = false;
        FreeBitmaps();
        return 2;
    }
    SetShownLater(true);
    return 0;
}

void CTimeLeftDisplay::SetStartTime(std::int64_t seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nStartTime = seconds;
}

void CTimeLeftDisplay::SetProgress(int progress)
{
    m_nProgress = std::clamp(progress, 0, kProgressMax);
}

void CTimeLeftDisplay::Stop()
{
    {
        // Checked and claimed under the lock that ends a run: a Stop that saw the run as started
        // while another Stop finished it must not go on to wait for a worker that is gone.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        if (!m_bStarted || m_bStopping) return;
        m_bStopping = true;
    }
    m_stopEvent.Set();
    // The worker ends as soon as it sees the stop (it never waits for the UI thread: its ticks are
    // queued), so it is joined directly; no events run meanwhile.
    m_doneEvent.Wait();
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bRunning = false;
        if (m_worker.joinable()) m_worker.join();
        m_bStarted = false;
        m_bStopping = false;
    }
    SetShownLater(false);
}

void CTimeLeftDisplay::SetShownLater(bool shown)
{
    auto apply = [this, shown] {
        // A later run may have started meanwhile: only the current state decides.
        if (m_bStarted.load() == shown) setVisible(shown);
    };
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
}

void CTimeLeftDisplay::WorkerLoop()
{
    while (m_bRunning) {
        UpdateEstimate(WallClockSeconds());
        if (m_stopEvent.Wait(kTickMs)) break;
    }
    m_doneEvent.Set();
}

int CTimeLeftDisplay::ReviseEstimate(int total, int elapsed, int progress)
{
    // 30 % and 85 % of 65535 (19660.5 and 55704.75), both exclusive.
    if (progress <= 19660 || progress >= 55705 || elapsed < 0) return total;
    const std::int64_t candidate = static_cast<std::int64_t>(elapsed) * kProgressMax / progress;
    if (candidate + 5 < total || total < candidate - 5) return ClampToInt(candidate);
    return total;
}

QString CTimeLeftDisplay::FormatRemaining(int remaining)
{
    const int r = std::clamp(remaining, 0, kMaxShownSeconds);
    return QString::asprintf("%02d:%02d:%02d", r / 3600, r / 60 % 60, r % 60);
}

CTimeLeftDisplay::Digits CTimeLeftDisplay::DigitsOf(const QString& formatted)
{
    Digits digits{};
    constexpr int kPositions[6] = {0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
        const int at = kPositions[i];
        const int d = at < formatted.size() ? formatted[at].unicode() - '0' : 0;
        digits[i] = static_cast<std::uint8_t>(std::clamp(d, 0, 9));
    }
    return digits;
}

void CTimeLeftDisplay::UpdateEstimate(std::int64_t nowSeconds)
{
    QString text;
    Digits digits;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nElapsed = ClampToInt(nowSeconds - m_nStartTime);
        // Taken before the revision: a revised estimate shows from the next tick.
        m_nRemaining = ClampToInt(static_cast<std::int64_t>(m_nTotalEstimate) - m_nElapsed);
        m_nTotalEstimate = ReviseEstimate(m_nTotalEstimate, m_nElapsed, m_nProgress);
        text = FormatRemaining(m_nRemaining);
        digits = DigitsOf(text);
        m_digits = digits;
    }
    if (QThread::currentThread() == thread())
        ApplyTick(text, digits);
    else
        QMetaObject::invokeMethod(
            this, [this, text, digits] { ApplyTick(text, digits); }, Qt::QueuedConnection);
}

void CTimeLeftDisplay::ApplyTick(const QString& text, Digits)
{
    setText(text);
    update();
}

int CTimeLeftDisplay::TotalEstimate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nTotalEstimate;
}

int CTimeLeftDisplay::Remaining() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRemaining;
}

CTimeLeftDisplay::Digits CTimeLeftDisplay::CurrentDigits() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_digits;
}

void CTimeLeftDisplay::paintEvent(QPaintEvent* event)
{
    if (m_smallDigits.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const Digits digits = CurrentDigits();
    QImage frame = m_background.copy();
    {
        QPainter p(&frame);
        for (int i = 0; i < 6; ++i) {
            const bool big = i < 4;
            const int w = big ? kBigW : kSmallW, h = big ? kBigH : kSmallH;
            p.drawImage(kDigitPlaces[i], big ? m_bigDigits : m_smallDigits, QRect(digits[i] * w, 0, w, h));
        }
    }
    QPainter window(this);
    window.drawImage(QPoint(0, 0), frame);
}
