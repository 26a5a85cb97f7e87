// Opening a 24-megapixel JPEG in the editor with 10 stored edits replayed, and Save with 10 texts
// and 5 decorations. Prints the times of each run and the peak memory.
// Usage: editorsave_bench [runs]   (QT_QPA_PLATFORM=offscreen works)
#include "editor/canvastextitem.h"
#include "editor/editedcopy.h"
#include "editor/pictureeditcanvas.h"
#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "model/slideimageitem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
// The source folder is fixed when the program is built, so the decoration is found only while that
// tree is still in place.
const QString kDecoration = QStringLiteral(TM_SOURCE_DIR "/dist/decorate_pics/Animal/cat.png");

// Encodes through the kit, not through QImage. The file lives in the caller's folder and goes with
// it.
QString WriteJpeg(const QString& folder)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The masks make the values wrap at 256, which gives a repeating pattern without random
        // numbers. At x = 100, y = 50 red is 750 & 0xFF = 238, green 150 and blue 350 / 40 = 8.
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x + y * 5) / 40 & 0xFF);
    }
    CxImage kit;
    kit.CreateFromQImage(image);
    const QString path = folder + QStringLiteral("/big.jpg");
    kit.Save(path, IMAGE_FORMAT_JPEG);
    return path;
}

// Crop, half turn, flip, mirror, four texts and two decorations.
void StoreTenRecords(CSlideImageItem& picture)
{
    // The order of appending is the order of the records, and each record's ownership moves to the
    // picture. The crop rectangle measures 600 x 450.
    auto crop = std::make_unique<CCropEditRecord>();
    crop->m_ptUpLeft = {20, 16};
    crop->m_ptDownRight = {620, 466};
    picture.AppendEditRecord(std::move(crop), kEditCrop);
    // These three edits need no values of their own, so the base record with its kind is enough.
    for (int kind : {kEditRotate180, kEditFlipHorizontally, kEditFlipVertically})
        picture.AppendEditRecord(std::make_unique<CEditRecord>(), kind);
    for (int i = 0; i < 4; ++i) {
        auto text = std::make_unique<CTextEditRecord>();
        text->m_strText = QStringLiteral("Text number %1").arg(i);
        // The texts start at 20, 140, 260 and 380 and are 110 wide, which leaves gaps of 10.
        text->x = 20 + 120 * i;
        text->y = 380;
        text->cx = 110;
        text->cy = 20;
        text->m_szFontName = QStringLiteral("Arial");
        text->m_nFontHeight = 16;
        text->m_nFontWeight = 400;
        picture.AppendEditRecord(std::move(text), kEditText);
    }
    for (int i = 0; i < 2; ++i) {
        auto image = std::make_unique<CImageEditRecord>();
        image->m_strImageName = kDecoration;
        // Starts at 10 and 80 with a width of 60, so the two do not overlap. The record's y keeps
        // its default.
        image->x = 10 + 70 * i;
        image->cx = image->cy = 60;
        picture.AppendEditRecord(std::move(image), kEditImage);
    }
}

double Median(std::vector<double> v)
{
    // The list must not be empty; runs is at least 1, so both lists hold a value.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in kB. It is the highest value since the process began, so making the
    // test picture is part of it.
    return usage.ru_maxrss / 1024;
}
} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    // The project is given the temporary folder before its working folder is read from m_paths in
    // the next step.
    g_Project.SetAppDirectory(dir.path(), dir.path());
    const QString temp = g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp");
    QDir().mkpath(temp);
    const QString source = WriteJpeg(dir.path());
    auto picture = CSlideImageItem::FromFile(source);
    StoreTenRecords(*picture);
    // An edited copy of the title exists, so opening replays the records.
    QFile marker(temp + QLatin1Char('/') + GetPictureTitle(source) + QStringLiteral(".bmp"));
    // Opening for writing creates the file; it stays empty, as only its existence matters here.
    marker.open(QIODevice::WriteOnly);
    marker.close();

    CPictureEditCanvas canvas(nullptr, g_Project);
    // The record must be set before LoadPicture for its edits to be replayed. As picture is
    // declared before the canvas, it is destroyed after it, so the pointer stays valid for the
    // canvas's whole life.
    canvas.SetPictureRecord(picture.get());
    std::vector<double> open, save;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        canvas.LoadPicture(source);
        open.push_back(timer.nsecsElapsed() / 1e6);
        std::printf("open + replay of %d records: %.1f ms (%zu items)\n", picture->m_editRecords.GetCount(),
                    open.back(), canvas.Items().size());
    }
    // The parts of a Save: writing the 24-megapixel BMP and the thumbnail made from it.
    {
        QElapsedTimer timer;
        timer.start();
        canvas.FullPicture().Save(temp + QStringLiteral("/part.bmp"), IMAGE_FORMAT_BMP);
        const double write = timer.nsecsElapsed() / 1e6;
        // MakeThumbnail is pointed at the BMP just written, and the timer restarts so that the
        // write is not counted twice.
        picture->m_strTempFile = temp + QStringLiteral("/part.bmp");
        timer.restart();
        picture->MakeThumbnail(1, true);
        std::printf("parts: BMP write %.1f ms, thumbnail from it %.1f ms\n", write,
                    timer.nsecsElapsed() / 1e6);
    }
    for (int run = 0; run < runs; ++run) {
        // With no records at load time there is nothing to replay, so the items come from the two
        // loops below: ten texts and five decorations.
        picture->ClearEditRecords();
        canvas.LoadPicture(source);
        for (int i = 0; i < 10; ++i)
            canvas.AddTextAtGrid(QStringLiteral("Burnt text %1").arg(i), DefaultTextLogFont());
        for (int i = 0; i < 5; ++i)
            canvas.AddDecorationAtGrid(kDecoration);
        // Put back only after loading, so the picture carries ten records again when it is saved.
        StoreTenRecords(*picture);
        canvas.Redraw(); // the texts measure their width when drawn
        QElapsedTimer timer;
        timer.start();
        // A failed save is marked in the output, but its time still enters the median.
        const bool ok = canvas.SaveEditedPicture();
        save.push_back(timer.nsecsElapsed() / 1e6);
        std::printf("save with %zu items: %.1f ms%s\n", canvas.Items().size(), save.back(),
                    ok ? "" : " (failed)");
    }
    // The goals are printed for comparison only; missing them does not change the exit code.
    std::printf("median: open %.1f ms (goal < 400), save %.1f ms (goal < 1500); peak memory %ld MB\n",
                Median(open), Median(save), PeakMegabytes());
    return 0;
}
