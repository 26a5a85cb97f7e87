/*
 * Drives CPreferenceFile against real files in a scratch folder and compares both the values in
 * memory and the exact bytes on disk. Loading is not a plain read: a successful load also advances
 * the run counter and writes the file again, so one call plays the part of a program start. The
 * fixture builds a new CPreferenceFile for nearly every step, and what carries over between two
 * "starts" is the file, the fake section's counters and the recorded flag calls. Tests of damaged
 * or foreign input begin with StoredWith(), which edits a correctly built text, so one element at
 * a time is wrong.
 */
#include "model/preferencefile.h"
#include "model/tagdocument.h"
#include "scratchfolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Stands in for the transition defaults: one element, and a record of the calls.
class CFakeSection : public IPreferenceSection
{
public:
    // The second element ends up as an empty child inside EFFECT_SETS, and nothing is closed here.
    // Both stored texts below contain exactly these three lines, so a change here must be made
    // there too.
    void Save(CTagDocument& doc) const override
    {
        doc.AppendElement("EFFECT_SETS");
        doc.AppendElement("TRANSITION_EFFECT_SETTING", {}, false, true);
    }
    // The call is counted before the search, so a load that finds nothing still shows in m_nLoads.
    // m_bFound tells the outcome of the latest call alone.
    bool Load(CTagDocument& doc) override
    {
        ++m_nLoads;
        m_bFound = doc.FindNext("EFFECT_SETS");
        return m_bFound;
    }
    // Counts up over a whole test, because each object made by File() works on the same section.
    int m_nLoads = 0;
    bool m_bFound = false;
};

class PreferenceFile : public testing::Test
{
protected:
    // Sets just the folder and path fields. The other fields keep the defaults PreferenceValues
    // gives itself, and FirstStartText pins those down: for example 2 for transmitTime and 3 for
    // singleTime.
    PreferenceValues Fresh() const
    {
        PreferenceValues v;
        v.m_strAppFolder = QStringLiteral("/opt/tavin morvane");
        v.m_strWorkingFolder = v.m_strAppFolder + "/Project_1";
        v.m_strOutputFolder = v.m_strWorkingFolder + "/Output";
        v.m_strSearchPath = v.m_strAppFolder;
        v.m_strDefaultImage = v.m_strAppFolder + "/res/defaultImage.bmp";
        return v;
    }
    QString Path() const { return m_dir.File("referenceFile.xml"); }
    // Gives a new object on each call, which is how the tests imitate a restart. The callback
    // captures the fixture, so the returned object must not outlive the test.
    CPreferenceFile File()
    {
        return CPreferenceFile(Path(), m_section, [this](bool image, bool transition) {
            m_flagCalls.push_back({image, transition});
        });
    }
    // A stored file with one element's text replaced (or the element removed for a null text).
    QByteArray StoredWith(const char* element, const char* text)
    {
        // These three values differ from the defaults (0, 0 and U.S.A), so a test can tell a value
        // read from the file from one that fell back to its default.
        PreferenceValues v = Fresh();
        v.m_nRunTimes = 4;
        v.m_nAspectRatio = 1;
        v.m_strNationName = "Japan";
        QByteArray bytes = QByteArray::fromStdString(File().BuildText(v));
        const QByteArray open = QByteArray("<") + element + ">";
        const QByteArray close = QByteArray("</") + element + ">\r\n";
        // The opening bracket is part of the search, so looking for <TVFormat> does not stop at
        // <NationTVFormat>, which comes earlier in the text.
        const qsizetype from = bytes.indexOf(open);
        const qsizetype to = bytes.indexOf(close, from) + close.size();
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_GE(from, 0) << element;
        bytes.remove(from, to - from);
        // The replacement goes in at the old position, so the order of the elements stays intact.
        // The text is put in as it is, without escaping. An empty string gives an empty element; a
        // null pointer leaves the element out together with its line end.
        if (text) bytes.insert(from, open + text + close);
        return bytes;
    }

    CScratchFolder m_dir;
    CFakeSection m_section;
    // Each pair is the image flag first and the transition flag second, in the order the calls
    // came.
    std::vector<std::pair<bool, bool>> m_flagCalls;
};

// Compared byte for byte, so the order of the elements, the CRLF line ends and the missing XML
// declaration are all part of what the tests hold fixed. The paths must match those in Fresh().
const char* const FirstStartText = "<reference>\r\n"
                                   "<VERSION>3.0.6</VERSION>\r\n"
                                   "<RunTimes>0</RunTimes>\r\n"
                                   "<AppPath>/opt/tavin morvane</AppPath>\r\n"
                                   "<workingPath>/opt/tavin morvane/Project_1</workingPath>\r\n"
                                   "<outputPath>/opt/tavin morvane/Project_1/Output</outputPath>\r\n"
                                   "<isNtsc>0</isNtsc>\r\n"
                                   "<AspectRatio>0</AspectRatio>\r\n"
                                   "<transmitTime>2</transmitTime>\r\n"
                                   "<singleTime>3</singleTime>\r\n"
                                   "<FDSearchPath>/opt/tavin morvane</FDSearchPath>\r\n"
                                   "<IsUseNation>0</IsUseNation>\r\n"
                                   "<NationName>U.S.A</NationName>\r\n"
                                   "<NationTVFormat>0</NationTVFormat>\r\n"
                                   "<TVFormat>0</TVFormat>\r\n"
                                   "<LoopAudio>1</LoopAudio>\r\n"
                                   "<RandomImageEffect>0</RandomImageEffect>\r\n"
                                   "<RandomTransition>1</RandomTransition>\r\n"
                                   "<DefaultImage>/opt/tavin morvane/res/defaultImage.bmp</DefaultImage>\r\n"
                                   "<EFFECT_SETS>\r\n"
                                   "<TRANSITION_EFFECT_SETTING/>\r\n"
                                   "</EFFECT_SETS>\r\n"
                                   "</reference>\r\n";

// The values of ChangedValuesSurviveARestart as they are stored: every flag the other way round, a
// negative number and text that needs escaping.
const char* const ChangedText = "<reference>\r\n"
                                "<VERSION>3.0.6</VERSION>\r\n"
                                "<RunTimes>9</RunTimes>\r\n"
                                "<AppPath>/opt/tavin morvane</AppPath>\r\n"
                                "<workingPath>/opt/tavin morvane/Project_1</workingPath>\r\n"
                                "<outputPath>/opt/tavin morvane/Project_1/Output</outputPath>\r\n"
                                "<isNtsc>1</isNtsc>\r\n"
                                "<AspectRatio>1</AspectRatio>\r\n"
                                "<transmitTime>5</transmitTime>\r\n"
                                "<singleTime>120</singleTime>\r\n"
                                "<FDSearchPath>/photos/&lt;summer&gt; &amp; \"winter\"</FDSearchPath>\r\n"
                                "<IsUseNation>1</IsUseNation>\r\n"
                                "<NationName>TaiWan,</NationName>\r\n"
                                "<NationTVFormat>-2</NationTVFormat>\r\n"
                                "<TVFormat>1</TVFormat>\r\n"
                                "<LoopAudio>0</LoopAudio>\r\n"
                                "<RandomImageEffect>1</RandomImageEffect>\r\n"
                                "<RandomTransition>0</RandomTransition>\r\n"
                                "<DefaultImage>/bilder/fr\xC3\xBChling.bmp</DefaultImage>\r\n"
                                "<EFFECT_SETS>\r\n"
                                "<TRANSITION_EFFECT_SETTING/>\r\n"
                                "</EFFECT_SETS>\r\n"
                                "</reference>\r\n";

TEST_F(PreferenceFile, FirstStartWritesTheDefaultsAndEachRestartAdvancesTheRunCounter)
{
    PreferenceValues first = Fresh();
    // No file exists yet. That counts as success: the defaults are written and the counter stays
    // at 0.
    EXPECT_EQ(File().Load(first), 0);
    EXPECT_EQ(m_dir.Read("referenceFile.xml"), FirstStartText);
    // On a first start the section is saved but not loaded, while the random flags are still
    // handed to the callback, once, with the default values.
    EXPECT_EQ(m_section.m_nLoads, 0);
    EXPECT_EQ(m_flagCalls, (std::vector<std::pair<bool, bool>>{{false, true}}));

    // Each pass reads the count the pass before left behind: the first finds 0 and gives 1, the
    // third finds 2 and gives 3. The rest of the file must come out unchanged.
    for (int run = 1; run <= 3; ++run) {
        PreferenceValues next = Fresh();
        EXPECT_EQ(File().Load(next), 0);
        PreferenceValues expected = Fresh();
        expected.m_nRunTimes = run;
        EXPECT_EQ(next, expected);
        EXPECT_TRUE(m_section.m_bFound);
        QByteArray text = FirstStartText;
        text.replace("<RunTimes>0<", "<RunTimes>" + QByteArray::number(run) + "<");
        EXPECT_EQ(m_dir.Read("referenceFile.xml"), text);
    }
    EXPECT_EQ(m_section.m_nLoads, 3);
}

TEST_F(PreferenceFile, ChangedValuesSurviveARestart)
{
    PreferenceValues v = Fresh();
    v.m_nRunTimes = 9;
    v.m_nFrameRateIndex = 1;
    v.m_nAspectRatio = 1;
    v.m_nTransitionTime = 5;
    v.m_nStillTime = 120;
    // In the file the angle brackets and the ampersand become entities, while the quotation marks
    // stay as they are.
    v.m_strSearchPath = "/photos/<summer> & \"winter\"";
    v.m_bUseNation = true;
    v.m_strNationName = "TaiWan,";
    v.m_nNationTvFormat = -2;
    v.m_nTvFormat = 1;
    v.m_bLoopAudio = false;
    v.m_bRandomImageEffect = true;
    v.m_bRandomTransition = false;
    v.m_strDefaultImage = QString::fromUtf8("/bilder/fr\xC3\xBChling.bmp");
    ASSERT_EQ(File().Save(v), 0);
    EXPECT_EQ(m_dir.Read("referenceFile.xml"), QByteArray(ChangedText));
    PreferenceValues back = Fresh();
    EXPECT_EQ(File().Load(back), 0);
    PreferenceValues expected = v;
    // Saved as 9 and advanced by the load to 10.
    expected.m_nRunTimes = 10;
    // Taking both folders over from the loaded values leaves them out of the comparison below.
    expected.m_strWorkingFolder = back.m_strWorkingFolder; // written, never read back
    expected.m_strOutputFolder = back.m_strOutputFolder;
    EXPECT_EQ(back, expected);
    EXPECT_EQ(m_flagCalls.back(), std::make_pair(true, false));
}

TEST_F(PreferenceFile, NumbersAreReadAsAtoiDoesAndHeldToTheirRanges)
{
    struct Case
    {
        const char* element;
        const char* text;
        // A pointer to member lets one loop check a different field in each row.
        int PreferenceValues::*field;
        int expected;
    };
    // RunTimes is advanced after reading, so 4 gives 5 and "12abc", read as 12, gives 13; the
    // largest int stays put instead of overflowing, and -7 ends as 3. The others are clamped:
    // transmitTime to 1..10, singleTime to 1..200, so "abc", read as 0, becomes 1. NationTVFormat
    // keeps its negative value.
    const Case cases[] = {
        {"RunTimes", "4", &PreferenceValues::m_nRunTimes, 5},
        {"RunTimes", "-7", &PreferenceValues::m_nRunTimes, 3},
        {"RunTimes", "2147483647", &PreferenceValues::m_nRunTimes, 2147483647},
        {"RunTimes", "12abc", &PreferenceValues::m_nRunTimes, 13},
        {"isNtsc", "7", &PreferenceValues::m_nFrameRateIndex, 1},
        {"isNtsc", "-1", &PreferenceValues::m_nFrameRateIndex, 0},
        {"AspectRatio", "3", &PreferenceValues::m_nAspectRatio, 1},
        {"transmitTime", "0", &PreferenceValues::m_nTransitionTime, 1},
        {"transmitTime", "99999999999", &PreferenceValues::m_nTransitionTime, 10},
        {"singleTime", "abc", &PreferenceValues::m_nStillTime, 1},
        {"singleTime", "5000", &PreferenceValues::m_nStillTime, 200},
        {"singleTime", " 7", &PreferenceValues::m_nStillTime, 7},
        {"NationTVFormat", "-2", &PreferenceValues::m_nNationTvFormat, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "=" + c.text);
        // Written anew for each row, because the load before it has rewritten the file.
        m_dir.Write("referenceFile.xml", StoredWith(c.element, c.text));
        PreferenceValues v = Fresh();
        EXPECT_EQ(File().Load(v), 0);
        EXPECT_EQ(v.*(c.field), c.expected);
        EXPECT_EQ(v.m_strNationName, "Japan"); // the walk went on to the end
    }
    // A flag other than 0 and 1 counts as set.
    m_dir.Write("referenceFile.xml", StoredWith("IsUseNation", "5"));
    PreferenceValues v = Fresh();
    File().Load(v);
    EXPECT_TRUE(v.m_bUseNation);
}

TEST_F(PreferenceFile, AnotherVersionOrProgramFolderIsReplacedByDefaults)
{
    // VERSION comes before RunTimes in the file, so a mismatch resets even the run counter: the
    // stored 4 is dropped and 0 is written.
    m_dir.Write("referenceFile.xml", StoredWith("VERSION", "3.0.5"));
    PreferenceValues v = Fresh();
    EXPECT_EQ(File().Load(v), 0);
    EXPECT_EQ(v, Fresh());
    EXPECT_EQ(m_dir.Read("referenceFile.xml"), FirstStartText);

    // Letter case counts: the run counter read before AppPath continues, the rest is default.
    m_dir.Write("referenceFile.xml", StoredWith("AppPath", "/opt/Tavin Morvane"));
    v = Fresh();
    EXPECT_EQ(File().Load(v), 0);
    PreferenceValues expected = Fresh();
    // The stored 4 plus one. Aspect ratio 1 and Japan stand after AppPath and are lost.
    expected.m_nRunTimes = 5;
    EXPECT_EQ(v, expected);
    EXPECT_EQ(m_section.m_nLoads, 0);
    QByteArray text = FirstStartText;
    text.replace("<RunTimes>0<", "<RunTimes>5<");
    EXPECT_EQ(m_dir.Read("referenceFile.xml"), text);
}

TEST_F(PreferenceFile, AMissingElementKeepsTheValuesBeforeItAndSkipsTheEffectSet)
{
    // Reading goes forward through the elements and ends at the gap. What stood before TVFormat is
    // kept, what follows is not read, and the load still succeeds.
    m_dir.Write("referenceFile.xml", StoredWith("TVFormat", nullptr));
    PreferenceValues v = Fresh();
    EXPECT_EQ(File().Load(v), 0);
    EXPECT_EQ(v.m_nRunTimes, 5);
    EXPECT_EQ(v.m_nAspectRatio, 1);
    EXPECT_EQ(v.m_strNationName, "Japan");
    EXPECT_EQ(m_section.m_nLoads, 0);
    // The random flags are applied once, by the rewrite.
    EXPECT_EQ(m_flagCalls.size(), 1u);
    // The rewrite has filled the gap with the default, so the next start finds a complete file.
    EXPECT_NE(m_dir.Read("referenceFile.xml").indexOf("<TVFormat>0</TVFormat>\r\n<LoopAudio>1<"), -1);
}

TEST_F(PreferenceFile, Utf16WithItsPrefixLoadsAndWithoutItIsLeftAlone)
{
    const QByteArray stored = StoredWith("RunTimes", "4");
    m_dir.Write("referenceFile.xml", Utf16WithPrefix(stored));
    PreferenceValues v = Fresh();
    EXPECT_EQ(File().Load(v), 0);
    EXPECT_EQ(v.m_nRunTimes, 5);
    EXPECT_EQ(v.m_strNationName, "Japan");
    EXPECT_TRUE(m_section.m_bFound);

    // Dropping the first two bytes removes the prefix and leaves the same text in two-byte
    // characters.
    const QByteArray wide = Utf16WithPrefix(stored).mid(2);
    const QByteArray bad[] = {wide, QByteArray(), "<reference><VERSION>3.0.6</VERSION>"};
    for (const QByteArray& bytes : bad) {
        m_dir.Write("referenceFile.xml", bytes);
        v = Fresh();
        // 42 is neither the default nor a stored count, so finding it again proves that the failed
        // load did not touch the values.
        v.m_nRunTimes = 42;
        EXPECT_EQ(File().Load(v), -1);
        EXPECT_EQ(v.m_nRunTimes, 42);
        // Unlike a missing file, one that exists but cannot be parsed is not replaced by defaults;
        // its bytes stay as they were.
        EXPECT_EQ(m_dir.Read("referenceFile.xml"), bytes);
    }
}

TEST_F(PreferenceFile, AFileThatCannotBeWrittenGivesMinusOne)
{
    PreferenceValues v = Fresh();
    CPreferenceFile file(m_dir.File("no such folder/referenceFile.xml"), m_section, {});
    EXPECT_EQ(file.Save(v), -1);
    // There is no file to read and the defaults cannot be written either, so the load fails as
    // well.
    EXPECT_EQ(file.Load(v), -1);
    EXPECT_EQ(v, Fresh());
    // The temporary file of a failed write does not stay behind.
    QDir().mkpath(Path());
    // A folder now stands under the file's own name, so the new file cannot take its place.
    EXPECT_EQ(File().Save(v), -1);
    // Hidden entries are listed too, so a leftover with a leading dot would be noticed. The
    // blocking folder is not a file and does not appear.
    EXPECT_EQ(QDir(m_dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(m_flagCalls.empty());
}

// A link in the preference file's place, to a user's file: the preferences are written in its
// place and the user's file stays as it was.
TEST_F(PreferenceFile, ALinkInItsPlaceIsReplaced)
{
    m_dir.Write("thesis.txt", "the user's");
    ASSERT_TRUE(QFile::link(m_dir.File("thesis.txt"), Path()));
    PreferenceValues v = Fresh();
    v.m_nRunTimes = 7;
    EXPECT_EQ(File().Save(v), 0);
    EXPECT_EQ(m_dir.Read("thesis.txt"), "the user's");
    EXPECT_FALSE(QFileInfo(Path()).isSymLink());
    PreferenceValues back = Fresh();
    EXPECT_EQ(File().Load(back), 0);
    // Loading counts on from the saved 7, so the test asks for at least that and leaves the exact
    // step to the tests above.
    EXPECT_GE(back.m_nRunTimes, 7);
}

} // namespace
