#pragma once

#include "platform/autoevent.h"
#include "platform/progressscale.h"

#include <QImage>
#include <QLabel>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// The make-video run's remaining time as bitmap digits (hours and minutes big, seconds small) on a
// background picture. A worker of its own revises the estimate every 100 ms from the job's progress
// (0..kProgressMax) and hands the digits to the UI thread, which alone paints.
//
// Threads: LoadDigitBitmaps, Reset and Start on the UI thread; SetProgress from any thread; Stop from
// any thread, any number of times.
class CTimeLeftDisplay : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kMaxShownSeconds = 23 * 3600 + 59 * 60 + 59;
    using Digits = std::array<std::uint8_t, 6>; // hours, minutes, seconds: tens and units

    explicit CTimeLeftDisplay(QWidget* parent = nullptr);
    ~CTimeLeftDisplay() override;

    // 0 done, 1 a bitmap did not load (none kept); refused (0, nothing changed) while running.
    int LoadDigitBitmaps(int backgroundId, int bigDigitsId, int smallDigitsId, int reserved = 0);
    // The same with bitmaps at hand (tests, gallery).
    int SetDigitBitmaps(const QImage& background, const QImage& bigDigits, const QImage& smallDigits);
    void Reset(int estimateSeconds);
    // 0 started or nothing to do (already running, no bitmaps); 2 the worker could not start.
    int Start();
    void SetProgress(int progress);
    void Stop();

    bool IsRunning() const { return m_bStarted.load(); }
    int TotalEstimate() const;
    int Remaining() const;
    Digits CurrentDigits() const;

    // One tick at a wall-clock time (whole seconds): remaining time, revised estimate, digits.
    void UpdateEstimate(std::int64_t nowSeconds);
    void SetStartTime(std::int64_t seconds);

    // The estimate rule: a measured total while 30 % < progress < 85 %, when it differs by more than 5 s.
    static int ReviseEstimate(int total, int elapsed, int progress);
    // "hh:mm:ss" of a remaining time, clamped to 00:00:00 .. 23:59:59.
    static QString FormatRemaining(int remaining);
    static Digits DigitsOf(const QString& formatted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void WorkerLoop();
    void ApplyTick(const QString& text, Digits digits);
    void FreeBitmaps();
    void SetShownLater(bool shown);

    QImage m_background;
    QImage m_bigDigits;
    QImage m_smallDigits;

    mutable std::mutex m_mutex; // guards the estimate, the digits and the start time
    Digits m_digits{};
    std::int64_t m_nStartTime = 0;
    int m_nElapsed = 0;
    int m_nRemaining = 0;
    int m_nTotalEstimate = 20;
    std::atomic<int> m_nProgress{0};

    std::mutex m_stopMutex; // one Stop at a time owns the worker
    std::thread m_worker;
    std::atomic<bool> m_bRunning{false}; // the worker may run
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bStopping{false};
    CAutoResetEvent m_stopEvent;
    CAutoResetEvent m_doneEvent;
};
