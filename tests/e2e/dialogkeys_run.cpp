// Keys from a real X server reach every dialog: on a private Xvfb without a window manager, the
// dialog given the X focus (as a user's click or a focus-follows-mouse server gives it) takes
// Escape, Return and typed text. Real X events come from xdotool.
#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/settingsdialog.h"
#include "app/dialogs/tipdialog.h"
#include "editor/addtextpage.h"
#include "editor/modifydialog.h"
#include "imagekit/ximage.h"
#include "messages/messagewindow.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"
#include "programrun.h"
#include "resourceids.h"
#include "support/fakeui.h"
#include "support/picturefile.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window manager on a loaded machine can take longer than the default 5 s to map a window.
constexpr int kExposeMs = kEventWaitMs;

CXvfbDisplay* g_pDisplay = nullptr;

// Runs with the bare server, then with a window manager on it (when one is installed).
class DialogKeys : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!g_pDisplay || !g_pDisplay->IsRunning() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        if (QString::fromLatin1(GetParam()) != QStringLiteral("bare")) StartWindowManager(GetParam());
        SetUiServices(m_ui);
        const QString app = m_dir.path() + QStringLiteral("/app");
        QDir().mkpath(app);
        g_Project.RemoveAllSlideshows();
        g_Project.SetAppDirectory(app, app);
        g_Project.m_paths.m_strAppFolder = QStringLiteral(TM_SOURCE_DIR "/dist");
        QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp"));
        g_Project.m_defaultSetting.SetFolders(g_Project.m_paths.m_strWorkingFolder);
        ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Show")), 0);
        const QString picture = m_dir.path() + QStringLiteral("/pic.jpg");
        WriteColourPicture(picture, QColor(80, 140, 200), 640, 480);
        ASSERT_EQ(g_Project.GetSlideshow(0)->AddImage(picture, g_Project.m_defaultSetting), 0);
        g_Project.m_nCurSlideshow = 0;
    }
    void TearDown() override
    {
        g_Project.RemoveAllSlideshows();
        SetUiServices(nullptr);
        if (m_wm.state() != QProcess::NotRunning) {
            m_wm.terminate();
            if (!m_wm.waitForFinished(5000)) m_wm.kill();
            m_wm.waitForFinished(2000);
        }
    }
    void StartWindowManager(const char* name)
    {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (program.isEmpty()) GTEST_SKIP() << "no " << name << " installed";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_pDisplay->Display());
        m_wm.setProcessEnvironment(env);
        m_wm.start(program, {});
        ASSERT_TRUE(m_wm.waitForStarted(kEventWaitMs));
        // Managing: its own check window is there (it makes that once it has taken the screen).
        // Windows of this process have names too, so the manager's class is what tells.
        const QString wmClass = QString::fromLatin1(name);
        const bool managing = QTest::qWaitFor(
            [&] {
                return !RunXdotool(g_pDisplay->Display(), {"search", "--class", wmClass}).isEmpty();
            },
            kExposeMs);
        ASSERT_TRUE(managing) << name << " made no window of its own";
        QTest::qWait(500);
    }

    // Gives the window the X focus as a click on it does, then sends the keys as X events.
    void SendKeys(QWidget* window, const QStringList& args)
    {
        const QString display = g_pDisplay->Display();
        RunXdotool(display, {"windowactivate", "--sync", QString::number(window->winId())});
        RunXdotool(display, {"windowfocus", "--sync", QString::number(window->winId())});
        WaitUntilActive(window);
        RunXdotool(display, args);
    }
    // Keys reach the window once Qt has seen the focus arrive; they are sent either way, and what
    // follows them checks where they went.
    static void WaitUntilActive(QWidget* window)
    {
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, kExposeMs))
            std::fprintf(stderr, "the window never became active; active: %s\n",
                         QApplication::activeWindow()
                             ? QApplication::activeWindow()->metaObject()->className()
                             : "none");
    }
    static bool Closed(QDialog& dialog)
    {
        return QTest::qWaitFor([&] { return !dialog.isVisible(); }, kExposeMs);
    }
    static std::string FocusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                     : "none";
    }

    QTemporaryDir m_dir;
    std::shared_ptr<CFakeUi> m_ui = std::make_shared<CFakeUi>();
    QProcess m_wm;
};

std::unique_ptr<QDialog> MakeDialog(const QString& kind)
{
    if (kind == "about") return std::make_unique<CAboutDialog>();
    if (kind == "tip") return std::make_unique<CTipOfTodayDialog>();
    if (kind == "settings") return std::make_unique<CSettingsDialog>(g_Project);
    auto modify = std::make_unique<CModifyDialog>(nullptr, g_Project);
    modify->SetPicture(g_Project.GetSlideshow(0)->GetImage(0), 0);
    return modify;
}

// Each dialog, opened and given the X focus, ends on Escape and on Return.
TEST_P(DialogKeys, EscapeAndReturnEndEveryDialog)
{
    for (const QString kind : {"about", "tip", "settings", "modify"}) {
        for (const char* key : {"Escape", "Return"}) {
            std::unique_ptr<QDialog> dialog = MakeDialog(kind);
            dialog->open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), kExposeMs));
            SendKeys(dialog.get(), {"key", key});
            EXPECT_TRUE(Closed(*dialog)) << kind.toStdString() << " " << key << ", focus on " << FocusName();
            dialog->done(QDialog::Rejected);
        }
    }
}

// Text typed after a click into the editor's text box arrives there.
TEST_P(DialogKeys, TextTypedIntoTheEditorsTextBoxArrives)
{
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(g_Project.GetSlideshow(0)->GetImage(0), 0);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kExposeMs));
    RunXdotool(g_pDisplay->Display(), {"windowactivate", "--sync", QString::number(dialog.winId())});
    WaitUntilActive(&dialog);
    QTabBar* tabs = dialog.Tabs()->TabBar();
    const QPoint tab = tabs->mapToGlobal(tabs->tabRect(1).center());
    RunXdotool(g_pDisplay->Display(),
               {"mousemove", "--sync", QString::number(tab.x()), QString::number(tab.y()), "click", "1"});
    auto* edit = dialog.AddTextPage()->findChild<QPlainTextEdit*>(ControlObjectName(IDC_ADDTEXT_EDIT));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, kExposeMs))
        << "the text page did not show";
    const QPoint inside = edit->mapToGlobal(edit->rect().center());
    RunXdotool(g_pDisplay->Display(), {"mousemove", "--sync", QString::number(inside.x()),
                                       QString::number(inside.y()), "click", "1"});
    if (!QTest::qWaitFor([&] { return edit->hasFocus(); }, kExposeMs))
        std::fprintf(stderr, "the click gave the text box no focus; focus on %s\n", FocusName().c_str());
    RunXdotool(g_pDisplay->Display(), {"key", "ctrl+a", "BackSpace"});
    RunXdotool(g_pDisplay->Display(), {"type", "hello"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->toPlainText() == QStringLiteral("hello"); }, kExposeMs))
        << edit->toPlainText().toStdString() << ", focus on " << FocusName();
    dialog.done(QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Servers, DialogKeys, testing::Values("bare", "openbox"));

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    CXvfbDisplay display;
    if (display.IsRunning()) {
        qputenv("DISPLAY", display.Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        g_pDisplay = &display;
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
