// The main window as a user meets it, on a real X server (run under xvfb-run):
//   start: process start to the main window's first paint, memory once it stands, and Exit to
//          process end with nothing running; each in a fresh process, median of the runs;
//   pageswitch: the page bar clicked between the photos, effects and structure pages with a
//          slideshow of many pictures loaded.
// Usage: xvfb-run -a build/bench/mainwin/mainwin_bench [--runs 10] [--pictures 500]
#include "app/mainwindow/maindialog.h"
#include "app/slideapp.h"
#include "model/projectdocument.h"
#include "resourceids.h"
#include "support/shippedprogram.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The monotonic clock is common to all processes of the machine, so the parent can subtract its
// own reading from one a child printed. It also ignores changes of the wall clock.
long long NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Returns -1 if the status cannot be read or has no such line. Otherwise the label's six
// characters are cut off and the first word left is the number.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double Median(std::vector<double> values)
{
    // An empty list gives 0 here, since indexing it would read past its end.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Records the end of the window's first paint.
class CFirstPaint : public QObject
{
public:
    // Works once: it is set to arm the filter and cleared at the next paint event.
    std::function<void()> m_onPainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees the event before the window does, so nothing is painted yet. The zero
        // timer runs the callback from the event loop, after the paint handler has returned.
        // Clearing the member first keeps later paints from reporting again.
        if (event->type() == QEvent::Paint && m_onPainted) {
            auto done = std::move(m_onPainted);
            m_onPainted = nullptr;
            QTimer::singleShot(0, watched, done);
        }
        // False passes the event on; true would keep the window from painting at all.
        return false;
    }
};

// Runs in the child process and reports to MeasureStart by lines on standard output: created,
// painted, rss and exit. The probe is captured by reference, which holds because it lives until
// RunSlideApp returns.
int ChildStart(int argc, char** argv, const QString& folder)
{
    CFirstPaint probe;
    CStartOptions options;
    options.m_strProgramFolder = folder;
    options.m_onCreated = [&probe](CMainDialog& dialog) {
        std::printf("created %lld\n", NowNs());
        dialog.installEventFilter(&probe);
        probe.m_onPainted = [&dialog] {
            std::printf("painted %lld\n", NowNs());
            // Half a second lets the work that follows the first paint settle before memory is
            // read.
            QTimer::singleShot(500, &dialog, [&dialog] {
                std::printf("rss %ld\n", ResidentKb());
                std::printf("exit %lld\n", NowNs());
                // Standard output is a pipe here and therefore buffered; flushing now hands over
                // the lines before the shutdown being measured begins.
                std::fflush(stdout);
                dialog.OnCommand(ID_PROJECT_EXIT);
            });
        };
    };
    return RunSlideApp(argc, argv, options);
}

// Small pictures in plain colours keep the preparation short even for hundreds of them. The hue
// moves by 37 degrees and wraps: picture 10 gets 370 % 360 = 10.
QStringList MakePictures(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 180, 220));
        const QString path = folder + QStringLiteral("/p%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        image.save(path, "JPEG", 85);
        paths << path;
    }
    return paths;
}

int ChildPageSwitch(int argc, char** argv, const QString& folder, int pictures)
{
    CStartOptions options;
    options.m_strProgramFolder = folder;
    options.m_onCreated = [folder, pictures](CMainDialog& dialog) {
        // Put off until the event loop runs, because the clicks and waits below need a window that
        // is completely set up.
        QTimer::singleShot(0, &dialog, [&dialog, folder, pictures] {
            const QStringList paths = MakePictures(folder + QStringLiteral("/pictures"), pictures);
            g_Project.AddSlideshow(QStringLiteral("Big"));
            for (const QString& path : paths)
                g_Project.m_slideshows.back()->AddImage(path, g_Project.m_defaultSetting);
            g_Project.m_nCurSlideshow = 0;
            g_Project.EstimateOutputSize();
            // The bar is looked up by object name, which must be its control number written in
            // decimal.
            auto* bar = dialog.findChild<QAbstractButton*>(QString::number(IDC_PAGE_BAR));
            // The bar is treated as four equal cells, of which the first three are clicked in the
            // middle. At a width of 400, page 2 is clicked at x = 250.
            const int cell = bar->width() / 4;
            std::vector<double> times[3];
            // Repeated in rounds, this order goes through all six changes between two different
            // pages, and 2 is followed by 0 of the next round. Each page gets two clicks a round,
            // so 20 times in ten rounds.
            const int order[] = {0, 1, 2, 1, 0, 2};
            QTest::qWait(300);
            for (int round = 0; round < 10; ++round) {
                for (int page : order) {
                    const long long start = NowNs();
                    QTest::mouseClick(bar, Qt::LeftButton, {},
                                      QPoint(cell * page + cell / 2, bar->height() / 2));
                    // Repainting at once puts the drawing inside the measured time; the wait after
                    // it lets leftover events run outside it.
                    dialog.repaint();
                    times[page].push_back((NowNs() - start) / 1e6);
                    QTest::qWait(30);
                }
            }
            for (int page = 0; page < 3; ++page) {
                std::vector<double> t = times[page];
                std::printf("switch to page %d: median %.1f ms, max %.1f ms (%zu switches)\n", page,
                            Median(t), *std::max_element(t.begin(), t.end()), t.size());
            }
            // Adding pictures changes the project, and nobody is there to answer a question about
            // unsaved work, so the flag is cleared before Exit.
            g_Project.m_bModified = 0;
            dialog.OnCommand(ID_PROJECT_EXIT);
        });
    };
    return RunSlideApp(argc, argv, options);
}

QString CopyProgramFolder(const QTemporaryDir& dir)
{
    const QString folder = dir.path() + QStringLiteral("/program");
    // A failed copy is only reported; the path is returned all the same.
    if (!CopyShippedProgramFolder(folder)) std::fprintf(stderr, "cannot copy the program folder\n");
    return folder;
}

// Settings go to the temporary folder, so the user's own neither affect the result nor get
// changed. The runtime folder is limited to its owner, as XDG requires, and xcb makes the child
// use the X server.
QProcessEnvironment ChildEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString runtime = dir.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

void MeasureStart(const char* self, int runs)
{
    QTemporaryDir dir;
    const QString folder = CopyProgramFolder(dir);
    std::vector<double> paint, made, rss, exit;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment(dir));
        // Taken just before the launch, so creating the process and loading its libraries count
        // towards the first paint.
        const long long start = NowNs();
        child.start(QString::fromLocal8Bit(self), {QStringLiteral("--child-start"), folder});
        child.waitForFinished(60000);
        const long long end = NowNs();
        long long painted = 0, exitAt = 0, created = 0;
        long kb = 0;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("painted ")) painted = line.mid(8).toLongLong();
            if (line.startsWith("created ")) created = line.mid(8).toLongLong();
            if (line.startsWith("rss ")) kb = line.mid(4).toLong();
            if (line.startsWith("exit ")) exitAt = line.mid(5).toLongLong();
        }
        // A run without both stamps is reported and adds nothing to any list, so the four lists
        // stay equally long.
        if (!painted || !exitAt) {
            std::printf("run %d failed: %s\n", run, child.readAllStandardError().constData());
            continue;
        }
        paint.push_back((painted - start) / 1e6);
        made.push_back((created - start) / 1e6);
        rss.push_back(kb / 1024.0);
        exit.push_back((end - exitAt) / 1e6);
    }
    // If every run failed there is no smallest or largest element to dereference below. Checking
    // one list is enough, as all are filled together.
    if (paint.empty()) return;
    std::printf("start to first paint: median %.1f ms (min %.1f, max %.1f) over %zu runs\n", Median(paint),
                *std::min_element(paint.begin(), paint.end()), *std::max_element(paint.begin(), paint.end()),
                paint.size());
    std::printf("  of which process start to main window made: median %.1f ms\n", Median(made));
    std::printf("resident memory after start: median %.1f MB\n", Median(rss));
    std::printf("Exit to process end: median %.1f ms (max %.1f)\n", Median(exit),
                *std::max_element(exit.begin(), exit.end()));
}

void MeasurePageSwitch(const char* self, int pictures)
{
    QTemporaryDir dir;
    const QString folder = CopyProgramFolder(dir);
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment(dir));
    // Errors of the child appear directly, while its standard output is held back and printed
    // under the heading.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--child-pageswitch"), folder, QString::number(pictures)});
    // Ten minutes, as the child also has to make and load all the pictures.
    child.waitForFinished(600000);
    std::printf("page switches with %d pictures:\n%s", pictures, child.readAllStandardOutput().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // The program starts itself again with these arguments. The count passed on is 1, so the
    // application does not see the child arguments as its own.
    if (argc >= 3 && QByteArray(argv[1]) == "--child-start")
        return ChildStart(1, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && QByteArray(argv[1]) == "--child-pageswitch")
        return ChildPageSwitch(1, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    int runs = 10, pictures = 500;
    // Stops one short of the end, so an option always has a value after it. Text that is no number
    // becomes 0, and with 0 runs MeasureStart prints nothing.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs") runs = QByteArray(argv[i + 1]).toInt();
        if (QByteArray(argv[i]) == "--pictures") pictures = QByteArray(argv[i + 1]).toInt();
    }
    MeasureStart(argv[0], runs);
    MeasurePageSwitch(argv[0], pictures);
    return 0;
}
