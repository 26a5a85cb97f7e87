/*
 * Drives the settings dialog with simulated clicks and key presses and checks what reaches the
 * project document. The fixture builds a document with four pictures and opens a dialog on it; the
 * tests change controls, press Save or Cancel, and then read the document, the preference file or
 * the messages sent to the main window. Where a test needs a second round it builds another dialog
 * on the same document, which starts from the values saved before. Controls on the Option page are
 * reached after switching to that tab.
 */
#include "app/dialogs/settingsdialog.h"
#include "apptestapp.h"
#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/imageeffects.h"
#include "model/projectfixture.h"
#include "resourceids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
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
    void SetUp() override
    {
        EnsureAppTestApp();
        WriteTestProfile(m_app, QStringLiteral("58514"), QStringLiteral("0"));
        // A fatal failure here ends SetUp, and the test body is then skipped, so no test runs on a
        // half-built project.
        ASSERT_TRUE(m_doc.m_outputProfiles.Load(m_app));
        // Preferences go to a file in the test's own folder, which lets tests read back what Save
        // and Cancel do to it.
        m_doc.m_paths.m_strPreferenceFile = m_app + QStringLiteral("/referenceFile.xml");
        CSlideshow& show = AddSlideshow(QStringLiteral("s"));
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(show.AddImage(Picture(QStringLiteral("p%1.png").arg(i)), m_doc.m_defaultSetting), 0);
        m_doc.EstimateOutputSize();
        // The dialog is built last because its controls take their values from the document.
        m_dialog = std::make_unique<CSettingsDialog>(m_doc);
        m_dialog->show();
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void ShowOptionPage()
    {
        // Clicks the middle of the second tab, index 1, as a user would, instead of setting the
        // page directly.
        QTest::mouseClick(m_dialog->Tabs()->TabBar(), Qt::LeftButton, {},
                          m_dialog->Tabs()->TabBar()->tabRect(1).center());
    }
    void ChooseStillTime(int seconds)
    {
        QComboBox* combo = m_dialog->OptionPage()->StillTime();
        // The combo box is on the Option page, so callers run ShowOptionPage first.
        combo->setFocus();
        // Typing a number on a closed combo box selects the item that starts with it.
        QTest::keyClicks(combo, QString::number(seconds));
        // A fatal check in a helper leaves only the helper; the calling test carries on, though it
        // is marked as failed.
        ASSERT_EQ(combo->currentText(), QString::number(seconds));
    }
    std::vector<int> PictureEffects() const
    {
        // Effects of the first slideshow's pictures, in picture order.
        std::vector<int> effects;
        for (const auto& image : m_doc.m_slideshows[0]->m_images)
            effects.push_back(image->m_setting.m_effect.m_nSingleEffect);
        return effects;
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
    // The value is 0 for 4:3 and 1 for 16:9, so 5 matches neither radio. A second dialog is needed
    // to see it, since the first one was filled before the change.
    m_doc.m_paths.m_nAspectRatio = 5;
    CSettingsDialog odd(m_doc);
    EXPECT_FALSE(odd.NormalPage()->Aspect43()->isChecked());
    EXPECT_FALSE(odd.NormalPage()->Aspect169()->isChecked());
}

TEST_F(SettingsDialogTest, RandomImageEffectDecidesEveryPicturesEffect)
{
    ShowOptionPage();
    QCheckBox* random = m_dialog->OptionPage()->RandomImageEffect();
    // Clicking toggles the box, so it is clicked only when it is off; the test then does not
    // depend on the stored starting value.
    if (!random->isChecked()) Click(random);
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_doc.m_paths.m_bRandomImageEffect);
    // The effects are picked at random, so only their range can be checked: 0 to 19, both ends
    // included.
    for (int effect : PictureEffects()) {
        EXPECT_GE(effect, 0);
        EXPECT_LE(effect, 19);
    }

    CSettingsDialog again(m_doc);
    again.show();
    // The box opens ticked from the value just saved, so a single click clears it.
    QTest::mouseClick(again.OptionPage()->RandomImageEffect(), Qt::LeftButton);
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    EXPECT_FALSE(m_doc.m_paths.m_bRandomImageEffect);
    // Turning the option off resets all four pictures and also the default setting that new
    // pictures start from.
    EXPECT_EQ(PictureEffects(), std::vector<int>(4, kImageEffectNone));
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nSingleEffect, kImageEffectNone);
}

TEST_F(SettingsDialogTest, ADurationOverTheSizeLimitKeepsTheOldOne)
{
    ShowOptionPage();
    // At 8 s the four pictures come to about 4 x 8 x 7.5 = 240 MB, well under the limit, so the
    // change is accepted and becomes the old value for the second half.
    ChooseStillTime(8);
    Click(m_dialog->SaveButton());
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 8);
    // The new duration has to reach pictures already in the project, not just the default setting.
    EXPECT_EQ(m_doc.m_slideshows[0]->m_images[2]->m_setting.m_effect.m_nStillTime, 8);
    EXPECT_FALSE(m_doc.IsOverSizeLimit());

    CSettingsDialog again(m_doc);
    again.show();
    QComboBox* combo = again.OptionPage()->StillTime();
    combo->setFocus();
    // At 200 s the pictures alone would need about 4 x 200 x 7.5 = 6000 MB, over the 4500 MB
    // limit.
    QTest::keyClicks(combo, QStringLiteral("200"));
    ASSERT_EQ(combo->currentText(), "200");
    QTest::mouseClick(again.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 8);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime, 8);
    // The size estimate must fit the restored duration again, not the refused one.
    EXPECT_FALSE(m_doc.IsOverSizeLimit());
    // The control goes back as well, so the dialog does not show a duration the project does not
    // use.
    EXPECT_EQ(combo->currentText(), "8");
}

TEST_F(SettingsDialogTest, CancelChangesNothing)
{
    // Written first so that there is a file whose bytes can be compared after Cancel.
    ASSERT_EQ(m_doc.SavePreferences(), 0);
    QFile prefs(m_doc.m_paths.m_strPreferenceFile);
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray before = prefs.readAll();
    // A QFile that is still open cannot be opened again, and the later read needs a fresh open to
    // start from the beginning.
    prefs.close();
    // Cleared after the setup steps, so a set flag at the end can only come from the dialog.
    m_doc.m_bModified = 0;
    const int still = m_doc.m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime;

    QLineEdit* folder = m_dialog->NormalPage()->FolderEdit();
    // With all the text selected, typing replaces the folder instead of adding to it.
    folder->selectAll();
    QTest::keyClicks(folder, QStringLiteral("/elsewhere"));
    // Controls on both pages are changed, so Cancel has to discard the edits of each page.
    Click(m_dialog->NormalPage()->Aspect169());
    ShowOptionPage();
    ChooseStillTime(9);
    Click(m_dialog->OptionPage()->LoopAudio());
    Click(m_dialog->CancelButton());

    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_EQ(prefs.readAll(), before);
    EXPECT_EQ(m_doc.m_paths.m_nAspectRatio, 0);
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 3);
    EXPECT_EQ(m_doc.m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime, still);
    EXPECT_FALSE(m_doc.m_bModified);
}

TEST_F(SettingsDialogTest, AnAspectChangeMarksTheStructureAndTellsTheMainWindow)
{
    // Stands in for the main window and records just the two messages an aspect change should send
    // it.
    struct CMain : CMessageWindow<CMain, QWidget>
    {
        static std::span<const CMessageEntry<CMain>> MessageTable()
        {
            static constexpr CMessageEntry<CMain> table[] = {{UM_PROJECT_CHANGED, &CMain::Got},
                                                             {UM_ASPECT_CHANGED, &CMain::GotAspect}};
            return table;
        }
        void Got(intptr_t, intptr_t) { m_got.push_back(UM_PROJECT_CHANGED); }
        void GotAspect(intptr_t, intptr_t) { m_got.push_back(UM_ASPECT_CHANGED); }
        std::vector<int> m_got;
    } mainDialog;
    RegisterWindow(kMainDialogWindow, &mainDialog);
    // Cleared first, so that finding it set later proves that Save did it.
    m_doc.m_bStructureChanged = false;
    Click(m_dialog->NormalPage()->Aspect169());
    Click(m_dialog->SaveButton());
    // Delivers what Save has queued for the main window; it must come before the role is cleared.
    QCoreApplication::processEvents();
    RegisterWindow(kMainDialogWindow, nullptr);
    EXPECT_EQ(m_doc.m_paths.m_nAspectRatio, 1);
    EXPECT_TRUE(m_doc.m_bStructureChanged);
    // Comparing the whole list checks the order too and that each message arrives exactly once.
    EXPECT_EQ(mainDialog.m_got, (std::vector<int>{UM_PROJECT_CHANGED, UM_ASPECT_CHANGED}));
    QFile prefs(m_doc.m_paths.m_strPreferenceFile);
    EXPECT_TRUE(prefs.exists());
}
