#include "support/eventwait.h"
#include "widgets/bitmapresource.h"
#include "widgets/timeleft.h"
#include "widgettestapp.h"

#include <QTest>
#include <QThread>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs each body on a thread of its own and joins them all. Threads still busy after the limit fail
// the test and end the program: a stuck thread cannot be taken back, and a hang would hide the cause.
void RunThreadsWithin(std::chrono::milliseconds limit, const std::vector<std::function<void()>>& bodies)
{
    std::mutex mutex;
    std::condition_variable cond;
    size_t done = 0;
    std::vector<std::thread> threads;
    for (const auto& body : bodies)
        threads.emplace_back([&, body] {
            body();
            std::lock_guard<std::mutex> lock(mutex);
            ++done;
            cond.notify_all();
        });
    std::unique_lock<std::mutex> lock(mutex);
    if (!cond.wait_for(lock, limit, [&] { return done == bodies.size(); })) {
        ADD_FAILURE() << bodies.size() - done << " of " << bodies.size() << " threads still running after "
                      << limit.count() << " ms";
        std::fflush(stdout);
        std::abort();
    }
    lock.unlock();
    for (std::thread& t : threads)
        t.join();
}

constexpr std::chrono::milliseconds kThreadLimit{20000};

class TimeLeftTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override
    {
        m_page.resize(300, 100);
        m_display = new CTimeLeftDisplay(&m_page);
        m_page.show();
    }
    void LoadArt()
    {
        ASSERT_EQ(
            0, m_display->LoadDigitBitmaps(IDB_TIME_BACKGROUND, IDB_TIME_BIG_DIGITS, IDB_TIME_SMALL_DIGITS));
    }

    QWidget m_page;
    CTimeLeftDisplay* m_display = nullptr;
};

TEST_F(TimeLeftTest, ResetKeepsEstimatesOfAMinuteOrMore)
{
    const struct
    {
        int given, total;
    } cases[] = {{59, 20}, {60, 60}, {0, 20}, {-30, 20}, {5400, 5400}};
    for (const auto& c : cases) {
        m_display->Reset(c.given);
        EXPECT_EQ(c.total, m_display->TotalEstimate()) << c.given;
    }
}

struct RevisionCase
{
    int total, elapsed, progress, expected;
};

class TimeLeftRevision : public ::testing::TestWithParam<RevisionCase>
{
};

TEST_P(TimeLeftRevision, MeasuredEstimateReplacesTheGuessBetween30And85Percent)
{
    const RevisionCase& c = GetParam();
    EXPECT_EQ(c.expected, CTimeLeftDisplay::ReviseEstimate(c.total, c.elapsed, c.progress));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TimeLeftRevision,
                         ::testing::Values(
                             // 32767 after 100 s: candidate 200 s; within 5 s of the total nothing changes.
                             RevisionCase{196, 100, 32767, 196}, RevisionCase{194, 100, 32767, 200},
                             RevisionCase{205, 100, 32767, 205}, RevisionCase{206, 100, 32767, 200},
                             // 30 % is 19660.5 and 85 % is 55704.75, both exclusive.
                             RevisionCase{1000, 100, 19660, 1000}, RevisionCase{1000, 100, 19661, 333},
                             RevisionCase{1000, 100, 55704, 117}, RevisionCase{1000, 100, 55705, 1000},
                             RevisionCase{1000, 100, 0, 1000}, RevisionCase{1000, 100, 65535, 1000},
                             // A long run does not overflow the product.
                             RevisionCase{10, 100000, 32768, 199996}));

TEST(TimeLeftFormat, RemainingTimeIsClampedToWhatTheDigitsCanShow)
{
    const struct
    {
        int remaining;
        const char* text;
    } cases[] = {{0, "00:00:00"},         {3725, "01:02:05"}, {59, "00:00:59"},      {86399, "23:59:59"},
                 {25 * 3600, "23:59:59"}, {-1, "00:00:00"},   {INT_MIN, "00:00:00"}, {INT_MAX, "23:59:59"}};
    for (const auto& c : cases) {
        const QString text = CTimeLeftDisplay::FormatRemaining(c.remaining);
        EXPECT_EQ(QString::fromLatin1(c.text), text) << c.remaining;
        for (std::uint8_t d : CTimeLeftDisplay::DigitsOf(text))
            EXPECT_LE(d, 9);
    }
    const CTimeLeftDisplay::Digits digits = CTimeLeftDisplay::DigitsOf(QStringLiteral("12:34:56"));
    EXPECT_EQ((CTimeLeftDisplay::Digits{1, 2, 3, 4, 5, 6}), digits);
}

// The remaining time is taken before the estimate is revised, so a revision shows a tick later.
TEST_F(TimeLeftTest, RevisionShowsFromTheNextTick)
{
    m_display->Reset(300);
    m_display->SetStartTime(1000);
    m_display->SetProgress(32767);
    m_display->UpdateEstimate(1100);
    EXPECT_EQ(200, m_display->Remaining());
    EXPECT_EQ(200, m_display->TotalEstimate());
    EXPECT_EQ(QStringLiteral("00:03:20"), m_display->text());
    m_display->UpdateEstimate(1101);
    EXPECT_EQ(99, m_display->Remaining());
    // Past the estimate the display holds at zero.
    m_display->SetProgress(70000);
    m_display->UpdateEstimate(5000);
    EXPECT_EQ(QStringLiteral("00:00:00"), m_display->text());
}

TEST_F(TimeLeftTest, DigitsAreDrawnFromTheStripsAtTheirPlaces)
{
    LoadArt();
    EXPECT_EQ(QSize(151, 41), m_display->size());
    m_display->Reset(3600 * 12 + 60 * 34 + 56);
    m_display->SetStartTime(0);
    m_display->UpdateEstimate(0);
    const QImage shown = m_display->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage big = LoadBitmapResource(IDB_TIME_BIG_DIGITS);
    const QImage small = LoadBitmapResource(IDB_TIME_SMALL_DIGITS);
    const struct
    {
        QPoint at;
        int digit;
        bool big;
    } places[] = {{{5, 3}, 1, true},  {{32, 3}, 2, true},    {{65, 3}, 3, true},
                  {{92, 3}, 4, true}, {{120, 20}, 5, false}, {{134, 20}, 6, false}};
    for (const auto& p : places) {
        const QSize cell = p.big ? QSize(24, 34) : QSize(12, 17);
        const QImage expected = (p.big ? big : small).copy(QRect(QPoint(p.digit * cell.width(), 0), cell));
        EXPECT_EQ(expected, shown.copy(QRect(p.at, cell))) << p.digit;
    }
}

TEST_F(TimeLeftTest, StartNeedsBitmapsAndLoadingWaitsForTheRunToEnd)
{
    EXPECT_EQ(1, m_display->LoadDigitBitmaps(IDB_TIME_BACKGROUND, 9999, IDB_TIME_SMALL_DIGITS));
    EXPECT_EQ(0, m_display->Start());
    EXPECT_FALSE(m_display->IsRunning());
    LoadArt();
    EXPECT_EQ(0, m_display->Start());
    EXPECT_TRUE(m_display->IsRunning());
    EXPECT_TRUE(m_display->isVisible());
    EXPECT_EQ(0, m_display->Start()); // ignored while running
    // Refused while running: a missing id would otherwise drop the bitmaps.
    EXPECT_EQ(0, m_display->LoadDigitBitmaps(9999, 9999, 9999));
    m_display->Stop();
    EXPECT_FALSE(m_display->IsRunning());
    EXPECT_FALSE(m_display->isVisible());
    EXPECT_EQ(1, m_display->LoadDigitBitmaps(9999, 9999, 9999));
}

TEST_F(TimeLeftTest, StopIsSafeTwiceBeforeStartAndFromAnotherThread)
{
    m_display->Stop(); // before any start
    LoadArt();
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(0, m_display->Start());
        m_display->SetProgress(30000);
        RunThreadsWithin(kThreadLimit, {[this] {
                             m_display->SetProgress(40000);
                             m_display->Stop();
                             m_display->Stop();
                         }});
        EXPECT_FALSE(m_display->IsRunning());
        m_display->Stop();
        // The hide was handed to this thread.
        QCoreApplication::processEvents();
        EXPECT_FALSE(m_display->isVisible());
    }
    // Two threads stopping at once: one waits, the other returns at once.
    ASSERT_EQ(0, m_display->Start());
    RunThreadsWithin(kThreadLimit, {[this] { m_display->Stop(); }, [this] { m_display->Stop(); }});
    EXPECT_FALSE(m_display->IsRunning());
    // A display destroyed while running ends its worker.
    ASSERT_EQ(0, m_display->Start());
    delete m_display;
}

// A Stop that finds the run started while another Stop is finishing it returns instead of waiting
// for the worker that is already gone. The window is narrow, so many rounds of racing stoppers.
TEST_F(TimeLeftTest, RacingStopsAllReturn)
{
    LoadArt();
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(0, m_display->Start());
        const auto stop = [this] { m_display->Stop(); };
        RunThreadsWithin(kThreadLimit, {stop, stop, stop, stop});
        ASSERT_FALSE(m_display->IsRunning()) << round;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_display->isVisible());
}

// Counts posted events.
class CEventCounter : public QObject
{
public:
    int m_nCount = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User + 77) {
            ++m_nCount;
            return true;
        }
        return QObject::event(e);
    }
};

// A Stop on the UI thread joins the worker without running events: nothing the user does can run
// inside it. What waits in the queue is handled afterwards, once each, by the event loop.
TEST_F(TimeLeftTest, StopOnTheUiThreadRunsNoEvents)
{
    LoadArt();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(0, m_display->Start());
        CEventCounter counter;
        for (int i = 0; i < 3; ++i)
            QCoreApplication::postEvent(&counter, new QEvent(QEvent::Type(QEvent::User + 77)));
        m_display->Stop();
        EXPECT_FALSE(m_display->IsRunning());
        EXPECT_EQ(0, counter.m_nCount);
        QCoreApplication::processEvents();
        EXPECT_EQ(3, counter.m_nCount);
        QCoreApplication::processEvents();
        EXPECT_EQ(3, counter.m_nCount);
    }
}

TEST_F(TimeLeftTest, WorkerTicksReachTheWindowText)
{
    LoadArt();
    m_display->Reset(7200);
    ASSERT_EQ(0, m_display->Start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_display->text().isEmpty(); }, kEventWaitMs))
        << "no tick reached the window's text";
    m_display->Stop();
    EXPECT_TRUE(m_display->text().startsWith(QStringLiteral("01:59:")) || m_display->text() == "02:00:00")
        << m_display->text().toStdString();
}

} // namespace
