/*
 * Tests how output profiles are read from tag files, ordered into groups, picked from and reported
 * on when they fail. Two kinds of input are used: the profiles in the source tree's dist folder,
 * checked against a table of expected values and the program's own size and rate tables, and small
 * files written into a scratch folder for the reading rules. The text builders nest: Param makes
 * one setting, ProfileText joins settings into a profile, and GroupFile makes the list of folders
 * that a catalog load starts from. A catalog test therefore writes the group file and the profiles
 * at the paths given by GroupPath and ProfilePath before it calls Load. The last tests go below
 * the catalog to a single profile, a single parameter and the file name check.
 */
#include "model/outputprofilecatalog.h"
#include "model/tagdocument.h"
#include "render/framesizetable.h"
#include "scratchfolder.h"
#include "tmmodules/framerates.h"
#include "tmmodules/h263sizes.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// The codec texts our encoder module serves.
const std::set<QString> VideoCodecs = {"mpeg2video", "mpeg1video", "mpeg4", "xvid", "h263", "h264"};
// Both codec sets are typed by hand, so a shipped profile that lists another codec fails the tests
// until its text is added here.
const std::set<QString> AudioCodecs = {"mp2", "mp3", "aac", "amr_nb"};

// The names of a table's rows: the frame sizes the encoder driver knows, the frame rates the program
// counts with.
template <typename Row, size_t N> std::set<QString> RowNames(const Row (&table)[N], const char* Row::*name)
{
    // The array reference lets N be deduced from the table, and the member pointer picks the
    // column to collect: name for the frame sizes, text for the frame rates.
    std::set<QString> names;
    for (const Row& row : table)
        names.insert(QString::fromLatin1(row.*name));
    return names;
}
// These two sets come from the program's own tables, so a row added there is accepted in shipped
// profiles with no edit here.
const std::set<QString> FrameSizeNames = RowNames(FrameSizeTable, &FrameSizeEntry::name);
const std::set<QString> FrameRates = RowNames(FrameRateTable, &FrameRateEntry::text);

// Index and count are written as given and are not derived from values, so a test can make them
// disagree with the list. For example ("channel", "2", 0, 2, {"2", "1"}) gives a channel element
// with value 2, list_index 0 and value_list_count 2, holding two value_list children. Nothing is
// escaped, so the arguments must not contain quotes or angle brackets.
QByteArray Param(const char* tag, const char* value, int index, int count, const QStringList& values)
{
    QByteArray s = QByteArray("<") + tag + " value=\"" + value + "\" list_index=\"" +
                   QByteArray::number(index) + "\" value_list_count=\"" + QByteArray::number(count) + "\">";
    for (const QString& v : values)
        s += "<value_list value=\"" + v.toUtf8() + "\"/>";
    return s + "</" + tag + ">\r\n";
}

// A valid profile file; parts can be replaced to make it hostile.
QByteArray ProfileText(const QByteArray& ext, int listIndex, const QByteArray& audio = {})
{
    // The extension also goes into the long description, so a test can tell from "long mpg" which
    // file was read.
    QByteArray s = "<output_profile>\r\n<format format=\"f\" ext=\"" + ext +
                   "\" desc_s=\"short\" desc_l=\"long " + ext + "\" list_index=\"" +
                   QByteArray::number(listIndex) + "\"/>\r\n<parameters><video>\r\n";
    s += Param("codec", "mpeg2video", 0, 1, {"mpeg2video"});
    s += Param("size", "720x480", 0, 2, {"720x480", "352x240"});
    // The current bit rate is the second of its list, index 1, while the other settings built here
    // have theirs at index 0. Selecting index 0 later therefore moves this setting from 6000 to
    // 4000.
    s += Param("bitrate", "6000", 1, 2, {"4000", "6000"});
    s += Param("framerate", "25", 0, 1, {"25"});
    s += "</video>\r\n";
    // A null array, the default argument, asks for the standard audio block. Any non-null array
    // replaces that block whole, even one of length zero, so isNull must not be turned into
    // isEmpty.
    if (audio.isNull()) {
        s += "<audio>";
        s += Param("codec", "mp2", 0, 2, {"mp2", "aac"});
        s += Param("bitrate", "224", 0, 2, {"224", "192"});
        s += Param("samplerate", "48000", 0, 1, {"48000"});
        s += Param("channel", "2", 0, 2, {"2", "1"});
        s += "</audio>";
    } else {
        s += audio;
    }
    return s + "</parameters>\r\n</output_profile>\r\n";
}

// The count is separate from the number of folders, so a file can promise more groups than it
// lists. Ids run from 0 in list order and the description is "d" for each group, which is the name
// the problem texts quote.
QByteArray GroupFile(int count, const QList<QByteArray>& folders)
{
    QByteArray s = "<av_output_profile_group count=\"" + QByteArray::number(count) + "\">\r\n";
    int id = 0;
    for (const QByteArray& f : folders)
        s += "<group id=\"" + QByteArray::number(id++) + "\" desc=\"d\" folder=\"" + f + "\"/>\r\n";
    return s + "</av_output_profile_group>\r\n";
}

// Relative to the folder passed to Load. Group folders lie beside this file, as ProfilePath builds
// them.
const char* const GroupPath = "profile/avoutput/profile_group.xml";

QString ProfilePath(const char* folder, const char* name)
{
    return QStringLiteral("profile/avoutput/%1/%2").arg(QLatin1String(folder), QLatin1String(name));
}

// --- The profiles we ship -------------------------------------------------------------------

struct ShippedCase
{
    const char* descShort;
    const char* ext;
    // Indexed by parameter number, in the order GetValueText takes: video codec, size, bit rate,
    // frame rate, then audio codec, bit rate, sample rate and channels.
    const char* values[kProfileParameterCount];
};

// Row order matters: row i is compared with profile i, whose list_index must also be i. A new
// shipped profile needs its row at the place its list_index names.
const ShippedCase ShippedProfiles[] = {
    {"DVD NTSC", "mpg", {"mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"}},
    {"DVD PAL", "mpg", {"mpeg2video", "720x576", "6000", "25", "mp2", "224", "48000", "2"}},
    {"VCD NTSC", "mpg", {"mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2"}},
    {"VCD PAL", "mpg", {"mpeg1video", "352x288", "1150", "25", "mp2", "224", "44100", "2"}},
    {"MPEG-4 AVI", "avi", {"xvid", "640x480", "1500", "29.97", "mp3", "128", "44100", "2"}},
    {"MP4", "mp4", {"h264", "640x480", "2000", "29.97", "aac", "128", "44100", "2"}},
    {"Mobile phone", "3gp", {"h263", "176x144", "128", "29.97", "amr_nb", "12.2", "8000", "1"}},
};

TEST(ShippedProfiles, LoadInTheirOrderWithTheirCurrentValues)
{
    COutputProfileCatalog catalog;
    // TM_SOURCE_DIR has to be a string literal, because it is joined with "/dist" at compile time.
    // The real files of the source tree are read, not copies.
    ASSERT_TRUE(catalog.Load(QStringLiteral(TM_SOURCE_DIR "/dist")));
    ASSERT_EQ(catalog.GetGroupCount(), 1);
    const COutputProfileGroup* group = catalog.GetCurrentGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetId(), 0);
    // Stopping here on a different count keeps ShippedProfiles[i] inside the table in the loop
    // below.
    ASSERT_EQ(group->GetProfileCount(), static_cast<int>(std::size(ShippedProfiles)));
    for (int i = 0; i < group->GetProfileCount(); ++i) {
        const ShippedCase& c = ShippedProfiles[i];
        const COutputProfile* p = group->GetProfile(i);
        SCOPED_TRACE(c.descShort);
        EXPECT_EQ(p->GetDescShort(), c.descShort);
        EXPECT_EQ(p->GetExt(), c.ext);
        EXPECT_EQ(p->GetListIndex(), i);
        EXPECT_FALSE(p->GetDescLong().isEmpty());
        for (int k = 0; k < kProfileParameterCount; ++k)
            EXPECT_EQ(p->GetValueText(k), c.values[k]) << "parameter " << k;
    }
    EXPECT_EQ(catalog.GetOutputExtension(), "mpg");
    // The argument is the answer for a catalog without profiles. Passing 1 and getting 0 shows
    // that the result comes from the current profile's 29.97 and not from the fallback.
    EXPECT_EQ(catalog.GetFrameRateIndex(1), 0);
}

TEST(ShippedProfiles, EveryCurrentValueLiesInItsListAndTheListsHoldOnlyServedValues)
{
    COutputProfileCatalog catalog;
    ASSERT_TRUE(catalog.Load(QStringLiteral(TM_SOURCE_DIR "/dist")));
    // A null entry means there is no fixed set to compare with, and the values need only be
    // numbers above zero, such as 12.2. The initializer stops after the audio bit rate, so the
    // sample rate and channel entries are null as well.
    const std::set<QString>* served[kProfileParameterCount] = {&VideoCodecs, &FrameSizeNames, nullptr,
                                                               &FrameRates,  &AudioCodecs,    nullptr};
    for (int g = 0; g < catalog.GetGroupCount(); ++g) {
        const COutputProfileGroup* group = catalog.GetGroup(g);
        for (int i = 0; i < group->GetProfileCount(); ++i) {
            const COutputProfile* p = group->GetProfile(i);
            SCOPED_TRACE(p->GetDescShort().toStdString());
            for (int k = 0; k < kProfileParameterCount; ++k) {
                const CProfileParameter& param = p->GetParameter(k);
                const auto& values = param.GetValues();
                // GetValueCount gives the number the file declares, not the number of rows read,
                // so the two can differ and are compared here.
                ASSERT_EQ(param.GetValueCount(), static_cast<int>(values.size())) << "parameter " << k;
                const ProfileValue& cur = param.GetCurrentValue();
                // Both bounds are asserted before the index is used, since a parameter keeps a
                // list_index that lies outside its list.
                ASSERT_GE(cur.m_nIndex, 0);
                ASSERT_LT(cur.m_nIndex, static_cast<int>(values.size()));
                // Compares index and text together, so a list_index that points at the wrong row
                // fails even when the text occurs elsewhere in the list.
                EXPECT_EQ(values[static_cast<size_t>(cur.m_nIndex)], cur) << "parameter " << k;
                for (const ProfileValue& v : values) {
                    if (served[k])
                        EXPECT_TRUE(served[k]->count(v.m_strText)) << v.m_strText.toStdString();
                    else
                        EXPECT_GT(v.m_strText.toDouble(), 0) << v.m_strText.toStdString();
                }
            }
        }
    }
}

// 3GP and MP4 carry H.263 only at its standard sizes: a profile offering it lists only those.
TEST(ShippedProfiles, SizesOfferedWithH263AreOnesItCodes)
{
    COutputProfileCatalog catalog;
    ASSERT_TRUE(catalog.Load(QStringLiteral(TM_SOURCE_DIR "/dist")));
    // Counts the profiles that offer h263, so the test can tell at the end whether it checked
    // anything.
    int offering = 0;
    for (int g = 0; g < catalog.GetGroupCount(); ++g) {
        const COutputProfileGroup* group = catalog.GetGroup(g);
        for (int i = 0; i < group->GetProfileCount(); ++i) {
            const COutputProfile* p = group->GetProfile(i);
            const auto& codecs = p->GetParameter(kProfileVideoCodec).GetValues();
            // The whole codec list is searched, not just the current codec, because the user can
            // switch a profile to h263 and keep its size.
            if (std::none_of(codecs.begin(), codecs.end(),
                             [](const ProfileValue& v) { return v.m_strText == "h263"; }))
                continue;
            ++offering;
            for (const ProfileValue& v : p->GetParameter(kProfileVideoSize).GetValues()) {
                const FrameSizeEntry* row = FindFrameSize(v.m_strText);
                // The row is dereferenced next, so a size name missing from the table must end the
                // test here.
                ASSERT_NE(row, nullptr) << v.m_strText.toStdString();
                EXPECT_TRUE(IsH263Size(row->width, row->height))
                    << p->GetDescShort().toStdString() << ": " << v.m_strText.toStdString();
            }
        }
    }
    // Without this the test would pass with nothing checked once no profile listed h263.
    EXPECT_GT(offering, 0);
}

// --- Reading rules --------------------------------------------------------------------------

TEST(OutputProfileCatalog, Utf16GroupAndProfileFilesReadLikeTheirUtf8Twins)
{
    CScratchFolder dir;
    dir.Write(GroupPath, Utf16WithPrefix(GroupFile(1, {"g"})));
    dir.Write(ProfilePath("g", "a.xml"), Utf16WithPrefix(ProfileText("mpg", 0)));
    COutputProfileCatalog catalog;
    ASSERT_TRUE(catalog.Load(dir.Path()));
    ASSERT_NE(catalog.GetCurrentProfile(), nullptr);
    EXPECT_EQ(catalog.GetCurrentProfile()->GetDescLong(), "long mpg");
    EXPECT_EQ(catalog.GetCurrentProfile()->GetValueText(kProfileSampleRate), "48000");
    // The fallback passed is 0, so the answer 1 can only come from the 25 in the UTF-16 file.
    EXPECT_EQ(catalog.GetFrameRateIndex(0), 1);
}

TEST(OutputProfileCatalog, ProfilesAreOrderedByListIndexAndOutOfRangeOnesDropped)
{
    // The "ab" files are written in reverse order, and the upper-case a.XML must be picked up like
    // b.xml. In "zzx" two files share list_index 0: both stay, and their order is left open. Its
    // third file asks for place 5, but three files give places 0 to 2, so it is dropped without
    // failing the load.
    CScratchFolder dir;
    dir.Write(GroupPath, GroupFile(2, {"ab", "zzx"}));
    dir.Write(ProfilePath("ab", "b.xml"), ProfileText("b", 1));
    dir.Write(ProfilePath("ab", "a.XML"), ProfileText("a", 0));
    dir.Write(ProfilePath("ab", "c.xml.bak"), "not a profile");
    dir.Write(ProfilePath("zzx", "z1.xml"), ProfileText("z1", 0));
    dir.Write(ProfilePath("zzx", "z2.xml"), ProfileText("z2", 0));
    dir.Write(ProfilePath("zzx", "z5.xml"), ProfileText("z5", 5));
    COutputProfileCatalog catalog;
    // The trailing slash must not reach the stored path: GetFolder is compared below with a path
    // that has single slashes.
    ASSERT_TRUE(catalog.Load(dir.Path() + u'/'));
    const COutputProfileGroup* ab = catalog.GetGroup(0);
    ASSERT_EQ(ab->GetProfileCount(), 2);
    EXPECT_EQ(ab->GetProfile(0)->GetExt(), "a");
    EXPECT_EQ(ab->GetProfile(1)->GetExt(), "b");
    EXPECT_EQ(ab->GetFolder(), dir.File("profile/avoutput/ab"));
    const COutputProfileGroup* z = catalog.GetGroup(1);
    ASSERT_EQ(z->GetProfileCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(z->GetProfile(i)->GetExt(), "z5");
    // An index past the end or below zero gives null, so callers can probe without checking the
    // count first.
    EXPECT_EQ(z->GetProfile(2), nullptr);
    EXPECT_EQ(z->GetProfile(-1), nullptr);
}

TEST(OutputProfileCatalog, AFailingGroupStopsTheLoadAndKeepsTheGroupsBefore)
{
    struct Case
    {
        const char* name;
        QByteArray groupFile;
        // Groups still held after the failed load, that is, those read before the failing one.
        int groups;
    };
    const Case cases[] = {
        {"fewer groups than count", GroupFile(3, {"good", "good"}), 2},
        {"folder without profiles", GroupFile(2, {"good", "empty"}), 1},
        {"folder of bad files only", GroupFile(2, {"good", "bad"}), 1},
        {"element that is not a group",
         "<av_output_profile_group count=\"2\"><group id=\"0\" desc=\"d\" folder=\"good\"/>"
         "<grp id=\"1\" desc=\"d\" folder=\"good\"/></av_output_profile_group>",
         1},
        {"no root", "<groups count=\"1\"><group id=\"0\" desc=\"d\" folder=\"good\"/></groups>", 0},
    };
    // Load must return false in each case, yet the groups before the failure remain. With a count
    // of 3 and two good folders, both are kept; when the second folder fails, one is kept; without
    // the expected root, none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScratchFolder dir;
        dir.Write(GroupPath, c.groupFile);
        dir.Write(ProfilePath("good", "p.xml"), ProfileText("mp4", 0));
        // The folder is really created, so this case fails for having no profiles and not for a
        // missing folder.
        QDir().mkpath(dir.File("profile/avoutput/empty"));
        dir.Write(ProfilePath("bad", "q.xml"), "<output_profile><format ext=\"avi\"/></output_profile>");
        COutputProfileCatalog catalog;
        EXPECT_FALSE(catalog.Load(dir.Path()));
        EXPECT_EQ(catalog.GetGroupCount(), c.groups);
    }
}

// A profile file that cannot be read is left out, named with why, and the others of its folder
// load; one whose list_index has no place is named too.
TEST(OutputProfileCatalog, ABrokenProfileFileIsLeftOutAndNamed)
{
    CScratchFolder dir;
    dir.Write(GroupPath, GroupFile(1, {"g"}));
    dir.Write(ProfilePath("g", "a.xml"), ProfileText("a", 0));
    dir.Write(ProfilePath("g", "c.xml"), ProfileText("c", 1));
    dir.Write(ProfilePath("g", "d.xml"), ProfileText("d", 7));
    // Both samplerate and channel are missing here, but the expected text names samplerate alone:
    // reading stops at the first setting that fails.
    const QString broken = dir.Write(ProfilePath("g", "b.xml"),
                                     ProfileText("b", 2,
                                                 "<audio>" + Param("codec", "mp2", 0, 1, {"mp2"}) +
                                                     Param("bitrate", "224", 0, 1, {"224"}) + "</audio>"));
    COutputProfileCatalog catalog;
    ASSERT_TRUE(catalog.Load(dir.Path()));
    const COutputProfileGroup* group = catalog.GetCurrentGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetProfileCount(), 2);
    EXPECT_EQ(group->GetProfile(0)->GetExt(), "a");
    EXPECT_EQ(group->GetProfile(1)->GetExt(), "c");
    // The unreadable file is reported before the one without a place. The range 0 to 3 counts all
    // four files in the folder, the broken one included, so leaving a file out does not shrink the
    // range for the others.
    const QStringList expected = {broken + ": its audio samplerate setting is missing or unreadable",
                                  dir.File(ProfilePath("g", "d.xml")) +
                                      ": its list_index 7 is not one of 0 to 3"};
    // Joined into one text, so the number and order of the problems are checked too, and a failure
    // prints readable strings.
    EXPECT_EQ(catalog.GetLoadProblems().join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(catalog.LoadProblemsText(),
              "These output profile files could not be read and are left out:\n" + expected.join('\n'));
}

// Why each kind of broken file is left out, in the words the user reads.
TEST(OutputProfile, ABrokenFileSaysWhy)
{
    QByteArray noVideo = ProfileText("mpg", 0);
    // Both tags are renamed, so the file stays well formed and the reason given is the missing
    // element, not a syntax error.
    noVideo.replace("<video>", "<vid>").replace("</video>", "</vid>");
    const struct
    {
        const char* name;
        QByteArray text;
        const char* why;
    } cases[] = {
        {"garbage", "garbage", "it is not a well-formed tag file"},
        {"other_root", "<profile><format ext=\"mpg\"/></profile>", "it has no output_profile element"},
        {"no_format", "<output_profile><parameters/></output_profile>", "it has no format element"},
        {"bad_extension", ProfileText("a.b", 0), "its file extension \"a.b\" is not letters and digits only"},
        {"no_video", noVideo, "it has no video element"},
        {"wide_without_prefix", Utf16WithPrefix(ProfileText("mpg", 0)).mid(2), "its text is cut short"},
    };
    CScratchFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COutputProfile profile;
        QString why;
        // Write returns the full path of the file it made, which is what Load takes here.
        EXPECT_FALSE(profile.Load(dir.Write(QString("%1.xml").arg(c.name), c.text), &why));
        EXPECT_EQ(why.toStdString(), c.why);
    }
    COutputProfile missing;
    QString why;
    EXPECT_FALSE(missing.Load(dir.File("none.xml"), &why));
    EXPECT_EQ(why.toStdString(), "it can not be opened: No such file or directory");
}

// Without any usable profile the text says no video can be made, and names what was tried.
TEST(OutputProfileCatalog, NoUsableProfileIsSaid)
{
    // The folder is empty at first, so the group file itself is the problem that is named.
    CScratchFolder dir;
    COutputProfileCatalog catalog;
    EXPECT_FALSE(catalog.Load(dir.Path()));
    EXPECT_EQ(catalog.LoadProblemsText(), "No output profile could be read, so no video can be made:\n" +
                                              dir.File(GroupPath) +
                                              ": it can not be opened: No such file or directory");
    // The same catalog is loaded again. The expected problems hold no trace of the first failure,
    // so each Load must start with a fresh list.
    dir.Write(GroupPath, GroupFile(1, {"g"}));
    const QString only = dir.Write(ProfilePath("g", "p.xml"), "garbage");
    EXPECT_FALSE(catalog.Load(dir.Path()));
    // The profile's own problem comes first, then the group that was left with nothing. The group
    // is named by its description "d", not by its folder "g".
    EXPECT_EQ(catalog.GetLoadProblems().join('\n').toStdString(),
              (only + ": it is not a well-formed tag file\n" + dir.File(GroupPath) +
               ": the group \"d\" has no profile that can be read")
                  .toStdString());
}

TEST(OutputProfileCatalog, HostileExtensionsAndFoldersAreRefused)
{
    // An extension may hold ASCII letters and digits only. The last entry is the UTF-8 form of a
    // letter with an umlaut, which is refused although it is a letter; a trailing space is refused
    // too.
    const char* const badExts[] = {"../../x", "mp4/..", "a.b", "", "mp4 ", "m\\p", "mp\xC3\xA4"};
    for (const char* ext : badExts) {
        SCOPED_TRACE(ext);
        CScratchFolder dir;
        dir.Write(GroupPath, GroupFile(1, {"g"}));
        dir.Write(ProfilePath("g", "p.xml"), ProfileText(ext, 0));
        COutputProfileCatalog catalog;
        EXPECT_FALSE(catalog.Load(dir.Path()));
        // The bad file was the folder's one profile, so its group fails and the catalog falls back
        // to the extension it gives without profiles.
        EXPECT_EQ(catalog.GetCurrentProfile(), nullptr);
        EXPECT_EQ(catalog.GetOutputExtension(), "mpg");
    }
    // A folder must be a plain name directly under profile/avoutput.
    const char* const badFolders[] = {"..", ".", "", "../avoutput/g", "g/", "/tmp", "a\\b", "..g"};
    for (const char* folder : badFolders) {
        SCOPED_TRACE(folder);
        CScratchFolder dir;
        dir.Write(GroupPath, GroupFile(1, {folder}));
        // A good profile lies in "g", so "g/" and "../avoutput/g" would find it if they were
        // followed. The load fails because of how the folder is written, not because files are
        // missing.
        dir.Write(ProfilePath("g", "p.xml"), ProfileText("mp4", 0));
        COutputProfileCatalog catalog;
        EXPECT_FALSE(catalog.Load(dir.Path()));
        EXPECT_EQ(catalog.GetGroupCount(), 0);
    }
}

TEST(OutputProfileCatalog, NoProfilesGiveDefinedDefaults)
{
    CScratchFolder dir;
    COutputProfileCatalog catalog;
    EXPECT_FALSE(catalog.Load(dir.Path()));
    EXPECT_EQ(catalog.GetCurrentGroup(), nullptr);
    EXPECT_EQ(catalog.GetCurrentProfile(), nullptr);
    EXPECT_EQ(catalog.GetOutputExtension(), "mpg");
    // Without a current profile the argument comes back unchanged, 0 for 0 and 1 for 1.
    EXPECT_EQ(catalog.GetFrameRateIndex(0), 0);
    EXPECT_EQ(catalog.GetFrameRateIndex(1), 1);
    dir.Write(GroupPath, "");
    EXPECT_FALSE(catalog.Load(dir.Path()));
    EXPECT_EQ(catalog.GetGroupCount(), 0);
}

TEST(OutputProfile, BrokenFilesAreNotProfiles)
{
    const QByteArray noAudio = ProfileText("mpg", 0, "");
    const QByteArray negativeCount =
        ProfileText("mpg", 0, "<audio>" + Param("codec", "mp2", 0, -1, {"mp2"}) + "</audio>");
    // Three of the four audio settings are complete, which shows that a profile lacking just one
    // is refused as a whole.
    const QByteArray missingChannel = ProfileText(
        "mpg", 0,
        "<audio>" + Param("codec", "mp2", 0, 1, {"mp2"}) + Param("bitrate", "224", 0, 1, {"224"}) +
            Param("samplerate", "48000", 0, 1, {"48000"}) + "</audio>");
    // The video codec element under another name.
    QByteArray renamed = ProfileText("mpg", 0);
    // The value is part of the search text, so the audio codec element, which also starts with
    // "<codec value=", is left alone.
    renamed.replace("<codec value=\"mpeg2video\"", "<xcodec value=\"mpeg2video\"");
    // Drops the two prefix bytes, leaving 16-bit text with nothing to announce it.
    QByteArray wideNoPrefix = Utf16WithPrefix(ProfileText("mpg", 0)).mid(2);
    const QByteArray texts[] = {
        noAudio, negativeCount, missingChannel, renamed, wideNoPrefix, "<output_profile>", "", "garbage"};
    CScratchFolder dir;
    int n = 0;
    for (const QByteArray& text : texts) {
        // The counter is raised only where the file is named, so the traced number matches the
        // file: trace 3 belongs to p3.xml.
        SCOPED_TRACE(n);
        COutputProfile profile;
        EXPECT_FALSE(profile.Load(dir.Write(QStringLiteral("p%1.xml").arg(n++), text)));
    }
    COutputProfile missing;
    EXPECT_FALSE(missing.Load(dir.File("none.xml")));
}

TEST(ProfileParameter, ReadsWhatTheFileListsAndKeepsAStrayCurrentValue)
{
    // The element declares two billion values but lists two, and its current value is not among
    // them. Storage must follow the rows found, never the declared count.
    CTagDocument doc;
    ASSERT_TRUE(
        doc.Parse(std::string("<size value=\"1280x720\" list_index=\"3\" value_list_count=\"2000000000\">"
                              "<value_list value=\"720x480\"/><other/><value_list value=\"352x240\"/>"
                              "</size>")));
    // Read works on the element the document stands on, so the document has to be moved there
    // first.
    ASSERT_TRUE(doc.FindNext("size"));
    CProfileParameter param;
    ASSERT_TRUE(param.Read(doc));
    // Read leaves the document on the element it started from, so a caller can go on from there to
    // the next setting.
    EXPECT_EQ(doc.GetName(), "size");
    EXPECT_EQ(param.GetValueCount(), 2000000000);
    ASSERT_EQ(param.GetValues().size(), 2u);
    // The unrelated element between the two rows does not use up an index, so the second
    // value_list gets 1, not 2.
    EXPECT_EQ(param.GetValues()[1], (ProfileValue{1, "352x240"}));
    // The stray current value is kept as written, with index 3 beyond the two-row list, so code
    // that indexes the list with it must check the range.
    EXPECT_EQ(param.GetCurrentValue(), (ProfileValue{3, "1280x720"}));
    EXPECT_EQ(param.GetDefaultValue(), param.GetCurrentValue());

    // Valid indexes are 0 and 1. Both 2, one past the end, and -1 leave the current value alone.
    param.SelectByIndex(2);
    param.SelectByIndex(-1);
    EXPECT_EQ(param.GetCurrentValue().m_nIndex, 3);
    param.SelectByIndex(0);
    EXPECT_EQ(param.GetCurrentValue(), (ProfileValue{0, "720x480"}));
    param.SelectByText("352x240");
    EXPECT_EQ(param.GetCurrentValue().m_nIndex, 1);
    param.SelectByText("720X480"); // case counts: no match gives the last value
    EXPECT_EQ(param.GetCurrentValue(), (ProfileValue{1, "352x240"}));
    // Selecting changes the current value only; the default stays what the file gave.
    EXPECT_EQ(param.GetDefaultValue().m_strText, "1280x720");

    // With an empty list there is no last value to fall back on, so both calls must leave the
    // parameter as constructed.
    CProfileParameter empty;
    empty.SelectByText("x");
    empty.SelectByIndex(0);
    EXPECT_EQ(empty.GetCurrentValue(), ProfileValue{});
}

// Each text goes to the setting it is keyed by: the audio bit rate and the codec never trade places.
TEST(OutputProfile, SelectValuesSetEachSettingByItsKey)
{
    CScratchFolder dir;
    COutputProfile p;
    ASSERT_TRUE(p.Load(dir.Write("p.xml", ProfileText("mpg", 0))));
    // The key decides where a text goes, not the order of these lines: the audio bit rate is set
    // ahead of the codec here, though the codec comes first in parameter order.
    CProfileTexts texts;
    texts[kProfileVideoCodec] = "mpeg2video";
    texts[kProfileVideoSize] = "352x240";
    texts[kProfileVideoBitRate] = "4000";
    texts[kProfileVideoFrameRate] = "25";
    texts[kProfileAudioBitRate] = "192";
    texts[kProfileAudioCodec] = "aac";
    texts[kProfileSampleRate] = "48000";
    texts[kProfileChannel] = "1";
    p.SelectValuesByText(texts);
    // Holds only if each text was found in its own list, since a text without a match would be
    // replaced by that list's last value.
    EXPECT_EQ(p.GetValueTexts(), texts);
    EXPECT_EQ(p.GetValueText(kProfileVideoSize), "352x240");
    EXPECT_EQ(p.GetValueText(kProfileVideoBitRate), "4000");
    EXPECT_EQ(p.GetValueText(kProfileAudioBitRate), "192");
    EXPECT_EQ(p.GetValueText(kProfileAudioCodec), "aac");
    EXPECT_EQ(p.GetValueText(kProfileChannel), "1");
    // Default indices pick the first value of each list, which takes the audio bit rate from 192
    // back to 224 and the codec from aac to mp2.
    p.SelectValuesByIndex(CProfileIndices{});
    EXPECT_EQ(p.GetValueText(kProfileAudioBitRate), "224");
    EXPECT_EQ(p.GetValueText(kProfileAudioCodec), "mp2");
    EXPECT_EQ(p.GetParameter(kProfileAudioCodec).GetDefaultValue().m_strText, "mp2");
}

TEST(OutputProfile, XmlExtensionIgnoresCaseAndLooksAfterTheLastDot)
{
    // What follows the last dot is compared: "/a/b.xml.bak" gives "bak" and "/a.xml/b" gives
    // "xml/b", so both fail. Without a dot the whole text is compared, which is why a bare "xml"
    // passes and "/a/bxml" does not.
    const std::pair<const char*, bool> cases[] = {
        {"/a/b.xml", true}, {"/a/b.XmL", true},  {"/a/b.xml.bak", false}, {"xml", true},
        {"/a/b.xm", false}, {"/a.xml/b", false}, {"/a/.xml", true},       {"/a/bxml", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(HasXmlExtension(path), expected) << path;
}

} // namespace
