/*
 * Builds the output page, keeps it in step with the open project and takes the button press that
 * starts or cancels a run. The settings list and the document's current profile feed one another:
 * FillAdvancedSettings puts the profile's values into the cells, ApplyAdvancedSettings hands the
 * cell texts back, and both look the parameter of a row up in SettingRows. A change of profile or
 * setting goes on into the project's frame rate. The output folder belongs to the document, and
 * m_strOutputFolder is the page's copy, refreshed before a run. A run starts after the disk check
 * and the questions to the user have passed.
 */
#include "app/pages/output/tabburn.h"

#include "app/pages/output/makevideojob.h"
#include "app/pages/output/outputdrive.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "widgets/dialogunits.h"
#include "widgets/filepicker.h"
#include "widgets/reportlist.h"
#include "widgets/skinbutton.h"
#include "widgets/textfit.h"
#include "widgets/timeleft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>

namespace {

// The settings list's rows: item text and the profile parameter of its value cell (-1: a heading).
struct CSettingRow
{
    const char* m_pszItem;
    int m_nParameter;
};
// The index here is the row in the list. Rows 0 and 5 are headings, so row 6 is the audio codec
// although it is not the sixth parameter. Rows may be reordered freely, as filling and applying
// both go through this table.
constexpr CSettingRow SettingRows[CTabBurn::kSettingRows] = {
    {"  Video", -1},
    {"  Video Codec", kProfileVideoCodec},
    {"  Video Size", kProfileVideoSize},
    {"  Video Bitrate", kProfileVideoBitRate},
    {"  Video Frame Rate", kProfileVideoFrameRate},
    {"Audio", -1},
    {"  Audio Codec", kProfileAudioCodec},
    {"  Audio Bitrate", kProfileAudioBitRate},
    {"  Sample Rate", kProfileSampleRate},
    {"  Audio Channel", kProfileChannel},
};
// Ten rows less two headings leave eight parameters. A parameter added without a row stops the
// build here; otherwise it would not be shown and its text would be handed to the profile empty.
static_assert(CTabBurn::kSettingRows == kProfileParameterCount + 2); // a heading over each group

// The page owns the new widget through Qt's parent link, so the members holding the result are
// plain pointers that nobody deletes.
template <class T> T* Control(QWidget* page, int id)
{
    auto* control = new T(page);
    control->setObjectName(ControlObjectName(id));
    return control;
}

QLabel* Label(QWidget* page, int id, const QString& text)
{
    QLabel* label = Control<QLabel>(page, id);
    label->setText(text);
    return label;
}

// Null when no profile is current; the callers test for that before using it.
COutputProfile* CurrentProfile(CProjectDocument& document)
{
    return document.m_outputProfiles.GetCurrentProfile();
}

} // namespace

// The order of the calls matters: LayoutControls needs the widgets to exist, and the column widths
// are taken from the settings list after it has got its geometry.
CTabBurn::CTabBurn(QWidget* parent, CProjectDocument& document) : QWidget(parent), m_document(document)
{
    setFont(DialogFont());
    resize(848, 428);
    SkinExcludeWindow(this);
    SkinSetWindowSkin(this, QStringLiteral("childdialog3"));
    CreateControls();
    LayoutControls();
    ShowOutputFolder();
    m_pStatus->setText(QStringLiteral("Main progress:"));
    m_pTimeLeft->LoadDigitBitmaps(IDB_TIME_BACKGROUND, IDB_TIME_BIG_DIGITS, IDB_TIME_SMALL_DIGITS, 0);
    SetupAdvancedSettingsColumns();
    FillProfiles();
    m_progressTimer.setInterval(kProgressShowMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &CTabBurn::ShowProgress);
    // The signal is emitted on the worker thread. The queued connection moves the handler to the
    // page's own thread, where it may touch widgets and join the worker.
    connect(&m_workerEvents, &CMakeVideoWorkerEvents::Ended, this, &CTabBurn::HandleWorkerResult,
            Qt::QueuedConnection);
}

CTabBurn::~CTabBurn()
{
    // The worker's queued report dies with the page; the worker itself is stopped and joined.
    if (m_job) m_job->RequestStop();
    // The join has to end before the members go: the worker runs m_job and stores into
    // m_workerResult. Destroying a std::thread that is still joinable would terminate the program.
    if (m_worker.joinable()) m_worker.join();
    m_pTimeLeft->Stop();
}

void CTabBurn::CreateControls()
{
    m_pProgress = Control<QProgressBar>(this, IDC_BURN_PROGRESS);
    m_pProgress->setRange(0, kProgressMax);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    m_pFreeSpace = Control<QLabel>(this, IDC_BURN_FREE_SPACE);
    m_pOutputFolder = Control<QLineEdit>(this, IDC_BURN_OUTPUT_FOLDER);
    m_pOutputFolder->setReadOnly(true);
    m_pShutdown = Control<QCheckBox>(this, IDC_BURN_SHUTDOWN);
    m_pShutdown->setText(QStringLiteral("Shut down computer when mission accomplished"));
    m_pCreate = Control<CSkinButton>(this, IDC_BURN_CREATE);
    // This text is also the button's state: OnCreateVideoFiles compares it with kCancelText to
    // tell a start from a cancel.
    m_pCreate->setText(QString::fromLatin1(kCreateText));
    m_pCreate->SetFlat(false); // without bitmaps of its own the raised face shows it is a button
    connect(m_pCreate, &QPushButton::clicked, this, &CTabBurn::OnCreateVideoFiles);
    m_pFolderLabel = Label(this, IDC_BURN_FOLDER_LABEL, QStringLiteral("Working Folder:"));
    m_pBrowse = Control<CSkinButton>(this, IDC_BURN_BROWSE);
    m_pBrowse->setText(QStringLiteral("Browse..."));
    connect(m_pBrowse, &QPushButton::clicked, this, &CTabBurn::OnBrowse);
    m_pTimeLeft = new CTimeLeftDisplay(this);
    m_pTimeLeft->setObjectName(ControlObjectName(IDC_TIME_LEFT));
    m_pStatus = Label(this, IDC_BURN_STATUS, QStringLiteral("Totle Complete:"));
    m_pFreeSpaceBar = Control<QProgressBar>(this, IDC_BURN_FREE_SPACE_BAR);
    // A starting range that does not last: ShowOutputFolder, called later in the constructor, sets
    // the range for the actual drive.
    m_pFreeSpaceBar->setRange(0, 4500);
    m_pFreeSpaceBar->setTextVisible(false);
    CreateSettingsControls();
}

void CTabBurn::CreateSettingsControls()
{
    m_pSettings = Control<CReportList>(this, IDC_BURN_SETTINGS);
    connect(m_pSettings, &CReportList::CellChanged, this, &CTabBurn::OnAdvancedSettingChanged);
    m_pProfile = Control<CWordEndComboBox>(this, IDC_BURN_PROFILE);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling
    // the combo does not come back as a profile change.
    connect(m_pProfile, &QComboBox::activated, this, &CTabBurn::OnProfileChanged);
    m_pProfileLabel = Label(this, IDC_BURN_PROFILE_LABEL, QStringLiteral("Profile:"));
    m_pSettingsLabel = Label(this, IDC_BURN_SETTINGS_LABEL, QStringLiteral("Advanced Settings:"));
}

void CTabBurn::LayoutControls()
{
    m_pFolderLabel->setGeometry(30, 20, 95, 25);
    m_pOutputFolder->setGeometry(130, 18, 550, 25);
    m_pBrowse->setGeometry(695, 15, 120, 32);
    m_pFreeSpace->setGeometry(30, 70, 100, 24);
    m_pFreeSpaceBar->setGeometry(130, 65, 700, 24);
    m_pProfileLabel->setGeometry(100, 110, 100, 24);
    // The template's 110 is the drop-down's height; the closed combo is one line.
    m_pProfile->setGeometry(270, 110, 300, 24);
    m_pSettingsLabel->setGeometry(100, 140, 120, 24);
    m_pSettings->setGeometry(270, 140, 400, 150);
    m_pStatus->setGeometry(100, 300, 160, 24);
    m_pProgress->setGeometry(270, 300, 500, 24);
    m_pCreate->setGeometry(360, 340, 100, 24);
    // A font of its own: under the main window's style sheet it would take the application's.
    // Condensed where the text is wider than the face inside the frame, with a little room.
    m_pCreate->setFont(DialogFont());
    // The button is 100 wide, which leaves 92 for the text.
    FitText(m_pCreate, m_pCreate->text(), m_pCreate->width() - 8);
    // Wide enough for its text in any font the page may get (Tahoma's is narrower).
    m_pShutdown->setGeometry(320, 395, 400, 24);
    m_pTimeLeft->setGeometry(67, 340, 152, 41);
    m_pBrowse->LoadStateBitmaps(IDB_BURN_BROWSE, 0xFF00FF, IDB_BURN_BROWSE, 0xFF00FF, IDB_BURN_BROWSE,
                                0xFF00FF);
    m_pBrowse->SetTipText(QStringLiteral("Brows Disk"));
    m_pBrowse->SetCursorResource(IDC_HAND_CURSOR);
}

void CTabBurn::SetupAdvancedSettingsColumns()
{
    m_pSettings->SetGridLines(true);
    const int usable = m_pSettings->UsableWidth();
    // Multiplied before dividing, so the integer division drops less than one pixel. With a usable
    // width of 384 the item column gets 384 * 27 / 64 = 162 and the value column 384 - 162 - 2 =
    // 220.
    const int item = usable * 27 / 64;
    m_pSettings->InsertColumn(0, QStringLiteral("Item"), item);
    m_pSettings->InsertColumn(1, QStringLiteral("Value"), usable - item - 2);
    for (int column = 0; column < 2; ++column)
        m_pSettings->SetHeaderImage(column, 0);
}

// Appends to the combo without clearing it, so it is meant for one call, from the constructor.
void CTabBurn::FillProfiles()
{
    const COutputProfileGroup* group = m_document.m_outputProfiles.GetCurrentGroup();
    if (!group || group->GetProfileCount() == 0) {
        m_pProfile->setPlaceholderText(QString::fromLatin1(kNoProfileText));
        // With no current item the combo shows its placeholder, which here tells the user why
        // there is nothing to choose.
        m_pProfile->setCurrentIndex(-1);
        return;
    }
    // Items are added in the group's order, so a combo index is also the profile's index in the
    // group. OnProfileChanged relies on that.
    for (int i = 0; i < group->GetProfileCount(); ++i)
        m_pProfile->addItem(group->GetProfile(i)->GetDescLong());
    m_pProfile->setCurrentIndex(0);
    WidenDropDown(m_pProfile);
}

void CTabBurn::OnPageShown()
{
    // Comes before the disk check, which measures the drive of m_strOutputFolder.
    ShowOutputFolder();
    CheckOutputDiskSpace();
    FillAdvancedSettings();
}

void CTabBurn::ShowOutputFolder()
{
    m_strOutputFolder = m_document.m_defaultSetting.m_strOutputFolder;
    m_pOutputFolder->setText(m_strOutputFolder);
    // The folder may have moved with the working folder since the page was last shown.
    UpdateFreeSpace(m_strOutputFolder);
}

void CTabBurn::UpdateFreeSpace(const QString& folder)
{
    const CDriveSpace drive = DriveSpaceOf(folder);
    const CFreeSpaceBar bar = FreeSpaceBarOf(drive);
    // The range goes first: QProgressBar ignores a value outside the range it has at that moment.
    m_pFreeSpaceBar->setRange(0, bar.m_nRange);
    m_pFreeSpaceBar->setValue(bar.m_nPosition);
    m_pFreeSpace->setText(QString("%1 %2M free!").arg(drive.m_strRoot).arg(drive.FreeMB()));
}

// Weighs the project's estimated size against both the output drive and the drive of the temporary
// folder. An empty refusal means there is room; otherwise the user has been told the reason by the
// time false is returned.
bool CTabBurn::CheckOutputDiskSpace()
{
    const QString refusal = DiskSpaceRefusal(m_document.GetEstimatedSizeMB(), DriveSpaceOf(m_strOutputFolder),
                                             DriveSpaceOf(m_document.m_defaultSetting.m_strTempFolder));
    // During a run the button is its Cancel, which the disk never disables (nor a cancel's wait enables).
    const bool idle = !m_bBusy;
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, kMessageCaption, kMbOk);
        // A disabled button cannot repeat the check itself. It comes back with the next check that
        // passes, after the page is shown again, another folder is chosen or a setting is changed.
        if (idle) m_pCreate->setEnabled(false);
        return false;
    }
    if (idle) m_pCreate->setEnabled(true);
    return true;
}

// Rebuilds the list from nothing. Without a profile it stays empty, which ApplyAdvancedSettings
// recognises by the row count.
void CTabBurn::FillAdvancedSettings()
{
    m_pSettings->DeleteAllRows();
    for (QStringList& values : m_settingValues)
        values.clear();
    const COutputProfile* profile = CurrentProfile(m_document);
    if (!profile) return;
    for (int row = 0; row < kSettingRows; ++row) {
        m_pSettings->InsertRow(row, QString::fromLatin1(SettingRows[row].m_pszItem));
        const int parameter = SettingRows[row].m_nParameter;
        // A heading has no value cell to fill, and its -1 must not reach GetParameter or the index
        // into m_settingValues.
        if (parameter < 0) {
            m_pSettings->SetRowBold(row, true);
            continue;
        }
        const CProfileParameter& param = profile->GetParameter(parameter);
        QStringList& values = m_settingValues[size_t(parameter)];
        for (const ProfileValue& value : param.GetValues())
            values.append(value.m_strText);
        m_pSettings->SetCellText(row, 1, param.GetCurrentValue().m_strText);
        m_pSettings->SetCellCombo(row, 1, values, int(values.size()), param.GetCurrentValue().m_nIndex);
    }
}

void CTabBurn::OnProfileChanged(int index)
{
    // The choice is stored first, because both calls below ask the document for its current
    // profile.
    if (COutputProfileGroup* group = m_document.m_outputProfiles.GetCurrentGroup())
        group->SetCurrentProfile(index);
    FillAdvancedSettings();
    // The durations and the estimate count at the rate the videos will be made at.
    ApplyProfileFrameRate();
}

void CTabBurn::OnAdvancedSettingChanged()
{
    // Applied before the check, so that the estimate is asked for with the new setting already in
    // the project.
    ApplyAdvancedSettings();
    CheckOutputDiskSpace();
}

// Gathers the value cells by parameter and lets the profile pick its values by their texts, so the
// wording in the cells has to be the one FillAdvancedSettings put there.
void CTabBurn::ApplyAdvancedSettings()
{
    COutputProfile* profile = CurrentProfile(m_document);
    // A list not filled yet has fewer than ten rows. Its blank cells would otherwise be taken as
    // the user's choices.
    if (!profile || m_pSettings->RowCount() < kSettingRows) return;
    CProfileTexts texts;
    for (int row = 0; row < kSettingRows; ++row) {
        const int parameter = SettingRows[row].m_nParameter;
        if (parameter >= 0) texts[size_t(parameter)] = m_pSettings->GetCellText(row, 1);
    }
    profile->SelectValuesByText(texts);
    ApplyProfileFrameRate();
}

void CTabBurn::ApplyProfileFrameRate()
{
    if (!CurrentProfile(m_document)) return;
    // The present index goes in as the fallback, for a profile whose rate has no index of its own.
    m_document.m_defaultSetting.m_nFrameRateIndex =
        m_document.m_outputProfiles.GetFrameRateIndex(m_document.m_defaultSetting.m_nFrameRateIndex);
    // The images must have the new rate before the notice goes out, since whoever hears it may
    // read their durations at once.
    m_document.ApplyFrameRateToAllImages();
    PostProjectChanged();
}

void CTabBurn::OnBrowse()
{
    CFileFolderPicker picker;
    const int flags = CFileFolderPicker::kBifReturnOnlyFsDirs | CFileFolderPicker::kBifReturnFsAncestors |
                      CFileFolderPicker::kBifNewDialogStyle;
    // Any answer but 1 leaves the folder, the project and the display as they were.
    if (picker.BrowseForFolder(QStringLiteral("Please select a destination folder"), m_strOutputFolder, flags,
                               this) != 1)
        return;
    m_strOutputFolder = picker.GetFolderPath();
    m_pOutputFolder->setText(m_strOutputFolder);
    // The document has to get the choice too: ShowOutputFolder copies the folder back from there
    // at the next showing and before a run, and would undo it.
    m_document.m_defaultSetting.m_strOutputFolder = m_strOutputFolder;
    m_document.m_bModified = 1;
    UpdateFreeSpace(m_strOutputFolder);
    CheckOutputDiskSpace();
}

void CTabBurn::OnCreateVideoFiles()
{
    // Cancel first and alone: neither the disk nor a size warning may hold a run the user stops,
    // and stopping it changes nothing in the project.
    if (m_pCreate->text() == QLatin1String(kCancelText)) {
        CancelFromButton();
        return;
    }
    // The folder is the open project's: a project opened or moved since the page was shown has its own.
    ShowOutputFolder();
    // Takes over what the cells show now, before the size is estimated and the request for the
    // worker is built.
    ApplyAdvancedSettings();
    if (!CheckOutputDiskSpace()) return;
    // Has to precede ConfirmReplacedFiles, which looks for existing files at the slideshows'
    // output names.
    m_document.SetOutputFileNames();
    // A project without slideshows ends here quietly. The test also protects
    // RefuseRunThatCannotWork, which reads slideshow 0 for its music.
    if (m_document.GetSlideshowCount() > 0) {
        // Refusal comes first, so the user is not asked about replacing files for a run that would
        // fail at once.
        if (RefuseRunThatCannotWork() || !ConfirmReplacedFiles()) return;
        NameUnreadablePictures();
        StartMakeVideo();
    }
}
