#pragma once

#include "app/apphelp.h"
#include "app/appsettings.h"
#include "app/apptestapp.h"
#include "app/dialogs/settingsdialog.h"
#include "app/dialogs/transitiondialogs/transitiondialogs.h"
#include "app/mainwindow/maindialog.h"
#include "app/messagelog.h"
#include "app/pages/output/shellopen.h"
#include "app/pages/output/tabburn.h"
#include "app/projectrouting.h"
#include "app/uiwait.h"
#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "model/projectfixture.h"
#include "model/projectnotify.h"
#include "platform/uiservices.h"
#include "platform/usermessageevent.h"
#include "skin/skinlibrary.h"
#include "support/eventwait.h"
#include "support/fakeui.h"
#include "support/picturefile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The project document in a scratch program folder of the test's own, and the main dialog over it.
class CMainDialogTest : public testing::Test
{
protected:
    CMainDialogTest()
    {
        EnsureAppTestApp();
        SkinInitialise();
        SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist")));
        const QString name =
            QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_strFolder = AppTestTmpRoot() + QStringLiteral("/maindialog/") + name.section('/', 0, 0);
        QDir(m_strFolder).removeRecursively();
        QDir().mkpath(m_strFolder);
        g_Project.StopMusicPreview();
        g_Project.RemoveAllSlideshows();
        g_Project.m_nCurSlideshow = -1;
        // A program folder with one output profile (without any, Create makes no run), of rates so
        // low that no project of a test reaches the size limit.
        WriteTestProfile(m_strFolder, QStringLiteral("100"), QStringLiteral("32"));
        g_Project.Initialize(m_strFolder, m_strFolder);
        g_Project.m_bModified = 0;
        // A tip left wanted by an earlier test would stop every window here in a modal box.
        WriteTipDisplayFlag(false);
        g_ShowTipsAtStartup = false;
        SetUiServices(m_ui);
        SetHelpOpener([this](const QString& path) {
            m_helpOpened << path;
            return true;
        });
        InstallTransitionSettingsDialogs();
        RouteProjectNotifications();
        // A run that succeeds opens its folder: recorded, never a real file manager.
        SetOpenFolderHook([this](const QString& folder) {
            m_openedFolders << folder;
            return true;
        });
    }
    ~CMainDialogTest() override
    {
        m_pDialog.reset();
        g_Project.StopMusicPreview();
        g_Project.RemoveAllSlideshows();
        SetProjectNotifySink(nullptr);
        SetHelpOpener({});
        SetOpenFolderHook({});
        SetUiServices(nullptr);
        // The other tests of the program see no skin they did not load themselves.
        SkinShutdown();
    }

    CMainDialog& Dialog()
    {
        if (!m_pDialog) {
            m_pDialog = std::make_unique<CMainDialog>();
            m_pDialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pDialog.get(), kEventWaitMs));
            Settle();
        }
        return *m_pDialog;
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A w x h JPEG of one colour in the test folder.
    QString Picture(const QString& name, QColor colour = Qt::red, int w = 64, int h = 48) const
    {
        return WriteColourPicture(m_strFolder + QStringLiteral("/pics/") + name, colour, w, h);
    }
    CSlideshow& AddSlideshow(const QString& name, int pictures)
    {
        EXPECT_EQ(g_Project.AddSlideshow(name), 0);
        CSlideshow& slideshow = *g_Project.m_slideshows.back();
        for (int i = 0; i < pictures; ++i)
            EXPECT_EQ(slideshow.AddImage(Picture(name + QStringLiteral("/p%1.jpg").arg(i),
                                                 QColor::fromHsv((i * 53) % 360, 190, 230)),
                                         g_Project.m_defaultSetting),
                      0);
        g_Project.m_nCurSlideshow = 0;
        g_Project.EstimateOutputSize();
        return slideshow;
    }

    // Saves the project to `path` as Save does, without its boxes; the path is returned, or an
    // empty text when the save failed.
    QString SaveProjectTo(const QString& path)
    {
        g_Project.m_paths.m_strProjectFile = path;
        g_Project.m_bModified = 1;
        return g_Project.SaveProjectQuiet() ? path : QString();
    }

    // Saves the project as `name` in the test folder, empties it and opens the file with the Open
    // button, as a user reopens a project.
    void SaveAndReopen(const QString& name)
    {
        const QString project = m_strFolder + QLatin1Char('/') + name;
        ASSERT_FALSE(SaveProjectTo(project).isEmpty());
        g_Project.RemoveAllSlideshows();
        g_Project.m_bModified = 0;
        m_ui->m_openAnswer = {project};
        Dialog();
        ClickControl(IDC_MAIN_OPEN);
    }

    // Clicks the Project (0) or Help (1) button, then the menu item with the command id.
    void ChooseMenu(int popup, int id)
    {
        CMainDialog& dialog = Dialog();
        QWidget* button =
            dialog.findChild<QWidget*>(ControlObjectName(popup == 0 ? IDC_MAIN_PROJECT : IDC_MAIN_HELP));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QMenu* menu = dialog.OpenPopup();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kEventWaitMs));
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id) chosen = action;
        ASSERT_NE(chosen, nullptr) << id;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        Settle();
    }
    void ClickControl(int id)
    {
        QWidget* control = Dialog().findChild<QWidget*>(ControlObjectName(id));
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton);
        Settle();
    }
    // Clicks cell `page` of the page bar.
    void SwitchToPage(int page)
    {
        QWidget* bar = Dialog().findChild<QWidget*>(ControlObjectName(IDC_PAGE_BAR));
        ASSERT_NE(bar, nullptr);
        const int cell = bar->width() / 4;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(cell * page + cell / 2, bar->height() / 2));
        Settle();
    }
    // Shows the output page and clicks Create; true once the run is under way.
    bool StartRunOnTheOutputPage()
    {
        CMainDialog& dialog = Dialog();
        SwitchToPage(CMainDialog::kOutputPage);
        QWidget* create = dialog.OutputPage().findChild<QWidget*>(ControlObjectName(IDC_BURN_CREATE));
        EXPECT_NE(create, nullptr);
        if (!create) return false;
        QTest::mouseClick(create, Qt::LeftButton);
        return WaitUntil([&] { return dialog.OutputPage().IsMakingVideo(); }, kEventWaitMs);
    }
    QStringList LogLines() const
    {
        QFile file(g_Project.m_paths.m_strLogFile);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) lines << QString::fromUtf8(line).section(QStringLiteral(": "), 1, -1);
        return lines;
    }

    // Project > Settings with the working folder typed in, then Save.
    void SaveSettingsWithFolder(const QString& folder)
    {
        QObject scope;
        bool saved = false;
        WhenItShows<CSettingsDialog>(&scope, ActiveModal<CSettingsDialog>, [&](CSettingsDialog* dialog) {
            if (!dialog) return;
            QLineEdit* edit = dialog->NormalPage()->FolderEdit();
            edit->selectAll();
            QTest::keyClicks(edit, folder);
            QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
            saved = !dialog->isVisible();
            if (!saved) dialog->reject();
        });
        ChooseMenu(0, ID_PROJECT_SETTINGS);
        EXPECT_TRUE(saved) << folder.toStdString();
    }
    QString Write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_strFolder;
    std::shared_ptr<CFakeUi> m_ui = std::make_shared<CFakeUi>(kIdCancel);
    QStringList m_helpOpened;
    QStringList m_openedFolders;
    std::unique_ptr<CMainDialog> m_pDialog;
};
