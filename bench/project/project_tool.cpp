// Looks inside a project file: loads it through the project document as the program does (in a
// program folder with the shipped profiles), prints one line per slideshow and the size estimate,
// and saves it again when asked; the load and the save are timed.
//
//   project_tool FILE.prg [SAVE.prg] [--program DIR]
//   project_tool --make FOLDER [SLIDESHOWS [PICTURES [DRAWN]]]   writes FOLDER/made.prg (50 x 100 by
//       default); with DRAWN only that many pictures are drawn and the others are hard links to them
//       (one slideshow of 100,000 pictures: --make FOLDER 1 100000 100)
#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "model/transitionfactory.h"
#include "platform/uiservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Messages the document would show go to the terminal.
class CConsoleUi : public IUiServices
{
public:
    // Answers OK at once, so no call waits for a user. The text goes to stderr, which keeps stdout
    // for the report.
    int MessageBox(const QString& text, const QString&, int, int) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return kIdOk;
    }
    QStringList GetOpenFileNames(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetFolder(const QString&, const QString&) override { return {}; }
};

// Divides nanoseconds to keep the fraction: 1,500,000 ns gives 1.5 ms, where whole milliseconds
// would lose the half.
double Milliseconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Long slideshows print their first starts, the last one and the sum of all of them.
constexpr int kStartsShown = 20;

// Only reads the document. The estimate must have been worked out before the call, as Inspect
// does.
void PrintProject(const CProjectDocument& project)
{
    for (const auto& show : project.m_slideshows) {
        std::printf("%s: %d pictures, %d music files, %d frames, starts", qPrintable(show->m_strName),
                    show->GetImageCount(), show->GetAudioCount(), show->GetTotalFrames());
        // Needs 64 bits: 100,000 pictures starting 5 s apart sum to about 25,000,000,000 s, far
        // beyond a 32-bit int.
        long long sum = 0;
        for (int i = 0; i < show->GetImageCount(); ++i) {
            sum += show->m_images[i]->m_nStartTime;
            if (i < kStartsShown || i + 1 == show->GetImageCount())
                std::printf("%s %s", i == kStartsShown ? " ..." : "",
                            qPrintable(show->m_images[i]->GetStartTimeText()));
        }
        // With 20 pictures or fewer every start is already on the line, so the sum is left out.
        if (show->GetImageCount() > kStartsShown) std::printf(" (sum of starts %lld s)", sum);
        std::printf("\n");
    }
    std::printf("total: %d slideshows, %d pictures, %d frames, %d s, estimate %.1f MB\n",
                project.GetSlideshowCount(), project.GetTotalImageCount(), project.GetTotalFrames(),
                project.GetTotalSeconds(), double(project.GetEstimatedSizeMB()));
}

// Returns 0 only if the load and any requested save both succeed, otherwise 1. An incomplete load
// is still printed, and still saved when a save path is given.
int Inspect(const QString& path, const QString& savePath, const QString& programFolder)
{
    // Declared before the project so that it is destroyed after it; the folder outlives the
    // document using it.
    QTemporaryDir scratch; // preferences and working folders of this run, not the program's own
    CProjectDocument project;
    project.Initialize(programFolder, scratch.path());
    project.RemoveAllSlideshows();
    project.m_paths.m_strProjectFile = QFileInfo(path).absoluteFilePath();
    QElapsedTimer timer;
    timer.start();
    const bool loaded = project.LoadProject();
    // Read before the estimate and the printing, so neither counts as load time.
    const double loadMs = Milliseconds(timer);
    project.EstimateOutputSize();
    PrintProject(project);
    std::printf("load: %s in %.1f ms\n", loaded ? "complete" : "incomplete", loadMs);
    if (savePath.isEmpty()) return loaded ? 0 : 1;
    project.m_paths.m_strProjectFile = QFileInfo(savePath).absoluteFilePath();
    // Nothing here has edited the project, so the modified flag is set by hand before saving.
    project.m_bModified = 1;
    timer.restart();
    const bool saved = project.SaveProjectQuiet();
    std::printf("save: %s in %.1f ms\n", saved ? "written" : "FAILED", Milliseconds(timer));
    return loaded && saved ? 0 : 1;
}

// Hue and square position both follow n, so neighbouring pictures differ: n = 10 gives hue 370 %
// 360 = 10 and a square at (10, 10). The square always fits, reaching at most x = 639 and y = 479.
QString MakePicture(const QString& path, int n)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 160, 220));
    // The temporary painter ends with this statement, so the image is no longer being painted when
    // it is converted below.
    QPainter(&image).fillRect(QRect(n % 600, n % 440, 40, 40), Qt::white);
    CxImage kit;
    kit.CreateFromQImage(image);
    kit.Save(path, IMAGE_FORMAT_JPEG);
    return path;
}

// Needs drawn to be at least 1 when pictures are linked, since it is the divisor that picks the
// link's source; main clamps it.
int Make(const QString& folder, int slideshows, int pictures, int drawn)
{
    QDir().mkpath(folder + "/pictures");
    QStringList paths;
    for (int i = 0; i < pictures; ++i) {
        const QString path = folder + QString("/pictures/p%1.jpg").arg(i, 3, 10, QChar('0'));
        // Drawn pictures come first, so a link's source is already in the list: with 100 drawn,
        // picture 250 links to number 50. A file left by an earlier run is reused, because link()
        // fails on an existing name.
        if (i < drawn)
            paths << MakePicture(path, i);
        else if (QFile::exists(path) || ::link(QFile::encodeName(paths[i % drawn]).constData(),
                                               QFile::encodeName(path).constData()) == 0)
            paths << path;
        else
            return std::fprintf(stderr, "cannot link %s\n", qPrintable(path)), 1;
    }
    CProjectDocument project;
    project.SetAppDirectory(folder, folder);
    project.m_defaultSetting.SetFolders(project.m_paths.m_strWorkingFolder);
    project.CreateOwnFolder(project.m_defaultSetting.m_strTempFolder);
    project.m_paths.m_strProjectFile = folder + "/made.prg";
    for (int s = 0; s < slideshows; ++s) {
        project.AddSlideshow(QString("Slideshow_%1").arg(s));
        CSlideshow& show = *project.m_slideshows.back();
        show.BeginAddImages();
        for (int i = 0; i < pictures; ++i) {
            show.AddImage(paths[i], project.m_defaultSetting);
            auto& effect = show.m_images.back()->m_setting.m_effect;
            // Adding s shifts the cycle by one per slideshow: picture 0 of slideshow 1 gets the
            // same type as picture 1 of slideshow 0.
            effect.SetTransition(CreateTransitionParam((s + i) % kConcreteTransitionCount));
            effect.m_nSingleEffect = (s + i) % 22;
        }
        show.EndAddImages();
    }
    const bool saved = project.SaveProjectQuiet();
    std::printf("%s: %d slideshows of %d pictures %s\n", qPrintable(project.m_paths.m_strProjectFile),
                slideshows, pictures, saved ? "written" : "NOT written");
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Installed before any document exists, so messages from loading or saving reach the terminal.
    SetUiServices(std::make_shared<CConsoleUi>());
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == "--make") {
        const int pictures = args.size() > 3 ? args[3].toInt() : 100;
        const int drawn = args.size() > 4 ? std::clamp(args[4].toInt(), 1, pictures) : pictures;
        return Make(args[1], args.size() > 2 ? args[2].toInt() : 50, pictures, drawn);
    }
    QString programFolder = QStringLiteral(TM_PROGRAM_DIR);
    const int program = int(args.indexOf("--program"));
    // The option and its value are removed together, leaving the file and save path at positions 0
    // and 1 wherever the option stood.
    if (program >= 0 && program + 1 < args.size()) {
        programFolder = args[program + 1];
        args.remove(program, 2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: project_tool FILE.prg [SAVE.prg] [--program DIR]\n"
                             "       project_tool --make FOLDER [SLIDESHOWS [PICTURES [DRAWN]]]\n");
        return 2;
    }
    return Inspect(args[0], args.size() > 1 ? args[1] : QString(), programFolder);
}
