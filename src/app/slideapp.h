#pragma once

#include <QString>
#include <functional>
#include <memory>

class CMainDialog;
class IUiServices;
class CHeldFileLock;

// What a start may be given instead of the defaults; the program itself passes none.
struct CStartOptions
{
    QString m_strProgramFolder;         // empty: the executable's folder
    QString m_strLockFolder;            // empty: the user's runtime folder
    std::shared_ptr<IUiServices> m_pUi; // empty: the widget message boxes and file dialogs
    // Runs when the main window is made, before its loop starts (tests and benchmarks drive it).
    std::function<void(CMainDialog&)> m_onCreated;
};

// The application object: one copy per user session, the program folder handed to the project
// document, the main dialog run as the main loop. UI thread only.
class CSlideApp
{
public:
    explicit CSlideApp(CStartOptions options = {});
    ~CSlideApp();

    // The start-up sequence and the main dialog's run; false in every case, as the run is over when
    // it returns (a second copy returns at once).
    bool InitInstance();
    int ExitInstance();

    // The single-instance lock: true when this process holds it. A lock left by a copy that is no
    // longer running is taken over.
    bool AcquireInstanceLock();
    static QString InstanceLockPath(const QString& lockFolder);

private:
    void StartModel(const QString& programFolder);
    void RunMainDialog();

    CStartOptions m_options;
    std::unique_ptr<CHeldFileLock> m_pLock;
};

// What main() runs: checks for a display, takes the instance lock, makes the application object
// and runs the program. The exit code: 0, or 1 when no display can be reached.
int RunSlideApp(int argc, char** argv, CStartOptions options = {});
