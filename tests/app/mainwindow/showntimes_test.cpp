// The times the windows show are the video's: after a profile picked on the output page and after
// Settings answered No, the total duration, the slideshows' durations in the trees, the storyboard's
// start labels and the estimate equal what the made videos hold, counted by ffprobe and by decoding.
#include "app/dialogs/settingsdialog.h"
#include "app/mainwindow/maindialogfixture.h"
#include "app/pages/effects/imageline.h"
#include "app/pages/effects/storyboardcell.h"
#include "app/pages/effects/tabeffect.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/tabstructure.h"
#include "app/shared/projecttree.h"
#include "model/outputprofile.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "resourceids.h"
#include "support/mediaprobe.h"
#include "widgets/capacitybar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// What the windows show of one slideshow and of the project.
struct CShownTimes
{
    QString m_strTotal;                  // the photos page's "Total Duration"
    std::vector<int> m_treeSeconds;      // each slideshow's duration in the structure page's tree
    std::vector<int> m_photoTreeSeconds; // the same in the photos page's tree
    QStringList m_starts;                // the storyboard's start labels of the first slideshow
    int m_nEstimateMB = 0;               // the capacity bar's "used"
};

// What the made videos hold.
struct CVideoTimes
{
    std::vector<long long> m_frames; // per slideshow, by ffprobe
    std::vector<int> m_startFrames;  // where each picture of the first video begins, decoded
};

QString Clock(long long seconds)
{
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The first frame of every picture: the pictures are still, fill the frame and are dark and light by
// turns, so a picture begins where a frame first differs from the still ones before it.
std::vector<int> PictureStarts(const QString& video, int w, int h)
{
    bool ok = false;
    const QByteArray raw =
        RunTool("ffmpeg", {"-v", "error", "-i", video, "-pix_fmt", "gray", "-f", "rawvideo", "-"}, &ok);
    if (!ok) return {};
    const qsizetype size = qsizetype(w) * h;
    // Each frame's mean difference from the one before it.
    std::vector<double> change{0};
    for (qsizetype f = 1; (f + 1) * size <= raw.size(); ++f) {
        long long sum = 0;
        for (qsizetype i = 0; i < size; ++i)
            sum += std::abs(int(uint8_t(raw[f * size + i])) - int(uint8_t(raw[(f - 1) * size + i])));
        change.push_back(double(sum) / double(size));
    }
    // Still frames encode exactly alike; a slow transition may change a frame by little or nothing,
    // but never after a run of still frames as long as the shortest still time.
    std::vector<int> starts{0};
    int still = 0;
    for (size_t f = 1; f < change.size(); ++f) {
        if (change[f] > 0.5 && still >= 10) starts.push_back(int(f));
        still = change[f] < 0.05 ? still + 1 : 0;
    }
    return starts;
}

class ShownTimesTest : public CMainDialogTest
{
protected:
    void BuildProject()
    {
        g_Project.Initialize(QStringLiteral(TM_PROGRAM_DIR), m_strFolder);
        g_Project.m_defaultSetting.m_strOutputFolder = m_strFolder + QStringLiteral("/out");
        ASSERT_EQ(g_Project.m_defaultSetting.m_nFrameRateIndex, 0) << "the first profile is NTSC";
        const std::vector<std::vector<std::pair<int, int>>> shows = {{{3, 2}, {4, 1}, {5, 2}, {2, 3}, {3, 2}},
                                                                     {{2, 2}, {6, 1}, {1, 1}}};
        for (size_t s = 0; s < shows.size(); ++s) {
            ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Show%1").arg(s)), 0);
            CSlideshow& show = *g_Project.m_slideshows.back();
            for (size_t i = 0; i < shows[s].size(); ++i) {
                const int grey = i % 2 ? 40 : 215;
                ASSERT_EQ(show.AddImage(Picture(QStringLiteral("s%1/p%2.jpg").arg(s).arg(i),
                                                QColor(grey, grey, grey), 640, 480),
                                        g_Project.m_defaultSetting),
                          0);
                CSlideEffect& effect = show.m_images.back()->m_setting.m_effect;
                effect.m_nStillTime = shows[s][i].first;
                effect.m_nTransitionTime = shows[s][i].second;
                effect.m_nSingleEffect = kImageEffectNone;
                effect.SetTransition(CreateTransitionParam(TRANSITION_ALPHA));
            }
            show.RecalcFrames();
        }
        g_Project.m_nCurSlideshow = 0;
        g_Project.EstimateOutputSize();
        g_Project.m_bModified = 0;
    }

    // Picks the profile whose long description holds `text` on the output page, by keys.
    void PickProfile(const QString& text)
    {
        SwitchToPage(CMainDialog::kOutputPage);
        auto* combo = Dialog().OutputPage().findChild<QComboBox*>(ControlObjectName(IDC_BURN_PROFILE));
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        for (int i = 0; i < combo->count() && !combo->currentText().contains(text); ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_TRUE(combo->currentText().contains(text)) << combo->currentText().toStdString();
        Settle();
    }

    // Project > Settings with a new default still time, answered No: no picture changes.
    void SettingsAnsweredNo()
    {
        QObject scope;
        bool saved = false;
        WhenItShows<CSettingsDialog>(&scope, ActiveModal<CSettingsDialog>, [&](CSettingsDialog* dialog) {
            if (!dialog) return;
            QComboBox* still = dialog->OptionPage()->StillTime();
            still->setFocus();
            QTest::keyClick(still, Qt::Key_Down);
            QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
            saved = !dialog->isVisible();
            if (!saved) dialog->reject();
        });
        m_ui->m_answers = {kIdNo};
        ChooseMenu(0, ID_PROJECT_SETTINGS);
        ASSERT_TRUE(saved);
        Settle();
    }

    CShownTimes Shown()
    {
        CShownTimes shown;
        CMainDialog& dialog = Dialog();
        SwitchToPage(CMainDialog::kPhotosPage);
        const auto* total = dialog.findChild<QLabel*>(ControlObjectName(IDC_PHOTOS_DURATION));
        shown.m_strTotal = total ? total->text() : QString();
        for (int s = 0; s < g_Project.GetSlideshowCount(); ++s)
            shown.m_photoTreeSeconds.push_back(
                CProjectStructureTree::NodeDurationOf(dialog.PhotosPage().ProjectTree().SlideshowNode(s)));
        SwitchToPage(CMainDialog::kStructurePage);
        for (int s = 0; s < g_Project.GetSlideshowCount(); ++s)
            shown.m_treeSeconds.push_back(
                CProjectStructureTree::NodeDurationOf(dialog.StructurePage().ProjectTree().SlideshowNode(s)));
        SwitchToPage(CMainDialog::kEffectsPage);
        const CImageLine& line = dialog.EffectsPage().ImageLine();
        // The picture cells; the storyboard's empty cells after them show no time of a picture.
        const int pictures = g_Project.GetSlideshow(0)->GetImageCount();
        for (int i = 0; i < pictures && i < line.CellCount(); ++i)
            shown.m_starts << line.Cell(i).StartText();
        shown.m_nEstimateMB = dialog.CapacityBar().GetPos();
        return shown;
    }

    CVideoTimes MakeVideos()
    {
        CVideoTimes made;
        CMainDialog& dialog = Dialog();
        CMessageLog finished(&dialog);
        m_ui->m_asked.clear();
        // The second run replaces the first one's videos: the question before it is answered Yes.
        if (!QDir(m_strFolder + QStringLiteral("/out")).entryList(QDir::Files).isEmpty())
            m_ui->m_answers = {kIdYes};
        EXPECT_TRUE(StartRunOnTheOutputPage());
        EXPECT_TRUE(WaitUntil([&] { return finished.Count(UM_MAKE_VIDEO_BUSY, 1) == 1; }, 120000))
            << "boxes: " << m_ui->Texts().join(" | ").toStdString();
        EXPECT_EQ(dialog.OutputPage().LastResult().m_nResult, kRunSucceeded);
        for (int s = 0; s < g_Project.GetSlideshowCount(); ++s) {
            const QString video = g_Project.GetSlideshow(s)->m_strVideoFile;
            const CProbeResult probe = ProbeMedia(video);
            const CProbeStream* stream = probe.m_bOk ? probe.Find(QStringLiteral("video")) : nullptr;
            EXPECT_NE(stream, nullptr) << video.toStdString();
            made.m_frames.push_back(stream ? stream->m_nFrames : -1);
            if (s == 0 && stream) {
                EXPECT_EQ(stream->m_strFrameRate, "25/1");
                made.m_startFrames = PictureStarts(video, stream->m_nWidth, stream->m_nHeight);
            }
        }
        return made;
    }

    // The shown times against the videos at 25 frames a second.
    static void ExpectShownAreMade(const CShownTimes& shown, const CVideoTimes& made, float perSecondMB)
    {
        long long frames = 0;
        for (size_t s = 0; s < made.m_frames.size(); ++s) {
            frames += made.m_frames[s];
            EXPECT_EQ(shown.m_treeSeconds.at(s), made.m_frames[s] / 25) << "structure tree " << s;
            EXPECT_EQ(shown.m_photoTreeSeconds.at(s), made.m_frames[s] / 25) << "photos tree " << s;
        }
        EXPECT_EQ(shown.m_strTotal, QStringLiteral("Total Duration ") + Clock(frames / 25));
        QStringList starts;
        for (int frame : made.m_startFrames)
            starts << Clock(frame / 25);
        EXPECT_EQ(shown.m_starts.join(' ').toStdString(), starts.join(' ').toStdString());
        EXPECT_EQ(shown.m_nEstimateMB, int(float(double(frames / 25) * double(perSecondMB))));
    }
};

TEST_F(ShownTimesTest, ShownTimesAreTheVideosAfterAProfileChangeAndSettingsAnsweredNo)
{
    BuildProject();
    if (HasFatalFailure()) return;
    Dialog();
    PickProfile(QStringLiteral("Video CD for PAL"));
    if (HasFatalFailure()) return;
    const COutputProfile* profile = g_Project.m_outputProfiles.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    const int rates = profile->GetValueText(kProfileVideoBitRate).toInt() +
                      profile->GetValueText(kProfileAudioBitRate).toInt();
    const float perSecond = float(double(rates) * double(1.05f) * (1.0 / 8192));

    const CShownTimes afterProfile = Shown();
    const CVideoTimes made = MakeVideos();
    ASSERT_EQ(made.m_startFrames.size(), size_t(5));
    ExpectShownAreMade(afterProfile, made, perSecond);

    SettingsAnsweredNo();
    if (HasFatalFailure()) return;
    const CShownTimes afterSettings = Shown();
    EXPECT_EQ(afterSettings.m_strTotal, afterProfile.m_strTotal);
    EXPECT_EQ(afterSettings.m_starts.join(' ').toStdString(), afterProfile.m_starts.join(' ').toStdString());
    const CVideoTimes again = MakeVideos();
    EXPECT_EQ(again.m_frames, made.m_frames);
    ExpectShownAreMade(afterSettings, again, perSecond);
}

} // namespace
