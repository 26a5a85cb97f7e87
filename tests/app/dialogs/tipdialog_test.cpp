/*
 * Drives the tip dialog and the about dialog through their real widgets and compares texts, flags
 * and dialog results with literals. The tip tests share a fixture that empties the settings,
 * writes a Tips.txt into a temporary directory and opens dialogs on that directory. State passes
 * from one dialog to the next through the settings store and g_ShowTipsAtStartup, so both are
 * reset before each tip test. The application object has to be set up before a widget is created,
 * and a tips file has to be written before the dialog that reads it is opened.
 */
#include "app/appsettings.h"
#include "app/apptestapp.h"
#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/tipdialog.h"
#include "messages/messagewindow.h"
#include "resourceids.h"
#include "widgets/hyperlink.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TipDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureAppTestApp();
        OpenAppSettings().clear();
        // The flag is a global that outlives a test, so clearing the settings store alone would
        // leave it as the previous test set it.
        g_ShowTipsAtStartup = false;
    }
    void WriteTips(const QByteArray& text)
    {
        QFile file(m_dir.path() + QStringLiteral("/Tips.txt"));
        // The file is opened without text translation, so "\r\n" reaches the disk as written.
        // Truncation keeps no tail of a longer earlier file. A failed assertion leaves this helper
        // only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    std::unique_ptr<CTipOfTodayDialog> Open()
    {
        // Without a parent widget the unique_ptr is the sole owner, and the dialog dies with it.
        return std::make_unique<CTipOfTodayDialog>(nullptr, m_dir.path());
    }
    template <class T> static T* Control(QWidget* dialog, int id)
    {
        // Gives null when no child has that name and type. The callers use the result at once, so
        // a wrong id crashes instead of failing an expectation.
        return dialog->findChild<T*>(ControlObjectName(id));
    }
    static void ClickNext(QWidget* dialog)
    {
        QTest::mouseClick(Control<QPushButton>(dialog, IDC_TIP_NEXT), Qt::LeftButton);
    }
    QTemporaryDir m_dir;
};

} // namespace

// Tabs separate the fields in the order tip text, header, footer, help id. A line may stop early:
// "third tip" has no tab, so its footer is empty, and the second line has no help id, which reads
// as 0.
TEST_F(TipDialogTest, SplitsTheFieldsOfATipLine)
{
    WriteTips("first tip\tHeader one\tFooter one\t42\n"
              "second tip\t\tFooter two\n"
              "third tip\n");
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTipText(), "first tip");
    EXPECT_EQ(dialog->GetHeader(), "Header one");
    EXPECT_EQ(dialog->GetFooter(), "Footer one");
    EXPECT_EQ(dialog->GetHelpId(), 42);
    dialog->show();
    EXPECT_EQ(Control<QLabel>(dialog.get(), IDC_TIP_HEADER)->text(), "Header one");
    EXPECT_EQ(Control<QLabel>(dialog.get(), IDC_TIP_TEXT)->text(), "first tip");
    EXPECT_TRUE(SaveToGallery(dialog.get(), QStringLiteral("tip_dialog")));

    ClickNext(dialog.get());
    // An empty header field keeps the default header; the line end stays with the last field.
    EXPECT_EQ(dialog->GetTipText(), "second tip");
    EXPECT_EQ(dialog->GetHeader(), "Did you know...");
    EXPECT_EQ(dialog->GetFooter(), "Footer two\n");
    EXPECT_EQ(dialog->GetHelpId(), 0);
    ClickNext(dialog.get());
    EXPECT_EQ(dialog->GetTipText(), "third tip\n");
    EXPECT_EQ(dialog->GetFooter(), "");
}

// A line that starts with a semicolon, tab, space or line end is no tip, which leaves "one" and
// "two" here. The carriage return of "one\r\n" is dropped while the newline stays in the text.
TEST_F(TipDialogTest, SkipsCommentsAndIndentedLinesAndWrapsAfterTheLast)
{
    WriteTips("; a comment\n"
              "\tindented\n"
              " spaced\n"
              "\n"
              "one\r\n"
              "; another\n"
              "two\n");
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTipText(), "one\n");
    dialog->show();
    ClickNext(dialog.get());
    EXPECT_EQ(dialog->GetTipText(), "two\n");
    ClickNext(dialog.get());
    EXPECT_EQ(dialog->GetTipText(), "one\n");
}

// Each temporary dialog is destroyed at the end of its statement, so the next one must pick up the
// place from state that outlives it. The two files are written within moments of each other and
// the stamp text counts whole seconds, so an old stamp is stored by hand to make the second file
// count as new.
TEST_F(TipDialogTest, EveryStartMovesOnByOneTipUntilTheFileIsReplaced)
{
    WriteTips("one\ntwo\nthree\n");
    EXPECT_EQ(Open()->GetTipText(), "one\n");
    EXPECT_EQ(Open()->GetTipText(), "two\n");
    EXPECT_EQ(Open()->GetTipText(), "three\n");
    EXPECT_EQ(Open()->GetTipText(), "one\n");
    EXPECT_EQ(Open()->GetTipText(), "two\n");

    // A new file (another time stamp) starts at its first tip again.
    OpenAppSettings().setValue(QStringLiteral("Tip/TimeStamp"), QStringLiteral("Thu Jan  1 00:00:00 1970"));
    WriteTips("alpha\nbeta\n");
    EXPECT_EQ(Open()->GetTipText(), "alpha\n");
    EXPECT_EQ(Open()->GetTipText(), "beta\n");
}

TEST_F(TipDialogTest, MissingOrTiplessFilesShowTheOopsTexts)
{
    {
        auto dialog = Open();
        EXPECT_FALSE(dialog->IsTipsFileOpen());
        EXPECT_EQ(dialog->GetHeader(), "Oops!");
        EXPECT_EQ(dialog->GetTipText(), "Tips file does not exist in the prescribed directory");
        dialog->show();
        EXPECT_FALSE(Control<QPushButton>(dialog.get(), IDC_TIP_NEXT)->isEnabled());
        EXPECT_TRUE(SaveToGallery(dialog.get(), QStringLiteral("tip_dialog_missing")));
    }
    // A dialog that found no file must not store a reading position.
    EXPECT_FALSE(OpenAppSettings().contains(QStringLiteral("Tip/FilePos")));

    // Only skipped lines: the search ends after one pass instead of wrapping for ever.
    WriteTips("; nothing\n\tbut\n comments\n");
    auto dialog = Open();
    // The file itself opens, so this is true although the header reports that there is no tip to
    // show.
    EXPECT_TRUE(dialog->IsTipsFileOpen());
    EXPECT_EQ(dialog->GetHeader(), "Oops!");
    dialog->show();
    ClickNext(dialog.get());
    EXPECT_EQ(dialog->GetHeader(), "Oops!");
}

TEST_F(TipDialogTest, CloseStoresTheShowFlagAndEscapeDoesNot)
{
    WriteTips("one\n");
    const QString key = QStringLiteral("TipEveryDay/TipDisplayFlag");
    struct Case
    {
        bool viaClose;
        bool expectedFlag;
        bool written;
    };
    // The first case leaves with Escape and expects no change; the second leaves through the close
    // button and expects both the global and the stored key to be set. The flag starts as false,
    // so one click ticks the box.
    for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
        OpenAppSettings().remove(key);
        g_ShowTipsAtStartup = false;
        auto dialog = Open();
        dialog->show();
        QTest::mouseClick(Control<QCheckBox>(dialog.get(), IDC_TIP_STARTUP), Qt::LeftButton);
        if (c.viaClose)
            QTest::mouseClick(Control<QPushButton>(dialog.get(), IDOK), Qt::LeftButton);
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(g_ShowTipsAtStartup, c.expectedFlag) << c.viaClose;
        EXPECT_EQ(OpenAppSettings().contains(key), c.written) << c.viaClose;
        if (c.written) {
            EXPECT_EQ(OpenAppSettings().value(key).toString(), "1");
            ReadRegistrySettings();
            EXPECT_TRUE(g_ShowTipsAtStartup);
        }
    }
}

TEST(AboutDialog, ShowsTheVersionAndTheHomeLinkOnlyWhenOneIsSet)
{
    EnsureAppTestApp();
    OpenAppSettings().clear();
    // With an empty store this read has to yield the default version, here "2.0.0".
    ReadRegistrySettings();
    EXPECT_EQ(g_ProductVersion, "2.0.0");
    {
        CAboutDialog about;
        about.show();
        EXPECT_EQ(about.ProductLabel()->text(), "Tavin Morvane 2.0.0");
        EXPECT_FALSE(about.HomeLink()->isVisible());
        QTest::keyClick(&about, Qt::Key_Return);
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
    QSettings settings = OpenAppSettings();
    settings.setValue(QStringLiteral("Version"), QStringLiteral("3.0.6"));
    settings.setValue(QStringLiteral("Link/Home"), QStringLiteral("https://example.org/"));
    settings.sync();
    // The earlier read saw an empty store, so the settings are read again before the second dialog
    // is built.
    ReadRegistrySettings();
    CAboutDialog about;
    about.show();
    EXPECT_EQ(about.ProductLabel()->text(), "Tavin Morvane 3.0.6");
    EXPECT_TRUE(about.HomeLink()->isVisible());
    EXPECT_EQ(about.HomeLink()->GetTargetUrl(), "https://example.org/");
    EXPECT_EQ(about.HomeLink()->GetUnderlineMode(), 1);
    EXPECT_TRUE(SaveToGallery(&about, QStringLiteral("about_dialog")));
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_EQ(about.result(), QDialog::Rejected);
}
