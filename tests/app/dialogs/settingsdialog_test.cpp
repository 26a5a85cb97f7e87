/*
 * Drives the settings dialog with simulated mouse and key input and checks what Save and Cancel
 * leave in the document, its pictures and the preference file. The fixture builds a project of
 * four pictures and then a dialog on it; a dialog takes its values from the document when it is
 * built, so later rounds build a new one. Questions go to m_ui, which records them and replies
 * from m_answers; the replies must be queued before Save is clicked, because the question comes up
 * inside that click. The gallery test puts real message boxes in its place.
 */
#include "app/apptestapp.h"
#include "app/dialogs/settingsdialog.h"
#include "app/uiwait.h"
#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/imageeffects.h"
#include "model/projectfixture.h"
#include "model/transitionfactory.h"
#include "resourceids.h"
#include "widgets/widgetuiservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

// A project of four pictures whose profile makes a second of video 7.5 MB: 5 s pictures stay far
// below the 4500 MB limit, 200 s pictures go over it.
class SettingsDialogTest : public CProjectTest
{
protected:
    // The order matters: the application must exist before any widget, the output profile is
    // loaded before the size is estimated, and the dialog comes last because it shows what the
    // document holds when it is built.
    void SetUp() override
    {
        EnsureAppTestApp();
        WriteTestProfile(m_app, QStringLiteral("58514"), QStringLiteral("0"));
        ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
        // Save writes to this file, so it is placed in the test's own folder.
        m_doc.m_paths.m_strPreferenceFile = m_app + QStringLiteral("/referenceFile.xml");
        CSlideshow& show = AddSlideshow(QStringLiteral("s"));
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(show.AddImage(Picture(QStringLiteral("p%1.png").arg(i)), m_doc.m_defaultSetting), 0);
        m_doc.EstimateOutputSize();
        m_dialog = std::make_unique<CSettingsDialog>(m_doc);
        m_dialog->show();
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks the middle of the second tab, so the page changes the way it does for a user. Tab 0
    // is Normal, tab 1 is Option.
    void ShowOptionPage()
    {
        QTest::mouseClick(m_dialog->Tabs()->TabBar(), Qt::LeftButton, {},
                          m_dialog->Tabs()->TabBar()->tabRect(1).center());
    }
    void ChooseStillTime(int seconds)
    {
        QComboBox* combo = m_dialog->OptionPage()->StillTime();
        combo->setFocus();
        // Typing a number on a closed combo box selects the item that starts with it.
        QTest::keyClicks(combo, QString::number(seconds));
        // Another entry can begin with the same digits, as 80 does for 8, so the result is
        // checked. A failed ASSERT leaves only this helper; the calling test is marked as failed
        // but runs on.
        ASSERT_EQ(combo->currentText(), QString::number(seconds));
    }
    // The effect numbers in picture order, read from the document and not from the dialog.
    std::vector<int> PictureEffects() const
    {
        std::vector<int> effects;
        for (const auto& image : m_doc.m_slideshows[0]->m_images)
            effects.push_back(image->m_setting.m_effect.m_nSingleEffect);
        return effects;
    }
    // Each picture's own times, effect and transition, as a user set them.
    struct COwnValues
    {
        int still, transitionTime, effect, transition;
        // Compares member by member, so two lists are equal only if the number of pictures, their
        // order and all four values of each agree.
        bool operator==(const COwnValues&) const = default;
    };
    // Gives the four pictures still times 5, 6, 7, 8, transition times 1, 2, 3, 1, effects 3 to 6
    // and a transition made from 4 to 7. No still time equals the default of 3, so a default put
    // on the pictures by mistake shows up. Returns the values as read back, for a later comparison
    // with OwnValues.
    std::vector<COwnValues> GiveOwnValues()
    {
        int i = 0;
        for (const auto& image : m_doc.m_slideshows[0]->m_images) {
            CSlideEffect& effect = image->m_setting.m_effect;
            effect.m_nStillTime = 5 + i;
            effect.m_nTransitionTime = 1 + i % 3;
            effect.m_nSingleEffect = 3 + i;
            effect.SetTransition(CreateTransitionParam(4 + i));
            ++i;
        }
        // The times were written straight into the fields, so the frames are recalculated before a
        // test relies on the total.
        m_doc.m_slideshows[0]->RecalcFrames();
        return OwnValues();
    }
    std::vector<COwnValues> OwnValues() const
    {
        std::vector<COwnValues> values;
        for (const auto& image : m_doc.m_slideshows[0]->m_images) {
            const CSlideEffect& effect = image->m_setting.m_effect;
            values.push_back({effect.m_nStillTime, effect.m_nTransitionTime, effect.m_nSingleEffect,
                              effect.Transition().GetType()});
        }
        return values;
    }
    void TypeFolder(const QString& folder)
    {
        // With the old text selected, the first key replaces it instead of adding to it.
        QLineEdit* edit = m_dialog->NormalPage()->FolderEdit();
        edit->selectAll();
        QTest::keyClicks(edit, folder);
        ASSERT_EQ(edit->text(), folder);
    }
    std::unique_ptr<CSettingsDialog> m_dialog;
};

} // namespace

TEST_F(SettingsDialogTest, PagesShowTheCurrentValues)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Settings");
    EXPECT_EQ(m_dialog->Tabs()->GetPageCount(), 2);
    EXPECT_EQ(m_dialog->Tabs()->TabBar()->tabText(0), "Normal");
    EXPECT_EQ(m_dialog->Tabs()->TabBar()->tabText(1), "Option");
    EXPECT_EQ(m_dialog->NormalPage()->FolderEdit()->text(), m_doc.m_paths.m_strWorkingFolder);
    EXPECT_TRUE(m_dialog->NormalPage()->Aspect43()->isChecked());
    EXPECT_FALSE(m_dialog->NormalPage()->Aspect169()->isChecked());
    EXPECT_EQ(m_dialog->OptionPage()->StillTime()->count(), 200);
    // The list starts at 1, so the default of 3 is its third entry.
    EXPECT_EQ(m_dialog->OptionPage()->StillTime()->currentText(), "3");
    EXPECT_EQ(m_dialog->OptionPage()->TransitionTime()->count(), 10);
    EXPECT_EQ(m_dialog->OptionPage()->TransitionTime()->currentText(), "2");
    EXPECT_TRUE(SaveToGallery(m_dialog.get(), QStringLiteral("settings_normal")));
    ShowOptionPage();
    EXPECT_EQ(m_dialog->Tabs()->GetActivePage(), 1);
    EXPECT_TRUE(SaveToGallery(m_dialog.get(), QStringLiteral("settings_option")));

    // The two aspect radios exclude each other; a stored value that is neither checks neither.
    Click(m_dialog->NormalPage()->Aspect169());
    EXPECT_TRUE(m_dialog->NormalPage()->Aspect169()->isChecked());
    EXPECT_FALSE(m_dialog->NormalPage()->Aspect43()->isChecked());
    // The stored ratio is 0 for 4:3 and 1 for 16:9, so 5 matches neither radio. It is set before
    // the second dialog is built, since that is when the radios are filled in.
    m_doc.m_preferences.m_nAspectRatio = 5;
    CSettingsDialog odd(m_doc);
    EXPECT_FALSE(odd.NormalPage()->Aspect43()->isChecked());
    EXPECT_FALSE(odd.NormalPage()->Aspect169()->isChecked());
}

TEST_F(SettingsDialogTest, RandomImageEffectDecidesEveryPicturesEffect)
{
    ShowOptionPage();
    QCheckBox* random = m_dialog->OptionPage()->RandomImageEffect();
    // A click toggles the box, so one that is already ticked must be left alone.
    if (!random->isChecked()) Click(random);
    m_ui->m_answers = {kIdYes, kIdYes};
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_doc.m_preferences.m_bRandomImageEffect);
    // The effects are drawn at random, so only their range can be checked: 0 to 19.
    for (int effect : PictureEffects()) {
        EXPECT_GE(effect, 0);
        EXPECT_LE(effect, 19);
    }

    // The first dialog has been accepted, so a new one is built. Its box starts ticked from the
    // saved preference, and the single click below clears it.
    CSettingsDialog again(m_doc);
    again.show();
    QTest::mouseClick(again.OptionPage()->RandomImageEffect(), Qt::LeftButton);
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    EXPECT_FALSE(m_doc.m_preferences.m_bRandomImageEffect);
    // Without the random choice every picture, and the default for later ones, goes back to no
    // effect.
    EXPECT_EQ(PictureEffects(), std::vector<int>(4, kImageEffectNone));
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nSingleEffect, kImageEffectNone);
}

TEST_F(SettingsDialogTest, ADurationOverTheSizeLimitKeepsTheOldOne)
{
    ShowOptionPage();
    // Transitions aside, four pictures of 8 s make 32 s of video, at 7.5 MB a second about 240 MB
    // and far below the limit of 4500 MB.
    ChooseStillTime(8);
    m_ui->m_answers = {kIdYes, kIdYes};
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 8);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_images[2]->m_setting.m_effect.m_nStillTime, 8);
    EXPECT_FALSE(m_doc.IsOverSizeLimit());

    CSettingsDialog again(m_doc);
    again.show();
    QComboBox* combo = again.OptionPage()->StillTime();
    combo->setFocus();
    // The three keys must count as one search for 200, where the first two alone would match 20.
    // Four pictures of 200 s make 800 s, about 6000 MB, which is over the limit.
    QTest::keyClicks(combo, QStringLiteral("200"));
    ASSERT_EQ(combo->currentText(), "200");
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 8);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime, 8);
    EXPECT_FALSE(m_doc.IsOverSizeLimit());
    // The refused dialog itself also goes back to the duration still in force.
    EXPECT_EQ(combo->currentText(), "8");
}

TEST_F(SettingsDialogTest, CancelChangesNothing)
{
    // Writes the file first, so that there is something to compare byte for byte after Cancel.
    ASSERT_EQ(m_doc.SavePreferences(), 0);
    QFile prefs(m_doc.m_paths.m_strPreferenceFile);
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray before = prefs.readAll();
    // Closed here and opened again after Cancel, so the second read starts at the beginning of the
    // file as it is then.
    prefs.close();
    // Building the project may have set this flag. Cleared here, it can only be set again by what
    // the dialog does.
    m_doc.m_bModified = 0;
    const int still = m_doc.m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime;

    QLineEdit* folder = m_dialog->NormalPage()->FolderEdit();
    folder->selectAll();
    QTest::keyClicks(folder, QStringLiteral("/elsewhere"));
    // The edits cover both pages: folder and aspect on Normal, duration and audio looping on
    // Option.
    Click(m_dialog->NormalPage()->Aspect169());
    ShowOptionPage();
    ChooseStillTime(9);
    Click(m_dialog->OptionPage()->LoopAudio());
    Click(m_dialog->CancelButton());

    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(), before);
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 0);
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 3);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime, still);
    EXPECT_FALSE(m_doc.m_bModified);
}

TEST_F(SettingsDialogTest, AnAspectChangeMarksTheStructureAndTellsTheMainWindow)
{
    // Takes the main window's place and notes each message it gets, in order of arrival.
    struct CMain : CMessageWindow<CMain, QWidget>
    {
        static std::span<const CMessageEntry<CMain>> MessageTable()
        {
            // Static because the returned span only points at the table, which therefore has to
            // outlive the call.
            static constexpr CMessageEntry<CMain> table[] = {{UM_PROJECT_CHANGED, &CMain::Got},
                                                             {UM_ASPECT_CHANGED, &CMain::GotAspect}};
            return table;
        }
        void Got(intptr_t, intptr_t) { m_got.push_back(UM_PROJECT_CHANGED); }
        void GotAspect(intptr_t, intptr_t) { m_got.push_back(UM_ASPECT_CHANGED); }
        std::vector<int> m_got;
    } mainDialog;
    // Save finds the main window through this registration, so it is made before the click.
    RegisterWindow(kMainDialogWindow, &mainDialog);
    // Cleared so that the flag checked below can only come from the aspect change.
    m_doc.m_bStructureChanged = false;
    Click(m_dialog->NormalPage()->Aspect169());
    Click(m_dialog->SaveButton());
    // Delivers messages that are still queued while the window is registered.
    QCoreApplication::processEvents();
    // mainDialog is a local object, so its pointer must not stay registered after the test.
    RegisterWindow(kMainDialogWindow, nullptr);
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 1);
    EXPECT_TRUE(m_doc.m_bStructureChanged);
    // The order counts as well: the project change is announced before the aspect change.
    EXPECT_EQ(mainDialog.m_got, (std::vector<int>{UM_PROJECT_CHANGED, UM_ASPECT_CHANGED}));
    QFile prefs(m_doc.m_paths.m_strPreferenceFile);
    EXPECT_TRUE(prefs.exists());
}

// The aspect, the folder and music looping never touch the pictures: each keeps its own times,
// effect and transition, and nobody is asked.
TEST_F(SettingsDialogTest, EachPicturesOwnValuesStayAfterAnAspectChange)
{
    const auto own = GiveOwnValues();
    // The total depends on the pictures' times, so it would also give away a change made to them
    // behind the scenes.
    const int frames = m_doc.m_slideshows[0]->GetTotalFrames();
    Click(m_dialog->NormalPage()->Aspect169());
    ShowOptionPage();
    Click(m_dialog->OptionPage()->LoopAudio());
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 1);
    // An empty list means that no box was shown at all; on failure the texts that did appear are
    // printed.
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join('|').toStdString();
    EXPECT_EQ(OwnValues(), own);
    EXPECT_EQ(m_doc.m_slideshows[0]->GetTotalFrames(), frames);

    // And back: still nothing replaced.
    CSettingsDialog again(m_doc);
    again.show();
    QTest::mouseClick(again.NormalPage()->Aspect43(), Qt::LeftButton);
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 0);
    EXPECT_EQ(OwnValues(), own);
}

// A changed default the pictures take asks first, naming what changed: No keeps every picture and
// the new default serves pictures added later; Yes puts it on every picture.
TEST_F(SettingsDialogTest, AChangedDefaultAsksBeforeItReplacesThePicturesOwnValues)
{
    // Each case names the controls to change and the exact question expected. The question lists
    // the changed settings in a fixed order, whichever of them are involved.
    const struct
    {
        const char* name;
        bool still, transitionTime, effects, transitions;
        const char* question;
    } cases[] = {
        {"duration", true, false, false, false,
         "Apply the new photo duration to all 4 photos? Their own times, effects and transitions will be "
         "replaced."},
        {"duration and effects", true, false, true, false,
         "Apply the new photo duration and effects to all 4 photos? Their own times, effects and "
         "transitions will be replaced."},
        {"all four", true, true, true, true,
         "Apply the new photo duration, transition duration, effects and transitions to all 4 photos? "
         "Their own times, effects and transitions will be replaced."},
    };
    for (const auto& c : cases) {
        for (int answer : {kIdNo, kIdYes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == kIdYes ? " / Yes" : " / No"));
            // A Yes round overwrites the pictures, so each round starts by giving them their own
            // values again.
            const auto own = GiveOwnValues();
            // Texts() must hold this round's question alone.
            m_ui->m_asked.clear();
            m_ui->m_answers = {answer};
            CSettingsDialog dialog(m_doc);
            dialog.show();
            QTest::mouseClick(dialog.Tabs()->TabBar(), Qt::LeftButton, {},
                              dialog.Tabs()->TabBar()->tabRect(1).center());
            CSettingsOptionPage& page = *dialog.OptionPage();
            // The index counts from 0 and the entries from 1, so an entry's value is its index
            // plus 1, and the Down key below adds one more. With 3 chosen the index is 2 and the
            // expected value 4. Both answers store the new default, so it grows by one each round,
            // from 4 in the first to 9 in the sixth.
            const int still = page.StillTime()->currentIndex() + 2;
            if (c.still) {
                page.StillTime()->setFocus();
                QTest::keyClick(page.StillTime(), Qt::Key_Down);
            }
            if (c.transitionTime) {
                page.TransitionTime()->setFocus();
                QTest::keyClick(page.TransitionTime(), Qt::Key_Down);
            }
            // The click flips whatever the previous round saved, so over the rounds the box is
            // both ticked and cleared. Either way it counts as a change and is named in the
            // question.
            if (c.effects) QTest::mouseClick(page.RandomImageEffect(), Qt::LeftButton);
            if (c.transitions) QTest::mouseClick(page.RandomTransition(), Qt::LeftButton);
            QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
            ASSERT_EQ(m_ui->Texts(), QStringList{c.question});
            EXPECT_EQ(m_ui->m_asked[0].m_strCaption, "Query");
            EXPECT_EQ(m_ui->m_asked[0].m_nButtons, kMbYesNo);
            // No refuses only the change to the pictures; the dialog still saves and closes.
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, c.still ? still : own[0].still);
            if (answer == kIdNo) {
                EXPECT_EQ(OwnValues(), own);
                // A picture added now takes the new defaults.
                CSlideshow& show = *m_doc.m_slideshows[0];
                ASSERT_EQ(show.AddImage(Picture(QStringLiteral("late.png")), m_doc.m_defaultSetting), 0);
                EXPECT_EQ(show.m_images.back()->m_setting.m_effect.m_nStillTime,
                          m_doc.m_defaultSetting.m_effect.m_nStillTime);
                // Back to four pictures, the number the next round's question has to name.
                show.RemoveImageAt(show.GetImageCount() - 1);
            } else {
                for (const COwnValues& value : OwnValues()) {
                    EXPECT_EQ(value.still, m_doc.m_defaultSetting.m_effect.m_nStillTime);
                    EXPECT_EQ(value.transitionTime, m_doc.m_defaultSetting.m_effect.m_nTransitionTime);
                }
            }
        }
    }
}

// A working folder that cannot be made is refused in the dialog with the folder and the system's
// reason: nothing is saved, the dialog stays open and the old folder stays.
TEST_F(SettingsDialogTest, AWorkingFolderThatCannotBeMadeIsRefusedInTheDialog)
{
    const QString oldFolder = m_doc.m_paths.m_strWorkingFolder;
    const QString oldTemp = m_doc.m_defaultSetting.m_strTempFolder;
    // A folder cannot be made below a plain file, whatever rights the test runs with, so the
    // failure is certain and its reason is the system's "Not a directory".
    const QString blocker = File(QStringLiteral("plain.txt"), "a file");
    const QString typed = blocker + QStringLiteral("/work");
    TypeFolder(typed);
    // A valid change made along with the bad folder, to show that a refusal holds back everything:
    // the stored ratio is still 0 below.
    Click(m_dialog->NormalPage()->Aspect169());
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_ui->Texts(),
              QStringList{QStringLiteral("Can not use %1 as the working folder.\nCan not create "
                                         "the folder %1: Not a directory")
                              .arg(typed)});
    EXPECT_EQ(m_ui->m_asked[0].m_nIcon, kMbIconWarning);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_doc.m_paths.m_strWorkingFolder, oldFolder);
    EXPECT_EQ(m_doc.m_defaultSetting.m_strTempFolder, oldTemp);
    EXPECT_EQ(m_doc.m_defaultSetting.m_strOutputFolder, oldFolder + QStringLiteral("/Output"));
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 0);
    EXPECT_TRUE(QFileInfo(oldTemp).isDir());

    // Another folder then saves.
    TypeFolder(m_dir.path() + QStringLiteral("/good"));
    // The dialog stayed open with 16:9 still chosen, so this Save stores that aspect too, without
    // another click.
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_doc.m_paths.m_strWorkingFolder, m_dir.path() + QStringLiteral("/good"));
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 1);
}

// Settings that cannot be written to the preference file still hold for this run, and the user is
// told that the next start will not have them, and why.
TEST_F(SettingsDialogTest, SettingsThatCannotBeWrittenAreSaidSo)
{
    const QString blocker = File(QStringLiteral("plain.txt"), "a file");
    // The path runs through a plain file, so the preference file can neither be opened nor
    // created.
    m_doc.m_paths.m_strPreferenceFile = blocker + QStringLiteral("/referenceFile.xml");
    Click(m_dialog->NormalPage()->Aspect169());
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_doc.m_preferences.m_nAspectRatio, 1);
    // An ASSERT, because the lines below read the first entry.
    ASSERT_EQ(m_ui->Texts().size(), 1) << m_ui->Texts().join(" | ").toStdString();
    EXPECT_TRUE(m_ui->Texts()[0].startsWith(
        QStringLiteral("Cannot save the settings to '%1'!\n").arg(m_doc.m_paths.m_strPreferenceFile)))
        << m_ui->Texts()[0].toStdString();
    EXPECT_GT(m_ui->Texts()[0].size(), m_doc.m_paths.m_strPreferenceFile.size() + 30) << "no reason given";
    EXPECT_EQ(m_ui->m_asked[0].m_nIcon, kMbIconError);
}

// A project whose temp path is a folder of the user's (a Pictures folder): Save without a change
// moves nothing; a new working folder takes only the program's own files, and says what stayed:
// a file of the user's named like a slideshow's cover is the user's all the same.
TEST_F(SettingsDialogTest, AUsersFolderAsTempPathKeepsItsFiles)
{
    const QString pictures = m_dir.path() + QStringLiteral("/Pictures");
    QStringList photos;
    for (int i = 0; i < 5; ++i)
        photos << QStringLiteral("photo%1.jpg").arg(i);
    for (const QString& photo : photos)
        File(QStringLiteral("Pictures/") + photo, "jpeg bytes");
    // Set directly in the document, as a project might hold it, while the working folder stays as
    // it was.
    m_doc.m_defaultSetting.m_strTempFolder = pictures;
    Click(m_dialog->SaveButton());
    // entryList sorts by name, the order in which photo0 to photo4 were listed, so the two lists
    // can be compared directly.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), photos);
    EXPECT_EQ(m_doc.m_defaultSetting.m_strTempFolder, pictures);

    const QString moved = m_dir.path() + QStringLiteral("/newwork");
    File(QStringLiteral("Pictures/cover_s.bmp"), "named like the slideshow's cover");
    // The order in which the folder is listed, with cover before photo. The message checked at the
    // end names the files in the same order.
    const QStringList stayed = QStringList{QStringLiteral("cover_s.bmp")} + photos;
    CSettingsDialog again(m_doc);
    again.show();
    QLineEdit* edit = again.NormalPage()->FolderEdit();
    edit->selectAll();
    QTest::keyClicks(edit, moved);
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), stayed);
    // The name alone would not show that the file had been overwritten, so its contents are
    // compared too.
    QFile usersCover(pictures + QStringLiteral("/cover_s.bmp"));
    ASSERT_TRUE(usersCover.open(QIODevice::ReadOnly));
    EXPECT_EQ(usersCover.readAll(), "named like the slideshow's cover");
    EXPECT_EQ(
        m_ui->Texts(),
        QStringList{QStringLiteral("The working files moved. These were not made by this program and stay "
                                   "in %1:\n%2")
                        .arg(pictures, stayed.join('\n'))});
}

// The question and the refusal as the user sees them.
TEST_F(SettingsDialogTest, GalleryOfTheQuestionAndTheRefusal)
{
    // Real message boxes from here on, so that they can be pictured. The fixture's own services
    // are put back at the end of the test.
    auto boxes = std::make_shared<CWidgetUiServices>();
    SetUiServices(boxes);
    QStringList seen;
    // Has to be called before the click that raises the box, since that click does not return
    // until the box is closed. The name and the answer are captured by value because the callback
    // runs after shoot has returned; seen outlives every callback.
    auto shoot = [&](const QString& name, QMessageBox::StandardButton answer) {
        WhenItShows<QMessageBox>(m_dialog.get(), ActiveModal<QMessageBox>,
                                 [&seen, name, answer](QMessageBox* box) {
                                     // No box came up. Nothing is added to seen, so the count
                                     // checked later fails.
                                     if (!box) return;
                                     seen << box->text();
                                     SaveToGallery(box, name);
                                     // Ends the box's exec with this answer, and the Save that was
                                     // waiting for it goes on.
                                     box->done(answer);
                                 });
    };
    shoot(QStringLiteral("settings-folder-refused"), QMessageBox::Ok);
    TypeFolder(File(QStringLiteral("plain.txt"), "a file") + QStringLiteral("/work"));
    Click(m_dialog->SaveButton());
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(SaveToGallery(m_dialog.get(), QStringLiteral("settings-after-refusal")));

    // The working folder in force is typed back in; with the refused one still there, Save would
    // stop before it reached the question.
    TypeFolder(m_doc.m_paths.m_strWorkingFolder);
    ShowOptionPage();
    ChooseStillTime(6);
    shoot(QStringLiteral("settings-apply-question"), QMessageBox::No);
    Click(m_dialog->SaveButton());

    // Puts a file the program did not make into the temp folder under the working folder, so that
    // the move below has something to leave behind and report.
    File(QStringLiteral("app/") + QFileInfo(m_doc.m_paths.m_strWorkingFolder).fileName() +
             QStringLiteral("/temp/my notes.txt"),
         "the user's");
    CSettingsDialog again(m_doc);
    again.show();
    QLineEdit* edit = again.NormalPage()->FolderEdit();
    edit->selectAll();
    QTest::keyClicks(edit, m_dir.path() + QStringLiteral("/moved"));
    shoot(QStringLiteral("settings-files-stayed"), QMessageBox::Ok);
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    // The entries are read by index next, so the test stops here if a box is missing.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Can not use ")));
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("Apply the new photo duration to all 4 photos?")));
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("The working files moved.")));

    // Settings the preference file cannot take.
    m_doc.m_paths.m_strPreferenceFile =
        File(QStringLiteral("blocker"), "a file") + QStringLiteral("/referenceFile.xml");
    CSettingsDialog unsaved(m_doc);
    unsaved.show();
    shoot(QStringLiteral("settings-not-saved"), QMessageBox::Ok);
    // Save is clicked without any edit; the preference file is written all the same, and the
    // failure is reported.
    QTest::mouseClick(unsaved.SaveButton(), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 4);
    EXPECT_TRUE(seen[3].startsWith(QStringLiteral("Cannot save the settings to '")));
    SetUiServices(m_ui);
}
