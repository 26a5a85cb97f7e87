// The structure and music page's show path with a big slideshow: what showing the page costs the
// UI thread (the main dialog's page switch: node selected, music list refilled, the first picture
// drawn as the preview's still, the page painted), the tree rebuild of New, Open and cover
// changes, each part alone, and the still of a picture not shown before (a decode). Medians and
// maxima over the rounds, wall and thread CPU time.
//
//   QT_QPA_PLATFORM=offscreen structure_bench PICTURE_DIR [PICTURES=500] [MUSIC=20] [ROUNDS=20]
//
// The pictures of the folder (*.jpg, name order) are linked under fresh names as often as needed.
#include "app/pages/structure/musictracklist.h"
#include "app/pages/structure/tabstructure.h"
#include "app/shared/projecttree.h"
#include "common/headless.h"
#include "common/linkedpictures.h"
#include "messages/posting.h"
#include "messages/usermessages.h"
#include "model/audiofileinfo.h"
#include "model/projectdocument.h"
#include "preview/slideshowpreviewstatic.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct CFigures
{
    std::vector<double> m_wall, m_cpu;
    void Print(const char* name)
    {
        std::sort(m_wall.begin(), m_wall.end());
        std::sort(m_cpu.begin(), m_cpu.end());
        std::printf("%-34s wall median %7.2f ms  max %7.2f   cpu median %7.2f ms  max %7.2f\n", name,
                    m_wall[m_wall.size() / 2], m_wall.back(), m_cpu[m_cpu.size() / 2], m_cpu.back());
    }
};

void Measure(const char* name, int rounds, const std::function<void()>& step)
{
    CFigures figures;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer wall;
        const double cpu0 = ThreadCpuMs();
        wall.start();
        step();
        figures.m_wall.push_back(double(wall.nsecsElapsed()) / 1e6);
        figures.m_cpu.push_back(ThreadCpuMs() - cpu0);
    }
    figures.Print(name);
}

} // namespace

int main(int argc, char** argv)
{
    ChooseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: structure_bench PICTURE_DIR [PICTURES=500] [MUSIC=20] [ROUNDS=20]\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const int pictures = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    const int music = argc > 3 ? std::max(1, atoi(argv[3])) : 20;
    const int rounds = argc > 4 ? std::max(1, atoi(argv[4])) : 20;
    QStringList sources;
    for (const QString& name : source.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        sources << source.filePath(name);
    if (sources.isEmpty()) {
        std::fprintf(stderr, "no *.jpg in %s\n", argv[1]);
        return 2;
    }

    QTemporaryDir scratch;
    g_Project.SetAppDirectory(QStringLiteral(TM_PROGRAM_DIR), scratch.path() + "/writable");
    g_Project.m_paths.m_strWorkingFolder = scratch.path() + "/work";
    QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + "/temp");
    g_Project.m_defaultSetting.SetFolders(g_Project.m_paths.m_strWorkingFolder);
    QElapsedTimer load;
    load.start();
    g_Project.AddSlideshow(QStringLiteral("Big"));
    CSlideshow* big = g_Project.GetSlideshow(0);
    for (const QString& path : LinkPictures(sources, scratch.path() + "/pics", pictures))
        big->AddImage(path, g_Project.m_defaultSetting);
    for (int i = 0; i < music; ++i) {
        const QString name = QStringLiteral("track%1.mp3").arg(i);
        big->m_audioFiles.push_back(std::make_unique<CAudioFileInfo>(name, name, name + ".mp2", 180 + i));
    }
    big->RecalcAudioStartTimes();
    // A second slideshow opening with another picture: the still that must be decoded anew.
    g_Project.AddSlideshow(QStringLiteral("Other"));
    g_Project.GetSlideshow(1)->AddImage(sources.back(), g_Project.m_defaultSetting);
    std::printf("slideshow of %d pictures (%d sources), %d music files, loaded in %lld ms\n",
                big->GetImageCount(), int(sources.size()), big->GetAudioCount(), load.elapsed());

    QWidget host;
    host.resize(CTabStructure::kPageWidth, CTabStructure::kPageHeight);
    QWidget otherPage(&host);
    otherPage.resize(host.size());
    QElapsedTimer create;
    create.start();
    auto* page = new CTabStructure(&host, g_Project);
    std::printf("page created in %lld ms\n", create.elapsed());
    host.show();
    page->hide();
    QApplication::processEvents();

    // What the main dialog does when the user switches to the page.
    const auto showPage = [&] {
        otherPage.hide();
        SendUserMessage(&page->ProjectTree(), UM_SELECT_SLIDESHOW_NODE, 0);
        page->MusicTrackList().FillAudioTrackList();
        page->SlideshowPreview().ShowSlideshowStill(0);
        page->show();
        page->repaint();
    };
    const auto leavePage = [&] {
        page->hide();
        otherPage.show();
    };
    page->ProjectTree().RebuildProjectTree();
    showPage();
    leavePage();

    Measure("page shown (switch to it)", rounds, [&] {
        showPage();
        leavePage();
    });
    page->show();
    Measure("tree rebuilt", rounds, [&] { page->ProjectTree().RebuildProjectTree(); });
    Measure("music list refilled", rounds, [&] { page->MusicTrackList().FillAudioTrackList(); });
    Measure("still of the first picture", rounds, [&] { page->SlideshowPreview().ShowSlideshowStill(0); });
    Measure("page repainted", rounds, [&] { page->repaint(); });
    int shown = 0;
    Measure("still of another picture (decoded)", rounds,
            [&] { page->SlideshowPreview().ShowSlideshowStill(shown ^= 1); });
    return 0;
}
