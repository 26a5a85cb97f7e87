#pragma once

// The preview tests' world: one QApplication, the project document over the program folder (its
// sample pictures), a music backend that records what it plays, and a main window that stops the
// music as the program's main dialog does.
#include "imagekit/ximage.h"
#include "messages/messagewindow.h"
#include "messages/usermessages.h"
#include "messages/windowroles.h"
#include "model/musicpreview.h"
#include "model/projectdocument.h"
#include "model/recordingmusic.h"
#include "model/transitionfactory.h"
#include "platform/crtrand.h"
#include "preview/previewarea.h"
#include "preview/previewargs.h"
#include "preview/previewcontrol.h"
#include "render/rendertestkit.h"
#include "support/eventwait.h"
#include "support/picturefile.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace previewtest {

using rendertest::TestFolder;

// What the recording music backend was asked to play.
inline CMusicRecord g_music;

// Stands in for the main dialog: stops the music on UM_STOP_AUDIO_PREVIEW.
class CTestMainWindow : public CMessageWindow<CTestMainWindow, QObject>
{
    Q_OBJECT
public:
    static std::span<const CMessageEntry<CTestMainWindow>> MessageTable()
    {
        static constexpr CMessageEntry<CTestMainWindow> table[] = {
            {UM_STOP_AUDIO_PREVIEW, &CTestMainWindow::OnStopAudioPreview},
        };
        return table;
    }
    int m_nStopAudio = 0;

private:
    void OnStopAudioPreview(intptr_t, intptr_t)
    {
        ++m_nStopAudio;
        g_Project.StopMusicPreview();
    }
};

inline void EnsureApp()
{
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "render_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    g_Project.SetAppDirectory(QStringLiteral(TM_PROGRAM_DIR), TestFolder() + "/writable");
    g_Project.m_paths.m_strWorkingFolder = TestFolder() + "/work";
    QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + "/temp");
    g_Project.SetMusicBackendFactory([] { return std::make_unique<CRecordingMusicBackend>(g_music); });
}

// A w x h picture file of one colour (PNG).
inline QString Picture(const QString& name, QRgb colour, int w = 64, int h = 48)
{
    return WriteColourPicture(TestFolder() + "/" + name + ".png", QColor::fromRgb(colour), w, h);
}

inline bool WaitFor(const std::function<bool()>& done, int ms = kEventWaitMs)
{
    return QTest::qWaitFor(done, ms);
}

inline QRgb Shown(CPreviewArea& area, int x, int y)
{
    return area.grab().toImage().pixel(x, y) & 0xffffffu;
}

// Nearly the colour (a scaled or decoded picture may differ by a few levels).
inline bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A stop returns at once: the preview has ended when its thread's end has arrived.
inline bool WaitPreviewEnded(int ms = kEventWaitMs)
{
    return WaitFor([] { return PreviewThreadCount() == 0 && !IsPreviewStopping() && !IsPreviewRunning(); },
                   ms);
}

class PreviewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override
    {
        RegisterWindow(kMainDialogWindow, &m_main);
        g_music = {};
        // Each case starts from the generator's start state, so a case's random draws (and the
        // gallery's pictures) do not depend on which cases ran before it.
        SeedRand(1);
        m_alpha = CreateTransitionParam(0);
    }
    void TearDown() override
    {
        StopSlideshowPreview(g_Project);
        EXPECT_TRUE(WaitPreviewEnded());
        EXPECT_LE(PeakPreviewThreadCount(), 1);
        RegisterWindow(kMainDialogWindow, nullptr);
        g_Project.RemoveAllSlideshows();
        g_Project.m_preferences.m_nAspectRatio = 0;
    }
    // A transition preview of first into second in area; times in seconds.
    CTransitionPreviewArgs Args(CPreviewArea* area, const QString& first, const QString& second,
                                int transitionTime = 1, int stillTime = 5)
    {
        CTransitionPreviewArgs args;
        args.m_strFirstPicture = first;
        args.m_strSecondPicture = second;
        args.m_nTransitionTime = transitionTime;
        args.m_nStillTime = stillTime;
        args.m_pTransition = m_alpha.get();
        args.m_pArea = area;
        return args;
    }

    CTestMainWindow m_main;
    std::unique_ptr<CTransitionParam> m_alpha;
};

} // namespace previewtest
