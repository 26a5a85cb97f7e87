#include "app/slideapp.h"

#include "app/dialogs/transitiondialogs/transitiondialogs.h"
#include "app/displaycheck.h"
#include "app/mainwindow/maindialog.h"
#include "app/projectrouting.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "model/projectnotify.h"
#include "platform/apppath.h"
#include "platform/heldfilelock.h"
#include "platform/terminationsignals.h"
#include "platform/uiservices.h"
#include "preview/previewcontrol.h"
#include "render/runfiles.h"
#include "skin/skinlibrary.h"
#include "widgets/bitmapresource.h"
#include "widgets/dialogunits.h"
#include "widgets/widgetuiservices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

namespace {

constexpr const char* kInstanceLockName = "Vastrelin.lock";

// The lock file names its holder by the executable's name, for whoever looks at it.
void NameApplicationAfterExecutable()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty()) QCoreApplication::setApplicationName(QFileInfo(exe).fileName());
}

} // namespace

CSlideApp::CSlideApp(CStartOptions options) : m_options(std::move(options)) {}

CSlideApp::~CSlideApp() = default;

QString CSlideApp::InstanceLockPath(const QString& lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return JoinPath(folder, QString::fromLatin1(kInstanceLockName));
}

bool CSlideApp::AcquireInstanceLock()
{
    if (m_pLock) return true;
    NameApplicationAfterExecutable();
    auto lock = std::make_unique<CHeldFileLock>(InstanceLockPath(m_options.m_strLockFolder));
    switch (lock->TryLock()) {
    case CHeldFileLock::Result::Locked:
        m_pLock = std::move(lock);
        return true;
    case CHeldFileLock::Result::HeldByOther:
        return false;
    case CHeldFileLock::Result::Failed:
        // A folder where no lock can be made must not keep the user out of the program.
        return true;
    }
    return true;
}

void CSlideApp::StartModel(const QString& programFolder)
{
    g_Project.Initialize(programFolder);
    // What a run that was killed left (its partial files, an unsaved project's empty folders).
    for (const QString& line : ReclaimKilledRuns(g_Project.m_paths.m_strRunRegistry))
        WriteLog(line);
    WriteLog("Software start!");
    // Once, at start-up: the output page shows what is left, but not why.
    const QString profiles = g_Project.m_outputProfiles.LoadProblemsText();
    if (!profiles.isEmpty()) ShowMessage(profiles, kMessageCaption, kMbOk, kMbIconWarning);
}

void CSlideApp::RunMainDialog()
{
    CMainDialog dialog;
    // A session's end or a terminal's Ctrl+C closes the window as its Exit does, without questions.
    CTerminationSignals termination([&dialog](int) { dialog.CloseOnSignal(); });
    if (m_options.m_onCreated) m_options.m_onCreated(dialog);
    dialog.exec();
    // Every way out ends here: a start that was left unused leaves no folder behind.
    g_Project.RemoveEmptyOwnFolders();
}

bool CSlideApp::InitInstance()
{
    if (!AcquireInstanceLock()) return false;
    const QString programFolder = m_options.m_strProgramFolder.isEmpty()
                                      ? ProgramFolder()
                                      : QDir::cleanPath(m_options.m_strProgramFolder);
    SkinInitialise();
    SkinLoadFile(SkinFilePath(programFolder));
    SetResourceFolder(JoinPath(programFolder, QStringLiteral("res")));
    SetUiServices(m_options.m_pUi ? m_options.m_pUi : std::make_shared<CWidgetUiServices>());
    StartModel(programFolder);
    InstallTransitionSettingsDialogs();
    RouteProjectNotifications();
    RunMainDialog();
    return false;
}

int CSlideApp::ExitInstance()
{
    // The main dialog has stopped the workers on every way out; this is the last guard before
    // the application object goes: the preview thread is joined, without running events.
    JoinPreview();
    g_Project.StopMusicPreview();
    SetProjectNotifySink(nullptr);
    SetUiServices(nullptr);
    m_pLock.reset();
    return 0;
}

int RunSlideApp(int argc, char** argv, CStartOptions options)
{
    CDisplayCheck display;
    if (!display.CanStart()) {
        std::fprintf(stderr, "%s\n", qPrintable(display.Problem()));
        return 1;
    }
    CSlideApp slideApp(std::move(options));
    display.BeginStart();
    QApplication application(argc, argv);
    display.EndStart();
    // A second copy ends here, before it opens a window or writes to the log. Taken only once Qt
    // has its display: a copy still waiting for one keeps no later start out.
    if (!slideApp.AcquireInstanceLock()) return 0;
    // Every window is laid out in the dialog font; controls a skin style sheet styles take the
    // application's font instead of their page's, so that font is the dialog font too.
    QApplication::setFont(DialogFont());
    slideApp.InitInstance();
    return slideApp.ExitInstance();
}
