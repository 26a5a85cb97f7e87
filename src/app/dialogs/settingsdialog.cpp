/*
 * Lets the user edit the program's defaults on two tab pages and writes them to the project
 * document on Save. The pages only copy values out of the document when they are built; the dialog
 * reads their controls back, so Cancel has nothing to undo. Saving depends on order: the folder
 * move, which can refuse, comes first, then changes are detected while the document still holds
 * the old values, and only then are these overwritten. If the user agrees, the new defaults also
 * go to the existing pictures, with the times taken back when the result is too big.
 */
#include "app/dialogs/settingsdialog.h"

#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"
#include "resourceids.h"
#include "widgets/dialogunits.h"
#include "widgets/filepicker.h"
#include "widgets/placecontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The list holds 1 to count, so a row's index is its seconds less one: 5 seconds is row 4. Save
// adds the 1 back when it reads the box.
void FillSeconds(QComboBox* combo, int count, int selected)
{
    for (int i = 1; i <= count; ++i)
        combo->addItem(QString::number(i));
    combo->setCurrentIndex(selected - 1);
}

// "a", "a and b", "a, b and c".
QString JoinedNames(const QStringList& names)
{
    // With fewer than two names there is nothing to separate, and the early return also keeps
    // last() away from an empty list.
    if (names.size() < 2) return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

QString ApplyQuestionText(const QStringList& changed, int pictures)
{
    // The singular needs its own sentence, not just another number. Zero does not come here, since
    // AskApplyToAllPictures returns before asking.
    if (pictures == 1)
        return QStringLiteral(
                   "Apply the new %1 to the 1 photo? Its own times, effects and transitions will be "
                   "replaced.")
            .arg(JoinedNames(changed));
    return QStringLiteral("Apply the new %1 to all %2 photos? Their own times, effects and transitions will "
                          "be replaced.")
        .arg(JoinedNames(changed))
        .arg(pictures);
}

// What the program did not make stays where it was: the user is told where, and what.
QString StayedText(const CProjectDocument::CFolderMove& move)
{
    constexpr qsizetype kNamesShown = 10;
    QString names = move.m_stayed.mid(0, kNamesShown).join(QStringLiteral("\n"));
    // With 13 files left behind, ten are listed and the last line reads "... and 3 more"; with
    // exactly ten there is no such line.
    if (move.m_stayed.size() > kNamesShown)
        names += QStringLiteral("\n... and %1 more").arg(move.m_stayed.size() - kNamesShown);
    // The two-argument form of arg fills both places in one pass. Chained calls would search the
    // inserted folder too, and a "%2" in its name would be taken for a place marker.
    return QStringLiteral("The working files moved. These were not made by this program and stay in %1:\n%2")
        .arg(move.m_strStayedIn, names);
}

} // namespace

CSettingsNormalPage::CSettingsNormalPage(CProjectDocument& doc, QWidget* parent)
    : CTabPageDialog(IDD_SETTINGS_NORMAL, parent)
{
    setFont(DialogFont());
    PlaceControl(new QLabel(QStringLiteral("Output Folder:"), this), 0, {8, 12, 60, 8});
    m_pFolder = PlaceControl(new QLineEdit(doc.m_paths.m_strWorkingFolder, this), IDC_SETTINGS_FOLDER,
                             {8, 23, 176, 12});
    m_pBrowse =
        PlaceControl(new QPushButton(QStringLiteral("..."), this), IDC_SETTINGS_BROWSE, {186, 23, 14, 12});
    m_pBrowse->hide(); // the template keeps it hidden
    connect(m_pBrowse, &QPushButton::clicked, this, &CSettingsNormalPage::Browse);
    m_pAspect43 =
        PlaceControl(new QRadioButton(QStringLiteral("4:3"), this), IDC_SETTINGS_ASPECT_4_3, {8, 46, 40, 10});
    m_pAspect169 = PlaceControl(new QRadioButton(QStringLiteral("16:9"), this), IDC_SETTINGS_ASPECT_16_9,
                                {60, 46, 40, 10});
    // Two lone radios, so a stored value that is neither checks neither.
    m_pAspect43->setAutoExclusive(false);
    m_pAspect169->setAutoExclusive(false);
    // The stored ratio is 0 for 4:3 and 1 for 16:9; SaveAspect writes the same numbers back.
    m_pAspect43->setChecked(doc.m_preferences.m_nAspectRatio == 0);
    m_pAspect169->setChecked(doc.m_preferences.m_nAspectRatio == 1);
    // Without auto-exclusion a click on a checked radio would uncheck it, so each handler checks
    // its own button again and clears the other by hand. setChecked does not emit clicked, so the
    // handlers do not set each other off.
    connect(m_pAspect43, &QRadioButton::clicked, this, [this] {
        m_pAspect43->setChecked(true);
        m_pAspect169->setChecked(false);
    });
    connect(m_pAspect169, &QRadioButton::clicked, this, [this] {
        m_pAspect169->setChecked(true);
        m_pAspect43->setChecked(false);
    });
}

void CSettingsNormalPage::Browse()
{
    CFileFolderPicker picker;
    // Any result other than 1 leaves the typed text alone. A chosen folder only fills the field;
    // the files move later, in SaveFolder.
    if (picker.BrowseForFolder(QStringLiteral("Please select a destination folder"), m_pFolder->text(), 73,
                               this) == 1)
        m_pFolder->setText(picker.GetFolderPath());
}

CSettingsOptionPage::CSettingsOptionPage(CProjectDocument& doc, QWidget* parent)
    : CTabPageDialog(IDD_SETTINGS_OPTION, parent)
{
    setFont(DialogFont());
    const CSlideEffect& effect = doc.m_defaultSetting.m_effect;
    PlaceControl(new QLabel(QStringLiteral("Photo duration (seconds):"), this), 0, {8, 12, 110, 8});
    m_pStillTime = PlaceControl(new QComboBox(this), IDC_SETTINGS_STILL_TIME, {122, 10, 50, 60});
    FillSeconds(m_pStillTime, kMaxStillTime, effect.m_nStillTime);
    PlaceControl(new QLabel(QStringLiteral("Transition duration (seconds):"), this), 0, {8, 30, 110, 8});
    m_pTransitionTime = PlaceControl(new QComboBox(this), IDC_SETTINGS_TRANSITION_TIME, {122, 28, 50, 60});
    FillSeconds(m_pTransitionTime, kMaxTransitionTime, effect.m_nTransitionTime);
    // The rectangles above are 60 units high; this fixes the boxes themselves at 13.
    for (QComboBox* combo : {m_pStillTime, m_pTransitionTime})
        combo->setFixedHeight(DialogUnitsToPixelsY(13));
    m_pRandomTransition = PlaceControl(new QCheckBox(QStringLiteral("Random Transition Effect"), this),
                                       IDC_SETTINGS_RANDOM_TRANSITION, {8, 50, 150, 10});
    m_pRandomImageEffect = PlaceControl(new QCheckBox(QStringLiteral("Random Image Effect"), this),
                                        IDC_SETTINGS_RANDOM_IMAGE_EFFECT, {8, 64, 150, 10});
    m_pLoopAudio = PlaceControl(new QCheckBox(QStringLiteral("Loop audio"), this), IDC_SETTINGS_LOOP_AUDIO,
                                {8, 78, 150, 10});
    m_pRandomTransition->setChecked(doc.m_preferences.m_bRandomTransition);
    m_pRandomImageEffect->setChecked(doc.m_preferences.m_bRandomImageEffect);
    m_pLoopAudio->setChecked(doc.m_preferences.m_bLoopAudio);
}

CSettingsDialog::CSettingsDialog(CProjectDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(ControlObjectName(IDD_SETTINGS));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(QSize(222, 150)));
    m_pTabs = PlaceControl(new CPageTabCtrl(this), IDC_SETTINGS_TABS, {7, 7, 208, 116});
    m_pOption = new CSettingsOptionPage(doc, this);
    m_pNormal = new CSettingsNormalPage(doc, this);
    m_pTabs->AddPage(QStringLiteral("Normal"), 0, m_pNormal);
    m_pTabs->AddPage(QStringLiteral("Option"), 1, m_pOption);
    // Page 0 is Normal, by the order of the AddPage calls. SaveFolder uses the same 0 to bring the
    // folder field back into view, so both must change if the pages are reordered.
    m_pTabs->ActivatePage(0);
    m_pSave =
        PlaceControl(new QPushButton(QStringLiteral("Save"), this), IDC_SETTINGS_SAVE, {110, 129, 50, 14});
    m_pCancel = PlaceControl(new QPushButton(QStringLiteral("Cancel"), this), IDC_SETTINGS_CANCEL,
                             {165, 129, 50, 14});
    m_pSave->setDefault(true);
    connect(m_pSave, &QPushButton::clicked, this, [this] {
        // When the folder is refused the dialog stays open with the user's entries intact.
        if (Save()) accept();
    });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    FocusFirstDialogControl(this);
}

bool CSettingsDialog::Save()
{
    const CSlideEffect& effect = m_doc.m_defaultSetting.m_effect;
    // effect is a reference into the document, so the old times must be copied as numbers before
    // SetDefaultTimes overwrites them. ApplyToAllPictures needs them to go back.
    const int oldStill = effect.m_nStillTime;
    const int oldTransition = effect.m_nTransitionTime;
    // First, because it is the only step that can stop the save: on a refusal none of the other
    // settings has been touched.
    if (!SaveFolder()) return false;
    SaveAspect();
    // Must run before SaveChoices and SetDefaultTimes. It compares the controls with the document,
    // and after those calls the two would agree and no question would be asked.
    const QStringList changed = ChangedPictureDefaults();
    SaveChoices();
    SetDefaultTimes(m_pOption->StillTime()->currentIndex() + 1,
                    m_pOption->TransitionTime()->currentIndex() + 1);
    // The pictures keep their own times, effects and transitions unless the user wants the new
    // defaults on them; the defaults serve the pictures added from now on either way.
    if (!changed.isEmpty() && AskApplyToAllPictures(changed)) ApplyToAllPictures(oldStill, oldTransition);
    PostProjectChanged();
    // The settings hold for this run either way; the user hears that the next start will not have them.
    if (QString error; m_doc.SavePreferences(&error) != 0)
        ShowMessage(QStringLiteral("Cannot save the settings to '%1'!\n%2")
                        .arg(m_doc.m_paths.m_strPreferenceFile, error),
                    QString::fromLatin1(kMessageCaption), kMbOk, kMbIconError);
    // Posted on each completed save, whether or not the ratio changed, and also when the
    // preferences could not be written.
    PostAspectChanged();
    return true;
}

bool CSettingsDialog::SaveFolder()
{
    const QString typed = m_pNormal->FolderEdit()->text();
    // An unchanged folder moves nothing, whatever the project's own temp path is.
    if (typed == m_doc.m_paths.m_strWorkingFolder) return true;
    // cleanPath drops redundant parts, so "D:/Show/../Film/" is stored as "D:/Film". The
    // comparison above uses the text as typed, so another spelling of the same folder still goes
    // on to MoveWorkingFolder.
    const QString folder = typed.isEmpty() ? typed : QDir::cleanPath(typed);
    CProjectDocument::CFolderMove move;
    if (!m_doc.MoveWorkingFolder(folder, &move)) {
        ShowMessage(QStringLiteral("Can not use %1 as the working folder.\n%2").arg(folder, move.m_strError),
                    QString::fromLatin1(kMessageCaption), kMbOk, kMbIconWarning);
        // The user may have pressed Save from the Option page; the Normal page has to be in front
        // before its field can take the focus.
        m_pTabs->ActivatePage(0);
        m_pNormal->FolderEdit()->setFocus();
        return false;
    }
    // Only after a successful move do the three places that hold the folder change, and they must
    // stay in step. For "D:/Show" the output folder becomes "D:/Show/Output", while
    // m_strNationName takes the plain folder.
    m_doc.m_paths.m_strWorkingFolder = folder;
    m_doc.m_defaultSetting.m_strOutputFolder = folder + QStringLiteral("/Output");
    m_doc.m_preferences.m_strNationName = folder;
    if (!move.m_stayed.isEmpty())
        ShowMessage(StayedText(move), QString::fromLatin1(kMessageCaption), kMbOk, kMbIconInformation);
    return true;
}

// With neither radio checked the stored ratio stays as it is. The structure flag is only ever
// raised here, never cleared, so a change noted earlier is not lost.
void CSettingsDialog::SaveAspect()
{
    const int oldRate = m_doc.m_defaultSetting.m_nFrameRateIndex;
    const int oldAspect = m_doc.m_preferences.m_nAspectRatio;
    if (m_pNormal->Aspect43()->isChecked())
        m_doc.m_preferences.m_nAspectRatio = 0;
    else if (m_pNormal->Aspect169()->isChecked())
        m_doc.m_preferences.m_nAspectRatio = 1;
    if (m_doc.m_defaultSetting.m_nFrameRateIndex != oldRate ||
        m_doc.m_preferences.m_nAspectRatio != oldAspect)
        m_doc.m_bStructureChanged = true;
}

void CSettingsDialog::SaveChoices()
{
    PreferenceValues& prefs = m_doc.m_preferences;
    prefs.m_bLoopAudio = m_pOption->LoopAudio()->isChecked();
    prefs.m_bRandomImageEffect = m_pOption->RandomImageEffect()->isChecked();
    prefs.m_bRandomTransition = m_pOption->RandomTransition()->isChecked();
    // The effect kind goes with the flag: every picture draws its own effect from it.
    CSlideEffect& effect = m_doc.m_defaultSetting.m_effect;
    effect.ApplyRandomFlags(prefs.m_bRandomImageEffect, prefs.m_bRandomTransition);
    // Assigned on each save, so clearing the flag sets the default to no effect, whatever kind it
    // held before.
    effect.m_nSingleEffect = prefs.m_bRandomImageEffect ? kImageEffectRandom : kImageEffectNone;
}

// Gathers the words for the question, durations first. Going from 5 to 8 seconds and ticking
// random transitions gives "photo duration and transitions". Loop audio is left out because it is
// no property of a picture, so changing it alone asks nothing.
QStringList CSettingsDialog::ChangedPictureDefaults() const
{
    const CSlideEffect& effect = m_doc.m_defaultSetting.m_effect;
    const PreferenceValues& prefs = m_doc.m_preferences;
    QStringList changed;
    if (m_pOption->StillTime()->currentIndex() + 1 != effect.m_nStillTime)
        changed << QStringLiteral("photo duration");
    if (m_pOption->TransitionTime()->currentIndex() + 1 != effect.m_nTransitionTime)
        changed << QStringLiteral("transition duration");
    if (m_pOption->RandomImageEffect()->isChecked() != prefs.m_bRandomImageEffect)
        changed << QStringLiteral("effects");
    if (m_pOption->RandomTransition()->isChecked() != prefs.m_bRandomTransition)
        changed << QStringLiteral("transitions");
    return changed;
}

void CSettingsDialog::SetDefaultTimes(int stillTime, int transitionTime)
{
    CSlideEffect& effect = m_doc.m_defaultSetting.m_effect;
    effect.m_nStillTime = stillTime;
    effect.m_nTransitionTime = transitionTime;
}

bool CSettingsDialog::AskApplyToAllPictures(const QStringList& changed) const
{
    const int pictures = m_doc.GetTotalImageCount();
    // With no pictures there is nothing to overwrite; the new defaults still apply to pictures
    // added later.
    if (pictures == 0) return false;
    return ShowMessage(ApplyQuestionText(changed, pictures), QString::fromLatin1(kQueryCaption), kMbYesNo,
                       kMbIconQuestion) == kIdYes;
}

// The size is tested after the new times are on the pictures, so going back takes a second pass
// with the old defaults. Save posts the change and stores the preferences only after this returns,
// by when the times are settled.
void CSettingsDialog::ApplyToAllPictures(int oldStill, int oldTransition)
{
    m_doc.ApplySettingToAllImages();
    if (m_doc.IsOverSizeLimit()) {
        // Longer pictures would not fit the disc: the times go back, the other choices stay.
        SetDefaultTimes(oldStill, oldTransition);
        m_doc.ApplySettingToAllImages();
        // The boxes follow the times that were kept, again as seconds less one, so the controls
        // and the document agree.
        m_pOption->StillTime()->setCurrentIndex(oldStill - 1);
        m_pOption->TransitionTime()->setCurrentIndex(oldTransition - 1);
    }
}
