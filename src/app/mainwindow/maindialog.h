#pragma once

#include "messages/messagewindow.h"

#include <QDialog>
#include <QPointer>
#include <span>

class CCapacityBar;
class CGridSwitchButton;
class CHyperlinkStatic;
class CSkinButton;
class CTabBurn;
class CTabEffect;
class CTabPhotos;
class CTabStructure;
class QMenu;

// The main window: the four pages (one shown at a time through the page bar), the project and
// help commands of its menu bar, the capacity bar with the estimated output size, and the hub of the
// private messages that pages and workers post to it. Runs modally for the whole program. UI
// thread only.
class CMainDialog : public CMessageWindow<CMainDialog, QDialog>
{
    Q_OBJECT
public:
    static constexpr int kWidth = 852;
    static constexpr int kHeight = 582;
    enum Page : int
    {
        kPhotosPage = 0,
        kEffectsPage = 1,
        kStructurePage = 2,
        kOutputPage = 3,
    };
    struct CMenuItem
    {
        int m_nId;
        const char* m_pszText;
    };

    explicit CMainDialog(QWidget* parent = nullptr);
    ~CMainDialog() override;
    static std::span<const CMessageEntry<CMainDialog>> MessageTable();
    // The menu bar's two menus by index: 0 "Project", 1 "Help".
    static std::span<const CMenuItem> MenuItems(int popup);
    static const char* PopupTitle(int popup);

    void OnCommand(int id);
    void OnProjectButton();
    void OnHelpButton();
    void OnNewProject();
    void OnOpenProject();
    void OnSaveProject();
    void OnSaveProjectAs();
    void OnExit();
    void OnCancel();
    void OnPageSwitch();
    void OnProjectChanged();
    void WinHelp();
    void OnUpdate();

    // Close box, Esc and close() all come here.
    void reject() override;
    // Enter ends nothing: the main window closes only through its questions.
    void accept() override {}

    CTabPhotos& PhotosPage() const { return *m_pPhotos; }
    CTabEffect& EffectsPage() const { return *m_pEffects; }
    CTabStructure& StructurePage() const { return *m_pStructure; }
    CTabBurn& OutputPage() const { return *m_pBurn; }
    CGridSwitchButton& PageBar() const { return *m_pPageBar; }
    CCapacityBar& CapacityBar() const { return *m_pCapacity; }
    int ShownPage() const;
    // The Project or Help popup while it is on screen.
    QMenu* OpenPopup() const;
    // New, Open and the close are refused or wait: during a run, a folder import or a close.
    bool ProjectCommandsBlocked() const;
    bool IsClosePending() const { return m_pendingClose != PendingClose::None; }
    // A termination signal (a session ending, Ctrl+C): the close without questions. A run stops
    // as its Cancel stops it and the close follows its end; the project is not saved, nobody was
    // asked.
    void CloseOnSignal();

private:
    void CreateControls();
    void CreatePages();
    void CreateButtons();
    void CreateLinks();
    void PopupMenu(int popup, CSkinButton* button);
    bool AskSaveProject(const QString& text);
    bool SaveOrReport();
    enum class PendingClose
    {
        None,
        Exit,
        Cancel,
        Signal,
    };
    bool StopMakingVideo(PendingClose close);
    void ResumePendingClose();
    bool IsMakingVideo() const;
    void StopWorkers();
    void CloseModalDialogs();
    void RefreshShownPageAfterLoad(bool newProject);
    // Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp from anywhere in the window.
    void CreatePageShortcuts();
    void StepPage(int step);

    void OnEnableMainButtons(bool enable);
    void OnMakeVideoBusy(bool ended);
    void OnShowStartupTip();
    void OnSaveProjectMessage();
    void OnLoadProjectMessage();
    void OnProjectChangedMessage();
    void OnThumbnailsReady(int slideshow);
    void OnCoverChanged();
    void OnAspectChanged();
    void OnStopAudioPreview();

    CTabPhotos* m_pPhotos = nullptr;
    CTabEffect* m_pEffects = nullptr;
    CTabStructure* m_pStructure = nullptr;
    CTabBurn* m_pBurn = nullptr;
    CHyperlinkStatic* m_pUpdateLink = nullptr;
    CHyperlinkStatic* m_pDonationLink = nullptr;
    CSkinButton* m_pSave = nullptr;
    CSkinButton* m_pOpen = nullptr;
    CSkinButton* m_pHelp = nullptr;
    CSkinButton* m_pProject = nullptr;
    CGridSwitchButton* m_pPageBar = nullptr;
    CCapacityBar* m_pCapacity = nullptr;
    QPointer<QMenu> m_pPopup;
    bool m_bClosing = false;
    PendingClose m_pendingClose = PendingClose::None;
};
