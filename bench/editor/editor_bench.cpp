// The editing canvas on a large picture: open (decode and fit), each geometric operation on both
// pictures, the redraw of a text item dragged by the pointer, and the memory with the picture open.
//
//     QT_QPA_PLATFORM=offscreen build/bench/editor/editor_bench [PICTURE.jpg] [--runs 5]
//
// Without a picture a 6000 x 4000 (24-megapixel) JPEG is made in the temporary folder.
#include "editor/pendingedits.h"
#include "editor/pictureeditcanvas.h"
#include "model/projectdocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Resident and peak resident memory in MB, from the kernel's status of this process.
std::pair<double, double> MemoryMb()
{
    // The kernel gives these values in kB after a tab and padding, which simplified() reduces to
    // single spaces: a VmRSS line with 204800 kB splits into three parts, and 204800 / 1024 is 200
    // MB.
    QFile status("/proc/self/status");
    double rss = 0, peak = 0;
    if (!status.open(QIODevice::ReadOnly)) return {0, 0};
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // The empty piece after the last newline has no second part to read.
        if (parts.size() < 2) continue;
        if (parts[0] == "VmRSS:") rss = parts[1].toDouble() / 1024;
        if (parts[0] == "VmHWM:") peak = parts[1].toDouble() / 1024;
    }
    return {rss, peak};
}

// The picture stays in the temporary folder, so later starts skip the slow drawing and encoding
// and measure the same file.
QString MakePicture()
{
    const QString path = QDir::temp().filePath("editor_bench_24mp.jpg");
    if (QFile::exists(path)) return path;
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor(60, 120, 200));
    sky.setColorAt(1, QColor(230, 200, 120));
    p.fillRect(image.rect(), sky);
    // The remainders spread the ellipses without random numbers, so the picture is the same
    // wherever it is made. For i = 10 the centre is (3770, 2130) and the radii are 50 and 40.
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 200));
        p.drawEllipse(QPoint((i * 977) % 6000, (i * 613) % 4000), 40 + i % 90, 30 + i % 70);
    }
    p.end();
    image.save(path, "JPG", 90);
    return path;
}

// Median of the runs in milliseconds.
double Median(std::vector<double> values)
{
    // Needs at least one value, which the lower limit of 1 on runs gives. For an even count this
    // takes the upper of the two middle values: of four, the third.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString picture;
    int runs = 5;
    // Anything that is not --runs with a value after it is taken as the picture, and the last one
    // wins. A count that is no number reads as 0 and becomes 1.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else
            picture = arg;
    }
    if (picture.isEmpty()) picture = MakePicture();
    // Read before the canvas exists, as the figure to compare with at the end. The peak printed
    // there covers the whole process, so it includes drawing the picture if this start had to make
    // it.
    const auto [baseRss, basePeak] = MemoryMb();

    QWidget host;
    host.resize(700, 520);
    auto* canvas = new CPictureEditCanvas(&host, g_Project);
    host.show();

    std::vector<double> open, crop, turn, flip, mirror, drag;
    for (int run = 0; run < runs; ++run) {
        open.push_back(TimeMs([&] { canvas->LoadPicture(picture); }));
        // The half turn, flip and mirror keep width and height, so these values still hold for the
        // crop drag below.
        const int w = canvas->GetShownWidth(), h = canvas->GetShownHeight();
        turn.push_back(TimeMs([&] { canvas->Rotate180(); }));
        flip.push_back(TimeMs([&] { canvas->Flip(); }));
        mirror.push_back(TimeMs([&] { canvas->Mirror(); }));
        // The crop frame is dragged by mouse events from (2, 2) to a tenth of the shown size, for
        // example to (60, 40) at 600 x 400. That happens outside the timer, so only CropToFrame
        // counts.
        canvas->SetCropMode(true);
        QTest::mouseMove(canvas, QPoint(2, 2));
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseMove(canvas, QPoint(w / 10, h / 10));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(w / 10, h / 10));
        crop.push_back(TimeMs([&] { canvas->CropToFrame(); }));

        // Ten texts and five decorations-worth of items on the page, one text dragged.
        for (int i = 0; i < 10; ++i)
            canvas->AddTextAtGrid("Insert text here!", DefaultTextLogFont());
        // The last item is the text added last. Its position before the drag is kept to prove
        // later that the mouse really caught it.
        const CCanvasItem* item = canvas->Items().back().get();
        const QPoint start(item->x, item->y);
        QPoint at(item->x + 20, item->y + 8);
        QTest::mouseMove(canvas, at);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
        constexpr int kMoves = 120;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kMoves; ++i) {
            // Each step changes both coordinates, so no move is empty. Over 120 moves x gains 60 *
            // 4 - 60 * 3 = 60 and y gains 80 - 40 = 40, so the path does not end where it began.
            at += QPoint(i % 2 ? -3 : 4, i % 3 ? 1 : -1);
            QTest::mouseMove(canvas, at);
            canvas->repaint(); // the paint the move asked for, at once
        }
        // The mean of one drag goes into the list, so the figure printed is a median of means.
        drag.push_back(timer.nsecsElapsed() / 1e6 / kMoves);
        if (QPoint(item->x, item->y) == start) std::printf("the dragged text did not move\n");
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The last run left the picture cropped, so it is loaded again for the memory reading and the
    // size printed below.
    canvas->LoadPicture(picture);
    const auto [rss, peak] = MemoryMb();
    const CxImage& full = canvas->FullPicture();
    std::printf("picture %s: %d x %d, shown %d x %d, %d runs (median)\n", qPrintable(picture),
                full.GetWidth(), full.GetHeight(), canvas->GetShownWidth(), canvas->GetShownHeight(), runs);
    std::printf("open (decode, fit)      %7.1f ms\n", Median(open));
    std::printf("crop, both pictures     %7.1f ms\n", Median(crop));
    std::printf("half turn               %7.1f ms\n", Median(turn));
    std::printf("flip                    %7.1f ms\n", Median(flip));
    std::printf("mirror                  %7.1f ms\n", Median(mirror));
    std::printf("text drag, per move     %7.2f ms (redraw and paint)\n", Median(drag));
    std::printf("memory with the picture open: %.0f MB resident (%.0f MB before), peak %.0f MB\n", rss,
                baseRss, peak);
    (void)basePeak;
    return 0;
}
