/*
 * Checks how the program derives its folder and file paths, and with them the country table, the
 * default preferences and the reading of the placeholder image. Most tests share a fixture that
 * owns a temporary folder; they put real files, folders, links or a FIFO in it and compare the
 * names that come back. The next working folder and the next project file depend on what is on
 * disk at the time of the call, so a test creates its entries before it asks. Working-folder
 * numbering is driven by a table of cases through a parameterised fixture.
 */
#include "model/apppaths.h"
#include "model/projectdocument.h"
#include "model/testtmp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AppPathsTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. Without it Path() would build names
    // on an empty folder path, which point at the root of the file system.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void MakeFile(const QString& name) const
    {
        // The file stays empty, as only its name matters to these tests. A failed ASSERT leaves
        // just this helper, not the test that called it.
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void MakeFolder(const QString& name) const { ASSERT_TRUE(QDir().mkpath(Path(name))); }

    // GoogleTest builds a new fixture object for each test, so no Project_ or project entries
    // carry over from one test to the next.
    QTemporaryDir m_dir = MakeTestDir();
};

TEST(CountryTvSystemTable, HoldsTheStoredNamesAndTheirSystems)
{
    // A fatal check, because the fixed rows 71 and 88 are read below and must lie inside the
    // table.
    ASSERT_EQ(std::size(CountryTvSystemTable), 89u);
    EXPECT_STREQ(CountryTvSystemTable[0].m_pszName, "Algeria");
    EXPECT_STREQ(CountryTvSystemTable[88].m_pszName, "Zran");
    // The names are compared byte for byte, so the comma in "TaiWan," has to stay.
    const char* ntsc[] = {"Bolivia", "Canada",   "Chile",       "Colombia", "CostaRica",   "Cuba",
                          "Haiti",   "Honduras", "Jamaica",     "Japan",    "South Korea", "Mexico",
                          "Panama",  "Peru",     "Philippines", "TaiWan,",  "U.S.A",       "Venezuela"};
    int ntscRows = 0;
    for (const CCountryTvSystem& country : CountryTvSystemTable) {
        const bool listed = std::any_of(std::begin(ntsc), std::end(ntsc), [&](const char* name) {
            return std::strcmp(name, country.m_pszName) == 0;
        });
        // Each row is checked against the list: a listed country must hold 0, every other one 1.
        EXPECT_EQ(country.m_nPal, listed ? 0 : 1) << country.m_pszName;
        ntscRows += country.m_nPal == 0;
    }
    // The list has 18 names, so this count also shows that each of them has a row. A listed name
    // with no row would pass the loop unnoticed.
    EXPECT_EQ(ntscRows, 18);
    EXPECT_STREQ(CountryTvSystemTable[71].m_pszName, "Swaden,");
}

TEST(AppPaths, DocumentStartsAtTheDefaultPreferences)
{
    CProjectDocument doc;
    const PreferenceValues& prefs = doc.m_preferences;
    EXPECT_EQ(prefs.m_strNationName, "U.S.A");
    EXPECT_EQ(prefs.m_nNationTvFormat, 0);
    EXPECT_FALSE(prefs.m_bUseNation);
    EXPECT_EQ(prefs.m_nTvFormat, 0);
    EXPECT_EQ(prefs.m_nAspectRatio, 0);
    EXPECT_TRUE(prefs.m_bLoopAudio);
    EXPECT_FALSE(prefs.m_bRandomImageEffect);
    EXPECT_TRUE(prefs.m_bRandomTransition);
    EXPECT_EQ(prefs.m_nRunTimes, 0);
    EXPECT_TRUE(prefs.m_strDefaultImage.isEmpty());
    // Paths stay empty until SetAppDirectory is called.
    EXPECT_TRUE(doc.m_paths.m_strLogFile.isEmpty());
}

TEST_F(AppPathsTest, SetAppDirectoryBuildsEveryPath)
{
    MakeFolder("prog");
    MakeFolder("data");
    // Two separate folders, so that each expected path shows which of the two it is built from.
    const QString prog = Path("prog"), data = Path("data");
    CAppPaths paths;
    paths.SetAppDirectory(prog, data);
    EXPECT_EQ(paths.m_strAppFolder, prog);
    EXPECT_EQ(paths.m_strWritableFolder, data);
    // The data folder holds no Project_ entry yet, hence number 1.
    EXPECT_EQ(paths.m_strWorkingFolder, data + "/Project_1");
    EXPECT_EQ(paths.m_strPreferenceFile, data + "/referenceFile.xml");
    EXPECT_EQ(paths.m_strLogFile, data + "/log.txt");
    EXPECT_EQ(paths.m_strNtscMenuBackground, prog + "/menu_pic/ntsc_menu_background.jpg");
    EXPECT_EQ(paths.m_strPalMenuBackground, prog + "/menu_pic/pal_menu_background.jpg");
    EXPECT_EQ(paths.m_strDefaultMusic, prog + "/menu_pic/default.mp3");
    EXPECT_EQ(paths.m_strNtscBackground, prog + "/menu_pic/NTSC_BG.png");
    EXPECT_EQ(paths.m_strPalBackground, prog + "/menu_pic/PAL_BG.png");
    EXPECT_EQ(paths.m_strSilentAudio, prog + "/menu_pic/silent.mp2");
}

// The document's preferences that name the program folder start there; the others stay.
TEST_F(AppPathsTest, DocumentSetAppDirectoryStartsThePreferencesThatNameIt)
{
    MakeFolder("prog");
    const QString prog = Path("prog");
    CProjectDocument doc;
    // Both values are moved off their defaults first. Afterwards the run count is back at 0 while
    // the country is still "Japan", which tells the preferences that start again from those that
    // stay.
    doc.m_preferences.m_nRunTimes = 9;
    doc.m_preferences.m_strNationName = "Japan";
    doc.SetAppDirectory(prog, prog);
    EXPECT_EQ(doc.m_paths.m_strAppFolder, prog);
    EXPECT_EQ(doc.m_preferences.m_nRunTimes, 0);
    EXPECT_EQ(doc.m_preferences.m_strSearchPath, prog);
    EXPECT_EQ(doc.m_preferences.m_strDefaultImage, prog + "/res/defaultImage.bmp");
    EXPECT_EQ(doc.m_preferences.m_strNationName, "Japan");
}

// The placeholder's path comes from the preference file: only a regular local file is read, so a
// FIFO does not hang the start-up and a folder or an address name reads nothing.
TEST_F(AppPathsTest, DefaultImageIsReadOnlyFromARegularLocalFile)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    // BMP keeps the colour exactly, so the pixel read back below can be compared for equality.
    picture.fill(0xff336699);
    ASSERT_TRUE(picture.save(Path("default.bmp"), "BMP"));
    ASSERT_EQ(mkfifo(Path("fifo.bmp").toLocal8Bit().constData(), 0600), 0);
    MakeFolder("folder.bmp");
    // Pairs a path with whether a picture should come back. The second row reads the image in the
    // program's own res folder, so that file has to exist and decode too.
    const struct
    {
        QString path;
        bool read;
    } cases[] = {{Path("default.bmp"), true},  {QString(TM_PROGRAM_DIR) + "/res/defaultImage.bmp", true},
                 {Path("fifo.bmp"), false},    {Path("folder.bmp"), false},
                 {Path("missing.bmp"), false}, {QStringLiteral("http://example.com/default.bmp"), false}};
    for (const auto& c : cases) {
        const QImage image = ReadDefaultImage(c.path);
        // A null image is the only sign of a refused path.
        EXPECT_EQ(!image.isNull(), c.read) << c.path.toStdString();
        if (c.path == Path("default.bmp")) {
            EXPECT_EQ(image.pixel(2, 1), 0xff336699u);
        }
    }
}

TEST_F(AppPathsTest, WritableProgramFolderTakesTheWrittenFiles)
{
    CAppPaths paths;
    // With no second argument SetAppDirectory has to settle the writable folder itself, and a
    // program folder that can be written to is taken.
    paths.SetAppDirectory(m_dir.path());
    EXPECT_EQ(paths.m_strWritableFolder, m_dir.path());
    EXPECT_EQ(paths.m_strLogFile, Path("log.txt"));
}

// One numbering case. The label becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct WorkingFolderCase
{
    const char* label;
    std::vector<std::string> entries; // a trailing '/' makes a folder, else a file
    const char* expected;
};

class NewWorkingFolder : public AppPathsTest, public testing::WithParamInterface<WorkingFolderCase>
{
};

TEST_P(NewWorkingFolder, TakesOnePastTheHighestNumber)
{
    for (const std::string& entry : GetParam().entries) {
        const QString name = QString::fromStdString(entry);
        if (name.endsWith('/'))
            MakeFolder(name);
        else
            MakeFile(name);
    }
    EXPECT_EQ(NewWorkingFolderName(m_dir.path()), Path(GetParam().expected));
}

// The result is one past the highest number found, not the first gap: 1 and 7 give 8. Files count
// like folders, so a file numbered 12 beats folder 3 and gives 13. Leading digits are enough, and
// a space before them is accepted: "5abc" and " 6" read as 5 and 6, giving 7. Zero, negative,
// absent and non-numeric endings never raise the number above the starting 1. The prefix is
// case-sensitive. A number too large for 32 bits is passed over, so 99999999999 beside 1 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Entries, NewWorkingFolder,
    testing::Values(
        WorkingFolderCase{"None", {}, "Project_1"},
        WorkingFolderCase{"Gaps", {"Project_1/", "Project_7/", "Project_x/"}, "Project_8"},
        WorkingFolderCase{"FilesCount", {"Project_12", "Project_3/"}, "Project_13"},
        WorkingFolderCase{"ZeroAndBelow", {"Project_0/", "Project_-4/", "Project_/"}, "Project_1"},
        WorkingFolderCase{"NumberThenText", {"Project_5abc/", "Project_ 6/"}, "Project_7"},
        WorkingFolderCase{"OtherCaseIgnored", {"project_9/", "PROJECT_9/", "Project_2/"}, "Project_3"},
        WorkingFolderCase{"SaturatedNumber", {"Project_99999999999/", "Project_1/"}, "Project_2"}),
    [](const testing::TestParamInfo<WorkingFolderCase>& info) { return info.param.label; });

TEST_F(AppPathsTest, MissingFolderGivesTheFirstNumber)
{
    // A folder that does not exist is treated like an empty one and is no error.
    EXPECT_EQ(NewWorkingFolderName(Path("absent")), Path("absent/Project_1"));
}

TEST_F(AppPathsTest, ProjectFileNameSkipsEveryExistingFile)
{
    CAppPaths paths;
    paths.SetAppDirectory(m_dir.path(), m_dir.path());
    // Project files count from 0, whereas working folders count from 1.
    EXPECT_EQ(paths.NextProjectFileName(), Path("project0.prg"));
    MakeFile("project0.prg");
    MakeFile("project1.prg");
    EXPECT_EQ(paths.NextProjectFileName(), Path("project2.prg"));

    // Taken even when it cannot be read, and a dangling link is taken too.
    ASSERT_TRUE(QFile::setPermissions(Path("project0.prg"), QFileDevice::Permissions()));
    // The link's target does not exist, so a check that follows links would call project2.prg
    // free. With the folder project3.prg taken as well, the next name is number 4.
    ASSERT_EQ(symlink("/nonexistent/target.prg", Path("project2.prg").toLocal8Bit().constData()), 0);
    MakeFolder("project3.prg");
    EXPECT_EQ(paths.NextProjectFileName(), Path("project4.prg"));

    // Stores the name that NextProjectFileName would return. No file was created since the last
    // call, so it is number 4 again.
    paths.RenewProjectFileName();
    EXPECT_EQ(paths.m_strProjectFile, Path("project4.prg"));
}

TEST_F(AppPathsTest, RenewWorkingFolderNamesANewOne)
{
    MakeFolder("Project_4");
    CAppPaths paths;
    // Works without an earlier SetAppDirectory, because the parent folder is passed in.
    paths.RenewWorkingFolder(m_dir.path());
    EXPECT_EQ(paths.m_strWorkingFolder, Path("Project_5"));
}

TEST(GetAppDirectory, EndsWithASeparator)
{
    const QString folder = GetAppDirectory();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QDir(folder).exists());
}

} // namespace
