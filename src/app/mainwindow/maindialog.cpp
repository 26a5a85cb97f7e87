#include "app/mainwindow/maindialog.h"

#include "resourceids.h"

#include "app/apphelp.h"
#include "app/appsettings.h"
#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/settingsdialog.h"
#include "app/dialogs/tipdialog.h"
#include "app/pages/effects/tabeffect.h"
#include "app/pages/output/tabburn.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/tabstructure.h"
#include "app/shared/projecttree.h"
#include "messages/windowroles.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "model/projectfile.h"
#include "platform/uiservices.h"
#include "preview/previewcontrol.h"
#include "skin/skinlibrary.h"
#include "widgets/bitmapresource.h"
#include "widgets/capacitybar.h"
#include "widgets/gridswitchbutton.h"
#include "widgets/hyperlink.h"
#include "widgets/skinbutton.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <utility>

namespace {

const QString kProjectFilter = QStringLiteral("Project Files (*.prg)");

// The wait cursor for the length of a command.
struct CWaitCursor
{
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

constexpr const char* kStopRunQuestion = "Do you want to stop making DVD";

constexpr CMainDialog::CMenuItem ProjectMenu[] = {
    {ID_PROJECT_NEW, "New "},        {ID_PROJECT_OPEN, "Open "},        {ID_PROJECT_SAVE, "Save"},
    {ID_PROJECT_SAVE_AS, "Save As"}, {ID_PROJECT_SETTINGS, "Settings"}, {ID_PROJECT_EXIT, "Exit"},
};
constexpr CMainDialog::CMenuItem HelpMenu[] = {
    {ID_HELP_MANUAL, "Help Manual"},
    {ID_HELP_TIP, "Tip Everyday"},
    {ID_HELP_UPDATE, "Update"},
    {ID_HELP_ABOUT, "About"},
};

QString ProjectFileWithExtension(const QString& chosen)
{
    // Only an extension of exactly "prg" is kept; "PRG" gets ".prg" after it.
    return QFileInfo(chosen).suffix() == QLatin1String("prg") ? chosen : chosen + QStringLiteral(".prg");
}

// The program's icon (IDI_MAIN_ICON), drawn at several sizes into one picture set.
QIcon MainIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 128})
        icon.addFile(ResourceFolder() + QStringLiteral("/icons/%1-%2.png").arg(IDI_MAIN_ICON).arg(size));
    return icon;
}

} // namespace

CMainDialog::CMainDialog(QWidget* parent) : CMessageWindow(parent)
{
    setWindowTitle(QStringLiteral("Tavin Morvane"));
    setObjectName(QStringLiteral("maindialog"));
    setWindowIcon(MainIcon());
    ReadRegistrySettings();
    setFixedSize(kWidth, kHeight);
    CreateControls();
    RegisterWindow(kMainDialogWindow, this);
    PostShowStartupTip(this);
    if (g_Project.m_preferences.m_nRunTimes < 3) PostShowAddSlideshowTip(m_pPhotos);
}

CMainDialog::~CMainDialog()
{
    StopWorkers();
}

std::span<const CMessageEntry<CMainDialog>> CMainDialog::MessageTable()
{
    static constexpr CMessageEntry<CMainDialog> table[] = {
        MessageRow<UM_ENABLE_MAIN_BUTTONS, &CMainDialog::OnEnableMainButtons>(),
        MessageRow<UM_MAKE_VIDEO_BUSY, &CMainDialog::OnMakeVideoBusy>(),
        MessageRow<UM_SHOW_STARTUP_TIP, &CMainDialog::OnShowStartupTip>(),
        MessageRow<UM_SAVE_PROJECT, &CMainDialog::OnSaveProjectMessage>(),
        MessageRow<UM_LOAD_PROJECT, &CMainDialog::OnLoadProjectMessage>(),
        MessageRow<UM_PROJECT_CHANGED, &CMainDialog::OnProjectChangedMessage>(),
        MessageRow<UM_THUMBNAILS_READY, &CMainDialog::OnThumbnailsReady>(),
        MessageRow<UM_COVER_CHANGED, &CMainDialog::OnCoverChanged>(),
        MessageRow<UM_ASPECT_CHANGED, &CMainDialog::OnAspectChanged>(),
        MessageRow<UM_STOP_AUDIO_PREVIEW, &CMainDialog::OnStopAudioPreview>(),
    };
    return table;
}

std::span<const CMainDialog::CMenuItem> CMainDialog::MenuItems(int popup)
{
    if (popup == 0) return ProjectMenu;
    return HelpMenu;
}

const char* CMainDialog::PopupTitle(int popup)
{
    return popup == 0 ? "Project" : "Help";
}

void CMainDialog::CreateControls()
{
    m_pPageBar = new CGridSwitchButton(this);
    m_pPageBar->setObjectName(ControlObjectName(IDC_PAGE_BAR));
    m_pPageBar->SetCellBitmaps(IDB_PAGE_BAR_CELL0, kMagentaKey, IDB_PAGE_BAR_CELL0, kMagentaKey,
                               IDB_PAGE_BAR_CELL0, kMagentaKey, 4);
    m_pPageBar->setGeometry(0, 38, 524, 27);
    m_pPageBar->SetCursorResource(IDC_HAND_CURSOR);
    CreatePages();
    m_pCapacity = new CCapacityBar(this);
    m_pCapacity->setObjectName(ControlObjectName(IDC_CAPACITY_BAR));
    m_pCapacity->SetRange32(0, 4500);
    m_pCapacity->SetPos(0);
    m_pCapacity->SetFillColor(0xFF00FF00);
    m_pCapacity->SetRemainderColor(0xFF008000);
    m_pCapacity->SetTransparent(false);
    m_pCapacity->setGeometry(60, 510, 650, 32);
    CreateButtons();
    CreateLinks();
    // Tab reads the window from the top: the two menu buttons, the page bar, the shown page's
    // controls, then Open and Save below the page. The chain is a ring in creation order (page bar,
    // pages, buttons): the menu buttons move to follow Save, which puts them before the page bar.
    setTabOrder(m_pSave, m_pProject);
    setTabOrder(m_pProject, m_pHelp);
    SkinSetDefaultDialogSkin(QStringLiteral("Dialog"));
    SkinSetWindowSkin(this, QStringLiteral("maindialog"));
    SkinExcludeWindow(m_pCapacity);
    SkinExcludeWindow(m_pUpdateLink);
    SkinExcludeWindow(m_pDonationLink);
}

void CMainDialog::CreatePages()
{
    m_pPhotos = new CTabPhotos(this, g_Project);
    m_pEffects = new CTabEffect(this, g_Project);
    m_pStructure = new CTabStructure(this, g_Project);
    m_pEffects->SetPhotosTree(&m_pPhotos->ProjectTree());
    m_pBurn = new CTabBurn(this, g_Project);
    for (QWidget* page : {static_cast<QWidget*>(m_pPhotos), static_cast<QWidget*>(m_pEffects),
                          static_cast<QWidget*>(m_pStructure), static_cast<QWidget*>(m_pBurn)})
        m_pPageBar->AddPanel(page);
    m_pPageBar->PlacePanels(QRect(0, 64, 850, 428));
    m_pPageBar->SelectCell(kPhotosPage);
    connect(m_pPageBar, &CGridSwitchButton::CellChosen, this, &CMainDialog::OnPageSwitch);
    CreatePageShortcuts();
}

void CMainDialog::CreatePageShortcuts()
{
    const struct
    {
        QKeyCombination keys;
        int step;
    } rows[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        // Shift+Tab arrives as Backtab from the keyboard.
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& row : rows) {
        auto* shortcut = new QShortcut(QKeySequence(row.keys), this);
        const int step = row.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] { StepPage(step); });
    }
}

void CMainDialog::StepPage(int step)
{
    // Disabled while a video is made, as for the mouse.
    if (!m_pPageBar->isEnabled() || !m_pPageBar->StepCell(step, true)) return;
    QWidget* page = m_pPageBar->Panel(ShownPage());
    QWidget* focus = QApplication::focusWidget();
    if (!page || focus == m_pPageBar || (focus && page->isAncestorOf(focus))) return;
    // The hidden page's control had the focus: it moves to the first control of the page shown.
    for (QWidget* next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isEnabled() && next->isVisible() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void CMainDialog::CreateButtons()
{
    struct
    {
        CSkinButton** button;
        int id;
        const char* tip;
        QRect rect;
        int bitmap; // 0: a text button
        const char* text;
    } const rows[] = {
        {&m_pProject, IDC_MAIN_PROJECT, "Project", QRect(10, 2, 54, 20), 0, "Project"},
        {&m_pHelp, IDC_MAIN_HELP, "Help", QRect(65, 2, 54, 20), 0, "Help"},
        {&m_pOpen, IDC_MAIN_OPEN, "Open Project", QRect(720, 510, 32, 32), IDB_MAIN_OPEN, ""},
        {&m_pSave, IDC_MAIN_SAVE, "Save Project", QRect(775, 510, 32, 32), IDB_MAIN_SAVE, ""},
    };
    for (const auto& row : rows) {
        auto* button = new CSkinButton(this);
        button->setObjectName(ControlObjectName(row.id));
        button->setText(QString::fromLatin1(row.text));
        if (row.bitmap)
            button->LoadStateBitmaps(row.bitmap, kMagentaKey, row.bitmap, kMagentaKey, row.bitmap,
                                     kMagentaKey);
        button->SetTipText(QString::fromLatin1(row.tip));
        button->SetCursorResource(IDC_HAND_CURSOR);
        button->setGeometry(row.rect);
        button->setAutoDefault(false);
        *row.button = button;
    }
    connect(m_pProject, &QAbstractButton::clicked, this, &CMainDialog::OnProjectButton);
    connect(m_pHelp, &QAbstractButton::clicked, this, &CMainDialog::OnHelpButton);
    connect(m_pOpen, &QAbstractButton::clicked, this, &CMainDialog::OnOpenProject);
    connect(m_pSave, &QAbstractButton::clicked, this, &CMainDialog::OnSaveProject);
    // The program's help command (F1) ends in the window's help.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CMainDialog::WinHelp);
}

void CMainDialog::CreateLinks()
{
    // The title row's links; a link without an address (the program has none of its own) stays
    // hidden.
    m_pUpdateLink =
        new CHyperlinkStatic(this, QStringLiteral("Look for a newer Tavin Morvane"), g_UpdateLink);
    m_pUpdateLink->setObjectName(ControlObjectName(IDC_MAIN_UPDATE_LINK));
    m_pDonationLink = new CHyperlinkStatic(this, QStringLiteral("Support Tavin Morvane"), g_DonationLink);
    m_pDonationLink->setObjectName(ControlObjectName(IDC_MAIN_DONATION_LINK));
    for (CHyperlinkStatic* link : {m_pUpdateLink, m_pDonationLink}) {
        link->SetUnderlineMode(1);
        link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_pUpdateLink->setGeometry(540, 4, 300, 16);
    m_pDonationLink->setGeometry(540, 44, 300, 16);
    m_pUpdateLink->setVisible(!g_UpdateLink.isEmpty());
    m_pDonationLink->setVisible(!g_DonationLink.isEmpty());
}

QMenu* CMainDialog::OpenPopup() const
{
    return m_pPopup.data();
}

int CMainDialog::ShownPage() const
{
    return m_pPageBar->CurrentCell();
}

void CMainDialog::OnCommand(int id)
{
    // While videos are made only the output page and closing stay usable.
    if (IsMakingVideo() && id != ID_PROJECT_EXIT) return;
    switch (id) {
    case ID_PROJECT_NEW:
        return OnNewProject();
    case ID_PROJECT_OPEN:
        return OnOpenProject();
    case ID_PROJECT_SAVE:
        return OnSaveProject();
    case ID_PROJECT_SAVE_AS:
        return OnSaveProjectAs();
    case ID_PROJECT_SETTINGS: {
        CSettingsDialog dialog(g_Project, this);
        dialog.exec();
        // The dialog may have moved the working folder and with it the output folder.
        if (ShownPage() == kOutputPage) m_pBurn->OnPageShown();
        return;
    }
    case ID_PROJECT_EXIT:
        return OnExit();
    case ID_HELP_MANUAL:
        return WinHelp();
    case ID_HELP_TIP: {
        CTipOfTodayDialog dialog(this, g_Project.m_paths.m_strAppFolder);
        dialog.exec();
        return;
    }
    case ID_HELP_UPDATE:
        return OnUpdate();
    case ID_HELP_ABOUT: {
        CAboutDialog dialog(this);
        dialog.exec();
        return;
    }
    default:
        return;
    }
}

void CMainDialog::PopupMenu(int popup, CSkinButton* button)
{
    auto* menu = new QMenu(this);
    menu->setTitle(QString::fromLatin1(PopupTitle(popup)));
    for (const CMenuItem& item : MenuItems(popup)) {
        QAction* action = menu->addAction(QString::fromLatin1(item.m_pszText));
        action->setData(item.m_nId);
        // The command runs once the menu is gone, so a dialog it opens never runs inside the menu.
        connect(action, &QAction::triggered, this,
                [this, id = item.m_nId] { QTimer::singleShot(0, this, [this, id] { OnCommand(id); }); });
    }
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_pPopup = menu;
    // Centred under the button's bottom right corner.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    menu->popup(QPoint(corner.x() - menu->sizeHint().width() / 2, corner.y()));
}

void CMainDialog::OnProjectButton()
{
    PopupMenu(0, m_pProject);
}

void CMainDialog::OnHelpButton()
{
    PopupMenu(1, m_pHelp);
}

bool CMainDialog::SaveOrReport()
{
    CWaitCursor wait;
    if (g_Project.SaveProject() || !g_Project.m_bModified) return true;
    // The user chose not to drop what the file held: nothing failed, nothing to tell.
    if (g_Project.SaveDeclined()) return false;
    ShowMessage(g_Project.SaveFailureText(), QString::fromLatin1(kMessageCaption), kMbOk, kMbIconError);
    return false;
}

bool CMainDialog::AskSaveProject(const QString& text)
{
    if (!g_Project.m_bModified) return true;
    switch (ShowMessage(text, QString::fromLatin1(kQueryCaption), kMbYesNoCancel, kMbIconQuestion)) {
    case kIdYes:
        // A project that could not be saved is never thrown away.
        return SaveOrReport();
    case kIdNo:
        return true;
    default:
        return false;
    }
}

bool CMainDialog::ProjectCommandsBlocked() const
{
    // An import holds slideshows it is still filling; a run reads the project; a close is under way.
    return IsMakingVideo() || m_pPhotos->IsImporting() || m_pendingClose != PendingClose::None || m_bClosing;
}

void CMainDialog::OnNewProject()
{
    if (ProjectCommandsBlocked()) return;
    if (!AskSaveProject(QStringLiteral("Do you want save this project?"))) return;
    StopWorkers();
    g_Project.DeleteUnsavedProjectFolders();
    m_pPhotos->ClearPictureList();
    g_Project.RemoveAllSlideshows();
    g_Project.CreateProjectFolders();
    g_Project.m_paths.RenewProjectFileName();
    m_pPhotos->ProjectTree().RebuildProjectTree();
    // The duration and the capacity bar are the empty project's, not the last one's.
    g_Project.EstimateOutputSize();
    OnProjectChanged();
    RefreshShownPageAfterLoad(true);
}

void CMainDialog::OnOpenProject()
{
    if (ProjectCommandsBlocked()) return;
    IUiServices* ui = UiServices();
    const QStringList chosen =
        ui ? ui->GetOpenFileNames(QString(), g_Project.m_paths.m_strAppFolder, kProjectFilter, false)
           : QStringList();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    // The file dialog ran events: an import or a run may have started meanwhile.
    if (ProjectCommandsBlocked()) return;
    if (!AskSaveProject(QStringLiteral("Do you want save this project?"))) return;
    // Read after the save question (the chosen file may be the one just saved), and before
    // anything of the current project goes: a file that is no readable project changes nothing.
    CProjectFileContent file;
    {
        CWaitCursor wait;
        if (!g_Project.ReadProjectFile(chosen.first(), file)) return;
    }
    StopWorkers();
    g_Project.DeleteUnsavedProjectFolders();
    {
        CWaitCursor wait;
        m_pPhotos->ClearPictureList();
        g_Project.RemoveAllSlideshows();
        g_Project.m_paths.m_strProjectFile = chosen.first();
        g_Project.m_paths.m_strNewProjectFile.clear();
        g_Project.LoadProject(file);
        g_Project.EstimateOutputSize();
        OnProjectChanged();
    }
    RefreshShownPageAfterLoad(false);
    m_pPhotos->RefreshPictures();
}

void CMainDialog::RefreshShownPageAfterLoad(bool newProject)
{
    switch (ShownPage()) {
    case kEffectsPage:
        return m_pEffects->RefreshAfterLoad(newProject);
    case kStructurePage:
        return m_pStructure->RefreshAfterLoad(newProject);
    case kOutputPage:
        return m_pBurn->OnPageShown();
    default:
        return;
    }
}

void CMainDialog::OnSaveProject()
{
    if (!g_Project.m_bModified) return; // an unchanged project writes nothing
    SaveOrReport();
}

void CMainDialog::OnSaveProjectAs()
{
    IUiServices* ui = UiServices();
    const QString chosen =
        ui ? ui->GetSaveFileName(QString(), g_Project.m_paths.m_strAppFolder, kProjectFilter) : QString();
    if (chosen.isEmpty()) return;
    // The dialog asks nothing about a file that exists: the question names the file written.
    const QString target = ProjectFileWithExtension(chosen);
    if (!AskReplaceFile(target)) return;
    // A save that fails changes nothing: the project keeps its file, and with it its folders.
    // The name is the user's choice: a file there is replaced as they answered.
    const QString oldFile = std::exchange(g_Project.m_paths.m_strProjectFile, target);
    const QString oldNewFile = std::exchange(g_Project.m_paths.m_strNewProjectFile, QString());
    const int oldModified = std::exchange(g_Project.m_bModified, 1);
    if (SaveOrReport()) return;
    g_Project.m_paths.m_strProjectFile = oldFile;
    g_Project.m_paths.m_strNewProjectFile = oldNewFile;
    g_Project.m_bModified = oldModified;
}

bool CMainDialog::IsMakingVideo() const
{
    return m_pBurn->IsMakingVideo();
}

// True when no run is going on; else asks, and when the user wants the run stopped, asks the run to
// stop and leaves the close pending: it goes on when the run is over (ResumePendingClose).
bool CMainDialog::StopMakingVideo(PendingClose close)
{
    if (!IsMakingVideo()) return true;
    if (ShowMessage(QString::fromLatin1(kStopRunQuestion), QString::fromLatin1(kQueryCaption), kMbYesNo,
                    kMbIconQuestion) != kIdYes)
        return false;
    // The question ran events: the run may have ended meanwhile.
    if (!IsMakingVideo()) return true;
    m_pendingClose = close;
    m_pBurn->CancelMakeVideo();
    return false;
}

void CMainDialog::ResumePendingClose()
{
    const PendingClose close = std::exchange(m_pendingClose, PendingClose::None);
    if (close == PendingClose::Exit)
        OnExit();
    else if (close == PendingClose::Cancel)
        OnCancel();
    else if (close == PendingClose::Signal)
        CloseOnSignal();
}

void CMainDialog::StopWorkers()
{
    g_Project.StopMusicPreview();
    StopPreview();
}

// A dialog still open over the window (a close that did not come through the window's own
// controls) is ended first, so that no modal loop outlives the main window.
void CMainDialog::CloseModalDialogs()
{
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void CMainDialog::OnExit()
{
    if (m_bClosing || m_pendingClose != PendingClose::None || !StopMakingVideo(PendingClose::Exit)) return;
    // Folders still importing end first: the questions below must see the project as it stays.
    m_pPhotos->EndImport();
    g_Project.SavePreferences();
    if (!AskSaveProject(QStringLiteral("Do you want to save this project?"))) return;
    StopWorkers();
    WriteLog("Quit software!");
    m_bClosing = true;
    CloseModalDialogs();
    done(IDOK);
}

void CMainDialog::OnCancel()
{
    if (m_bClosing || m_pendingClose != PendingClose::None || !StopMakingVideo(PendingClose::Cancel)) return;
    m_pPhotos->EndImport();
    g_Project.SavePreferences();
    if (g_Project.m_bModified) {
        if (!AskSaveProject(QStringLiteral("Do you want to save this project?"))) return;
    } else if (ShowMessage(QStringLiteral("Do you want to quit?"), QString::fromLatin1(kQueryCaption),
                           kMbYesNo, kMbIconQuestion) != kIdYes) {
        return;
    }
    WriteLog("Quite software!");
    StopWorkers();
    g_Project.DeleteUnsavedProjectFolders();
    m_bClosing = true;
    CloseModalDialogs();
    done(IDCANCEL);
}

void CMainDialog::CloseOnSignal()
{
    if (m_bClosing) return;
    // A question on screen answers No or Cancel, and its caller returns on that; the close goes
    // on once that dialog's loop has ended.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        CloseModalDialogs();
        QMetaObject::invokeMethod(this, &CMainDialog::CloseOnSignal, Qt::QueuedConnection);
        return;
    }
    if (IsMakingVideo()) {
        m_pendingClose = PendingClose::Signal;
        m_pBurn->CancelMakeVideo();
        return;
    }
    m_pendingClose = PendingClose::None;
    m_pPhotos->EndImport();
    g_Project.SavePreferences();
    StopWorkers();
    WriteLog("Quit software!");
    m_bClosing = true;
    done(IDOK);
}

void CMainDialog::reject()
{
    OnCancel();
}

void CMainDialog::OnPageSwitch()
{
    CWaitCursor wait;
    StopWorkers();
    const int page = ShownPage();
    if (page != kEffectsPage) m_pEffects->OnPageHidden();
    switch (page) {
    case kPhotosPage:
        return m_pPhotos->OnPageShown();
    case kEffectsPage:
        return m_pEffects->OnPageShown();
    case kStructurePage:
        return m_pStructure->OnPageShown();
    case kOutputPage:
        return m_pBurn->OnPageShown();
    default:
        return;
    }
}

void CMainDialog::OnProjectChanged()
{
    m_pPhotos->UpdateTotalDuration();
    // The trees keep each slideshow's duration: a recount (a rate, the settings) changes them.
    m_pPhotos->ProjectTree().UpdateAllSlideshowNodes();
    m_pStructure->ProjectTree().UpdateAllSlideshowNodes();
    m_pCapacity->SetPos(static_cast<int>(g_Project.GetEstimatedSizeMB()));
    if (ShownPage() == kEffectsPage) m_pEffects->OnProjectChanged();
}

void CMainDialog::WinHelp()
{
    const QString page =
        HelpTopicPath(g_Project.m_paths.m_strAppFolder, QString::fromLatin1(kGettingStartedTopic));
    if (!OpenHelpPage(page))
        ShowMessage(QStringLiteral("Cannot open the help page '%1'.").arg(page),
                    QString::fromLatin1(kMessageCaption), kMbOk, kMbIconError);
}

void CMainDialog::OnUpdate()
{
    if (!g_UpdateLink.isEmpty()) {
        CHyperlinkStatic::OpenUrl(g_UpdateLink, CHyperlinkStatic::kShowNormal);
        return;
    }
    OpenHelpPage(HelpTopicPath(g_Project.m_paths.m_strAppFolder, QString::fromLatin1(kUpdateTopic)));
}

void CMainDialog::OnEnableMainButtons(bool enable)
{
    for (CSkinButton* button : {m_pProject, m_pHelp, m_pOpen, m_pSave})
        button->setEnabled(enable);
}

void CMainDialog::OnMakeVideoBusy(bool ended)
{
    for (QWidget* control :
         {static_cast<QWidget*>(m_pProject), static_cast<QWidget*>(m_pHelp),
          static_cast<QWidget*>(m_pPageBar), static_cast<QWidget*>(m_pOpen), static_cast<QWidget*>(m_pSave)})
        control->setEnabled(ended);
    if (!ended) return;
    // A run that ends by itself answers an open stop question No, before its result is shown.
    EndMessageBox(QString::fromLatin1(kStopRunQuestion), kIdNo);
    // A close asked during the run goes on once the run is over, after the page's own handler.
    if (m_pendingClose != PendingClose::None && !m_pBurn->IsMakingVideo() && !m_pBurn->IsCancelling())
        QMetaObject::invokeMethod(this, &CMainDialog::ResumePendingClose, Qt::QueuedConnection);
}

void CMainDialog::OnShowStartupTip()
{
    CTipOfTodayDialog tip(this, g_Project.m_paths.m_strAppFolder);
    if (g_ShowTipsAtStartup) tip.exec();
}

void CMainDialog::OnSaveProjectMessage()
{
    OnCommand(ID_PROJECT_SAVE);
}

void CMainDialog::OnLoadProjectMessage()
{
    OnCommand(ID_PROJECT_OPEN);
}

void CMainDialog::OnProjectChangedMessage()
{
    OnProjectChanged();
}

void CMainDialog::OnThumbnailsReady(int slideshow)
{
    m_pEffects->OnThumbnailsReady(slideshow);
}

void CMainDialog::OnCoverChanged()
{
    switch (ShownPage()) {
    case kPhotosPage:
        m_pPhotos->RebuildTree();
        break;
    case kEffectsPage:
        m_pEffects->OnCoverChanged();
        break;
    case kStructurePage:
        m_pStructure->OnCoverChanged();
        break;
    default:
        break;
    }
}

void CMainDialog::OnAspectChanged()
{
    m_pEffects->RelayoutForAspect();
    m_pStructure->RelayoutForAspect();
}

void CMainDialog::OnStopAudioPreview()
{
    g_Project.StopMusicPreview();
}
