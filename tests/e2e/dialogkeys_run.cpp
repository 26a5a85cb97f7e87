// Keys from a real X server reach every dialog: on a private Xvfb without a window manager, the
// dialog given the X focus (as a user's click or a focus-follows-mouse server gives it) takes
// Escape, Return and typed text. Real X events come from xdotool.
#include "app/aboutdialog.h"
#include "app/tipdialog.h"
#include "controls/dialogunits.h"
#include "editor/addtextpage.h"
#include "editor/modifydialog.h"
#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"
#include "programrun.h"
#include "resourceids.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

CXvfbDisplay* g_pDisplay = nullptr;

// Answers every box with OK.
class COkUi : public IUiServices
{
public:
    int MessageBox(const QString& text, const QString&, int, int) override
    {
        m_messages << text;
        return kIdOk;
    }
    QStringList GetOpenFileNames(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetFolder(const QString&, const QString&) override { return {}; }
    QStringList m_messages;
};

class DialogKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!g_pDisplay || !g_pDisplay->IsRunning() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        SetUiServices(m_ui);
        const QString app = m_dir.path() + QStringLiteral("/app");
        QDir().mkpath(app);
        g_Project.RemoveAllSlideshows();
        g_Project.m_paths.SetAppDirectory(app, app);
        g_Project.m_paths.m_strAppFolder = QStringLiteral(TM_SOURCE_DIR "/dist");
        QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp"));
        g_Project.m_defaultSetting.SetFolders(g_Project.m_paths.m_strWorkingFolder);
        ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Show")), 0);
        const QString picture = m_dir.path() + QStringLiteral("/pic.jpg");
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(80, 140, 200));
        CxImage kit;
        kit.CreateFromQImage(image);
        ASSERT_TRUE(kit.Save(picture, IMAGE_FORMAT_JPEG));
        ASSERT_EQ(g_Project.GetSlideshow(0)->AddImage(picture, g_Project.m_defaultSetting), 0);
        g_Project.m_nCurSlideshow = 0;
    }
    void TearDown() override
    {
        g_Project.RemoveAllSlideshows();
        SetUiServices(nullptr);
    }

    // Gives the window the X focus as a user's click does without a window manager, then
    // sends the keys as X events.
    void SendKeys(QWidget* window, const QStringList& args)
    {
        const QString display = g_pDisplay->Display();
        const QString id = QString::number(window->winId());
        RunXdotool(display, {"windowfocus", "--sync", id});
        QTest::qWait(100);
        RunXdotool(display, args);
        QTest::qWait(200);
    }
    // Waits (running events) until the dialog has gone.
    static bool Closed(QDialog& dialog)
    {
        return QTest::qWaitFor([&] { return !dialog.isVisible(); }, 3000);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<COkUi> m_ui = std::make_shared<COkUi>();
};

std::unique_ptr<QDialog> MakeDialog(const QString& kind)
{
    if (kind == "about") return std::make_unique<CAboutDialog>();
    if (kind == "tip") return std::make_unique<CTipOfTodayDialog>();
    auto modify = std::make_unique<CModifyDialog>();
    modify->SetPicture(g_Project.GetSlideshow(0)->GetImage(0), 0);
    return modify;
}

TEST_F(DialogKeys, EscapeAndReturnCloseEveryDialog)
{
    for (const QString kind : {"about", "tip", "modify"}) {
        for (const char* key : {"Escape", "Return"}) {
            std::unique_ptr<QDialog> dialog = MakeDialog(kind);
            dialog->open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            SendKeys(dialog.get(), {"key", key});
            EXPECT_TRUE(Closed(*dialog)) << kind.toStdString() << " " << key << " focus "
                                         << (QApplication::focusWidget()
                                                 ? QApplication::focusWidget()->metaObject()->className()
                                                 : "none")
                                         << " active "
                                         << (QApplication::activeWindow()
                                                 ? QApplication::activeWindow()->metaObject()->className()
                                                 : "none");
        }
    }
}

TEST_F(DialogKeys, TextTypedIntoTheEditorsTextBoxArrives)
{
    CModifyDialog dialog;
    dialog.SetPicture(g_Project.GetSlideshow(0)->GetImage(0), 0);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.Tabs()->ActivatePage(1);
    auto* edit = dialog.AddTextPage()->findChild<QPlainTextEdit*>(ControlObjectName(IDC_ADDTEXT_EDIT));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    SendKeys(&dialog, {"type", "hello"});
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("hello"));
    dialog.done(QDialog::Rejected);
}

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
