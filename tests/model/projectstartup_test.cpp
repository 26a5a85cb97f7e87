/*
 * Starts a project document on a scratch program folder and checks what it reads from and writes
 * to referenceFile.xml, and which output profile and numbered working folder it ends up with. A
 * start is a new CProjectDocument followed by Initialize, so a restart is a second document on the
 * same folder, linked to the first only by what was left on disk. Expected file contents come from
 * a stored fixture text with the run counter, project number and program path filled in.
 */
#include "model/projectdocument.h"
#include "scratchfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A program folder with or without the shipped profiles.
class StartupPreferences : public testing::Test
{
protected:
    QString App(bool withProfiles)
    {
        const QString app = m_dir.File("app");
        QDir().mkpath(app);
        // The profiles are linked, not copied, so a test that writes its own must ask for a folder
        // without them.
        if (withProfiles) QFile::link(QStringLiteral(TM_SOURCE_DIR "/dist/profile"), app + "/profile");
        return app;
    }
    QByteArray FirstStartFile(const QString& app, int runTimes, int project)
    {
        QFile file(QStringLiteral(TM_SOURCE_DIR "/tests/fixtures/preferencefile/first_start.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        // Going to bare line feeds first and then to CRLF gives the same bytes whichever line ends
        // the fixture was checked out with, and never doubles a carriage return.
        text.replace("\r\n", "\n");
        text.replace("\n", "\r\n");
        text.replace("<RunTimes>0<", "<RunTimes>" + QByteArray::number(runTimes) + "<");
        text.replace("/Project_1", "/Project_" + QByteArray::number(project));
        // The path goes in last so that the replacements above cannot alter text that belongs to
        // it.
        return text.replace("@APP@", app.toUtf8());
    }

    CScratchFolder m_dir;
};

TEST_F(StartupPreferences, AFirstStartWritesTheDefaultPreferencesAndARestartAdvancesTheRunCounter)
{
    const QString app = App(true);
    {
        // The block ends this document's life before the restarts below begin.
        CProjectDocument doc;
        EXPECT_EQ(doc.Initialize(app), 0);
        // No SavePreferences has been called, so Initialize itself must have written the file.
        EXPECT_EQ(m_dir.Read("app/referenceFile.xml"), FirstStartFile(app, 0, 1));
        EXPECT_EQ(doc.m_preferences.m_nRunTimes, 0);
        EXPECT_TRUE(QFileInfo(app + "/Project_1/temp").isDir());
        EXPECT_FALSE(QFileInfo(app + "/Project_1/Output").exists());
        EXPECT_EQ(doc.m_paths.m_strProjectFile, app + "/project0.prg");
        EXPECT_EQ(doc.m_outputProfiles.GetOutputExtension(), "mpg");
        EXPECT_EQ(doc.m_defaultSetting.m_nFrameRateIndex, 0);
        EXPECT_EQ(doc.m_bModified, 0);
        // The transition covers come from the folder the document was started with.
        EXPECT_EQ(doc.m_effectSet.GetCoverPath(0), app + "/EffectCover/random.jpg");
    }
    // Run 1 expects counter 1 and Project_2, run 2 expects counter 2 and Project_3, since the
    // first start counted as 0 and took Project_1.
    for (int run = 1; run <= 2; ++run) {
        CProjectDocument doc;
        EXPECT_EQ(doc.Initialize(app), 0);
        EXPECT_EQ(doc.m_preferences.m_nRunTimes, run);
        // Every start works in a new working folder; the file names the one of its start.
        EXPECT_EQ(doc.m_paths.m_strWorkingFolder, app + QStringLiteral("/Project_%1").arg(run + 1));
        EXPECT_EQ(m_dir.Read("app/referenceFile.xml"), FirstStartFile(app, run, run + 1));
    }
}

TEST_F(StartupPreferences, SavedPreferencesComeBackAtTheNextStart)
{
    const QString app = App(false);
    {
        CProjectDocument doc;
        doc.Initialize(app);
        doc.m_preferences.m_nAspectRatio = 1;
        doc.m_preferences.m_bLoopAudio = false;
        doc.m_preferences.m_strSearchPath = "/pictures";
        doc.m_defaultSetting.m_nFrameRateIndex = 1;
        doc.m_defaultSetting.m_effect.m_nStillTime = 7;
        doc.m_defaultSetting.m_effect.m_nTransitionTime = 4;
        // The cast is unchecked and relies on effect 3 being the blinds transition; the pair set
        // here is what GetValues must return after the restart.
        static_cast<CTransitionBlindsParam*>(doc.m_effectSet.GetParam(3))->SetParam(0, 6);
        ASSERT_EQ(doc.SavePreferences(), 0);
    }
    CProjectDocument doc;
    doc.Initialize(app);
    EXPECT_EQ(doc.m_preferences.m_nRunTimes, 1);
    EXPECT_EQ(doc.m_preferences.m_nAspectRatio, 1);
    EXPECT_FALSE(doc.m_preferences.m_bLoopAudio);
    EXPECT_EQ(doc.m_preferences.m_strSearchPath, "/pictures");
    EXPECT_EQ(doc.m_defaultSetting.m_effect.m_nStillTime, 7);
    EXPECT_EQ(doc.m_defaultSetting.m_effect.m_nTransitionTime, 4);
    EXPECT_EQ(doc.m_effectSet.GetParam(3)->GetValues(), std::make_pair(0, 6));
    // No profile could be read: the stored frame-rate index stays.
    EXPECT_EQ(doc.m_defaultSetting.m_nFrameRateIndex, 1);
    EXPECT_EQ(doc.m_outputProfiles.GetCurrentProfile(), nullptr);
    EXPECT_EQ(doc.m_outputProfiles.GetOutputExtension(), "mpg");
}

// Every value element of the file, each changed from its first-start value, comes back out of the
// document as it went in: a value the document does not hold fails here without being named.
TEST_F(StartupPreferences, EveryStoredValueSurvivesTheDocument)
{
    const QString app = App(false);
    // Written by the run and never read back, or compared by the reading itself.
    const QStringList runOwn = {"VERSION", "RunTimes", "AppPath", "workingPath", "outputPath"};
    // The counter starts at 4 but the project number at 1: no earlier start has used this folder,
    // so the document is expected to take Project_1 whatever the counter says.
    QByteArray text = FirstStartFile(app, 4, 1);
    // Only the part before the effect sets is altered; the rest is appended unchanged and must
    // also come back byte for byte.
    const QByteArray values = text.left(text.indexOf("<EFFECT_SETS>"));
    QByteArray changed;
    int changedCount = 0;
    for (const QByteArray& line : values.split('\n')) {
        const int open = line.indexOf('>'), close = line.indexOf("</");
        // Lines without a complete element are copied: a missing closing tag gives close -1, and a
        // line holding only a closing tag gives 0, both below open. The name is taken from index
        // 1, so an element must start its line; for RunTimes open is 9 and mid(1, 8) is the name.
        if (open < 0 || close < open || runOwn.contains(QString::fromLatin1(line.mid(1, open - 1)))) {
            changed += line + '\n';
            continue;
        }
        const QByteArray value = line.mid(open + 1, close - open - 1);
        bool number = false;
        const int n = value.toInt(&number);
        // Within every bound the file knows: flags and 0/1 choices swap, counts grow by one.
        int next = n + 1;
        // 0 becomes 1, 1 becomes 0 and 5 becomes 6, so the result always differs from the input.
        if (n <= 1) next = 1 - n;
        const QByteArray other = number ? QByteArray::number(next) : value + "/other";
        changed += line.left(open + 1) + other + line.mid(close) + '\n';
        ++changedCount;
    }
    // Splitting yields one piece more than there are line feeds, yet each piece got one back, so
    // the last is surplus.
    changed.chop(1);
    // The offset is the length of the original part, not of the changed one, because it indexes
    // the original text.
    m_dir.Write("app/referenceFile.xml", changed + text.mid(values.size()));
    CProjectDocument doc;
    doc.Initialize(app);
    ASSERT_EQ(doc.SavePreferences(), 0);
    QByteArray expected = changed + text.mid(values.size());
    // Counted at this start and written as read.
    expected.replace("<RunTimes>4<", "<RunTimes>5<");
    EXPECT_EQ(m_dir.Read("app/referenceFile.xml"), expected);
    // Guards against a loop that skips nearly everything, in which case the comparison above would
    // prove little.
    EXPECT_GE(changedCount, 12);
}

TEST_F(StartupPreferences, TheCurrentProfileSetsTheFrameRate)
{
    // Without stored preferences or shipped profiles, the index checked below can only come from
    // the profile written here.
    const QString app = App(false);
    const QByteArray group = "<av_output_profile_group count=\"1\"><group id=\"0\" desc=\"d\" folder=\"g\"/>"
                             "</av_output_profile_group>";
    m_dir.Write("app/profile/avoutput/profile_group.xml", group);
    QFile source(QStringLiteral(TM_SOURCE_DIR "/dist/profile/avoutput/video/dvd_pal.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray pal = source.readAll();
    // The replacement hits only an index that is the last attribute of a self-closed element; this
    // is the group's one profile.
    m_dir.Write("app/profile/avoutput/g/pal.xml", pal.replace("list_index=\"1\"/>", "list_index=\"0\"/>"));
    CProjectDocument doc;
    doc.Initialize(app);
    EXPECT_EQ(doc.m_defaultSetting.m_nFrameRateIndex, 1);
    EXPECT_EQ(doc.m_outputProfiles.GetOutputExtension(), "mpg");
}

TEST_F(StartupPreferences, NewProjectFoldersGoToTheNextWorkingFolder)
{
    const QString app = App(false);
    CProjectDocument doc;
    doc.Initialize(app);
    // Initialize has already taken Project_1, so this call moves on to Project_2. Unlike a plain
    // start, it also creates the Output folder.
    doc.CreateProjectFolders();
    EXPECT_EQ(doc.m_paths.m_strWorkingFolder, app + "/Project_2");
    EXPECT_EQ(doc.m_defaultSetting.m_strTempFolder, app + "/Project_2/temp");
    EXPECT_EQ(doc.m_defaultSetting.m_strOutputFolder, app + "/Project_2/Output");
    for (const char* folder : {"/Project_2", "/Project_2/temp", "/Project_2/Output"})
        EXPECT_TRUE(QFileInfo(app + folder).isDir()) << folder;
    EXPECT_TRUE(doc.IsOwnFolder(app + "/Project_2/Output"));
}

} // namespace
