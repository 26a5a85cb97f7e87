#include "skin/skinfile.h"
#include "skin/skinlibrary.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A page class of its own: Qt styles the background of plain QWidgets only.
class CTestPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

TEST(SkinFile, SectionsAreKeyedByObjectNameWithoutCase)
{
    CSkinFile file;
    file.Parse("ignored before any section\n; a comment\n[Dialog]\nQDialog { color: red; }\n"
               "[back]\nQWidget { color: blue; }\n[dialog]\nQLabel { color: green; }\n[]\nstray\n");
    ASSERT_TRUE(file.IsLoaded());
    EXPECT_TRUE(file.HasObject("DIALOG"));
    EXPECT_TRUE(file.StyleFor("Dialog").contains("QDialog { color: red; }"));
    EXPECT_TRUE(file.StyleFor("Dialog").contains("QLabel { color: green; }")); // repeated section adds
    EXPECT_TRUE(file.StyleFor("back").contains("color: blue"));
    // "[]" is no section name: its lines belong to the section before.
    EXPECT_TRUE(file.StyleFor("dialog").contains("stray"));
    EXPECT_FALSE(file.StyleFor("Dialog").contains("ignored"));
    EXPECT_FALSE(file.HasObject("missing"));
    EXPECT_TRUE(file.StyleFor("missing").isEmpty());
}

TEST(SkinFile, MissingFileIsReported)
{
    CSkinFile file;
    EXPECT_FALSE(file.Load("/nonexistent/tavinskinpss.smf"));
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_FALSE(file.ErrorText().isEmpty());
}

// The shipped skin names every object the program asks for.
TEST(SkinFile, ShippedSkinHasEveryProgramObject)
{
    const QString path = SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"));
    EXPECT_TRUE(path.endsWith("/dist/tavinskinpss.smf"));
    CSkinFile file;
    ASSERT_TRUE(file.Load(path));
    for (const char* name : {"Dialog", "maindialog", "childdialog1", "back", "childdialog3"}) {
        EXPECT_TRUE(file.HasObject(name)) << name;
        EXPECT_FALSE(file.StyleFor(name).trimmed().isEmpty()) << name;
    }
}

TEST(SkinFile, FailedLoadDropsTheEarlierSkin)
{
    CSkinFile file;
    ASSERT_TRUE(file.Load(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    EXPECT_FALSE(file.Load("/nonexistent/tavinskinpss.smf"));
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_FALSE(file.HasObject("Dialog"));
}

// Start-up order aside, the default dialog object is kept whenever it is named.
TEST(SkinLibraryOrder, DefaultDialogSkinNamedBeforeInitialiseIsKept)
{
    SkinSetDefaultDialogSkin("Dialog");
    SkinInitialise();
    ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    QDialog dialog;
    dialog.show();
    EXPECT_EQ(SkinObjectOf(&dialog), "Dialog");
    SkinShutdown();
    QDialog afterShutdown;
    afterShutdown.show();
    EXPECT_TRUE(SkinObjectOf(&afterShutdown).isEmpty());
}

class SkinLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SkinInitialise();
        ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    }
    void TearDown() override { SkinShutdown(); }
};

TEST_F(SkinLibrary, DialogsTakeTheDefaultObjectWhenShown)
{
    QDialog before;
    SkinSetDefaultDialogSkin("Dialog");
    QDialog after;
    after.show();
    EXPECT_EQ(SkinObjectOf(&after), "Dialog");
    EXPECT_EQ(after.styleSheet(), LoadedSkin().StyleFor("Dialog"));
    // A dialog created before the call also takes it at its first show.
    before.show();
    EXPECT_EQ(SkinObjectOf(&before), "Dialog");
}

TEST_F(SkinLibrary, NamedAndExcludedWindowsKeepTheirOwnLook)
{
    SkinSetDefaultDialogSkin("Dialog");
    QDialog main;
    SkinSetWindowSkin(&main, "maindialog");
    main.show();
    EXPECT_EQ(SkinObjectOf(&main), "maindialog");
    EXPECT_EQ(main.styleSheet(), LoadedSkin().StyleFor("maindialog"));

    QDialog selfPainted;
    SkinExcludeWindow(&selfPainted);
    selfPainted.show();
    EXPECT_TRUE(SkinObjectOf(&selfPainted).isEmpty());
    EXPECT_TRUE(selfPainted.styleSheet().isEmpty());

    // Exclusion followed by a name: the name alone decides (the pages do this).
    CTestPage page(&main);
    SkinExcludeWindow(&page);
    SkinSetWindowSkin(&page, "childdialog1");
    EXPECT_EQ(SkinObjectOf(&page), "childdialog1");
    EXPECT_EQ(page.styleSheet(), LoadedSkin().StyleFor("childdialog1"));
    // The page paints its object's background (childdialog1's) instead of showing its window's.
    main.resize(120, 80);
    page.setGeometry(10, 10, 40, 40);
    page.show();
    EXPECT_EQ(main.grab().toImage().pixelColor(30, 30), QColor(0xee, 0xf2, 0xf7));

    // An unknown object leaves the window unstyled rather than failing.
    QWidget other;
    SkinSetWindowSkin(&other, "nosuchobject");
    EXPECT_TRUE(other.styleSheet().isEmpty());
    SkinSetWindowSkin(nullptr, "back");
    SkinExcludeWindow(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "skin_test.moc"
