/*
 * Checks the value types behind a slideshow: effects and settings, clock times, thumbnail
 * placement, edit records, single pictures and music file names. Tests that repeat a random choice
 * reseed in each round and look at ranges or sets of results, not at one value. The edit record
 * tests write fields as tagged text, parse it back and compare the records. The picture tests load
 * real files from a project folder and follow them from source file to working copy.
 */
#include "model/audiofileinfo.h"
#include "model/bytesize.h"
#include "model/editrecord.h"
#include "model/picturerecord.h"
#include "model/slideeffect.h"
#include "model/slideimageitem.h"
#include "model/tempnames.h"
#include "model/transitionparam.h"
#include "projectfixture.h"
#include "randseed.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

// The constructor draws the alpha transition's first value at random, so a single effect proves
// little; over 60 seeds the values met must be exactly 0, 1 and 2.
TEST(SlideEffect, StartsWithTheDefaultsAndAnAlphaOfRandomMode)
{
    std::set<int> modes;
    for (unsigned seed = 0; seed < 60; ++seed) {
        // The product wraps as unsigned arithmetic, which scatters the seeds instead of leaving
        // them at 0 to 59. Seeding comes before the constructor because the draw happens in there.
        SeedRand(seed * 2654435761u);
        CSlideEffect effect;
        EXPECT_EQ(effect.m_nStillTime, 3);
        EXPECT_EQ(effect.m_nTransitionTime, 2);
        EXPECT_EQ(effect.m_nSingleEffect, 20);
        EXPECT_EQ(effect.m_nEffectKind, 0);
        ASSERT_EQ(effect.Transition().GetType(), TRANSITION_ALPHA);
        modes.insert(effect.Transition().GetValues().first);
    }
    EXPECT_EQ(modes, (std::set<int>{0, 1, 2}));
}

struct CopyKindCase
{
    int kind;
    int minId, maxId;
};

class SlideEffectCopy : public testing::TestWithParam<CopyKindCase>
{
};

// CopyFrom carries the times and the kind over but draws the single effect anew from the kind, so
// a copy need not equal its source.
TEST_P(SlideEffectCopy, DrawsTheSingleEffectAgainFromTheKind)
{
    const CopyKindCase c = GetParam();
    for (unsigned seed = 0; seed < 40; ++seed) {
        SeedRand(seed);
        CSlideEffect source, copy;
        source.m_nEffectKind = c.kind;
        // 5 lies outside the ranges of kinds 0 and 9, so a plain copy would fail there. For kinds
        // 1 and 3 it lies inside, and those cases check only the limits.
        source.m_nSingleEffect = 5;
        source.m_nStillTime = 7;
        source.m_nTransitionTime = 4;
        copy.CopyFrom(source);
        EXPECT_EQ(copy.m_nStillTime, 7);
        EXPECT_EQ(copy.m_nTransitionTime, 4);
        EXPECT_EQ(copy.m_nEffectKind, c.kind);
        EXPECT_GE(copy.m_nSingleEffect, c.minId);
        EXPECT_LE(copy.m_nSingleEffect, c.maxId);
    }
}

// Kind 0 must give 20, kind 1 a value from 0 to 7, kind 3 one from 0 to 19, and kind 9 must give
// 9.
INSTANTIATE_TEST_SUITE_P(Kinds, SlideEffectCopy,
                         testing::Values(CopyKindCase{0, 20, 20}, CopyKindCase{1, 0, 7},
                                         CopyKindCase{3, 0, 19}, CopyKindCase{9, 9, 9}));

TEST(SlideEffect, CopyResolvesARandomTransitionAndCopiesAConcreteOne)
{
    std::set<int> types;
    for (unsigned seed = 0; seed < 200; ++seed) {
        SeedRand(seed);
        CSlideEffect source, copy;
        source.SetTransition(std::make_unique<CTransitionRandomParam>(true));
        copy.CopyFrom(source);
        ASSERT_NE(copy.Transition().GetType(), TRANSITION_RANDOM);
        types.insert(copy.Transition().GetType());
    }
    // A choice stuck on a few concrete types would pass the check in the loop, so the variety is
    // checked too.
    EXPECT_GT(types.size(), 10u);

    CSlideEffect source, copy;
    auto blinds = std::make_unique<CTransitionBlindsParam>(false);
    blinds->SetParam(1, 6);
    source.SetTransition(std::move(blinds));
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Transition().GetType(), TRANSITION_BLINDS);
    EXPECT_EQ(copy.Transition().GetValues(), (std::pair<int, int>{1, 6}));
    // Each effect owns its transition. If the copy shared the object, a change made through one
    // effect would show in the other.
    EXPECT_NE(&copy.Transition(), &source.Transition());
}

// The flags work both ways: true gives kind 3, a single effect of at most 19 and the random
// transition; false brings back kind 0, single effect 20 and alpha.
TEST(SlideEffect, RandomFlagsSetKindAndTransitionClassButNotTheTimes)
{
    CSlideEffect effect;
    effect.m_nStillTime = 9;
    effect.ApplyRandomFlags(true, true);
    EXPECT_EQ(effect.m_nEffectKind, 3);
    EXPECT_LE(effect.m_nSingleEffect, 19);
    EXPECT_EQ(effect.Transition().GetType(), TRANSITION_RANDOM);
    effect.ApplyRandomFlags(false, false);
    EXPECT_EQ(effect.m_nEffectKind, 0);
    EXPECT_EQ(effect.m_nSingleEffect, 20);
    EXPECT_EQ(effect.Transition().GetType(), TRANSITION_ALPHA);
    EXPECT_EQ(effect.m_nStillTime, 9);
    // Transition() returns a reference, so an object must stand behind it even after a null was
    // set; alpha is expected.
    effect.SetTransition(nullptr);
    EXPECT_EQ(effect.Transition().GetType(), TRANSITION_ALPHA);
}

// CopyFrom takes over the temp and output folders and the frame rate index, but the target's
// m_strWorkingFolder stays as it was, here empty. SetFolders derives both folders from one base.
TEST(SlideSetting, CopyKeepsItsOwnWorkingFolder)
{
    CSlideSetting source, copy;
    EXPECT_EQ(copy.m_strTempFolder, "p:/temp");
    EXPECT_EQ(copy.m_strOutputFolder, "p:/dvd");
    source.SetFolders("/w");
    source.m_nFrameRateIndex = 1;
    source.m_strWorkingFolder = "/elsewhere";
    copy.CopyFrom(source);
    EXPECT_EQ(copy.m_strTempFolder, "/w/temp");
    EXPECT_EQ(copy.m_strOutputFolder, "/w/Output");
    EXPECT_EQ(copy.m_nFrameRateIndex, 1);
    EXPECT_TRUE(copy.m_strWorkingFolder.isEmpty());
}

TEST(ClockTime, FormatsHoursMinutesSeconds)
{
    // 3725 is 1 x 3600 + 2 x 60 + 5; each part is padded to two digits.
    EXPECT_EQ(FormatClockTime(3725), "01:02:05");
    EXPECT_EQ(FormatClockTime(0), "00:00:00");
    CAudioFileInfo audio("", "a.mp3", "", 75);
    EXPECT_EQ(audio.m_strDuration, "00:01:15");
    audio.SetStartTime(3725);
    EXPECT_EQ(audio.m_strStartTime, "01:02:05");
}

struct PlacementCase
{
    int w, h;
    CThumbnailPlacement expected;
};

class ThumbnailPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(ThumbnailPlacement, LetterboxesWithAFloatScale)
{
    const PlacementCase c = GetParam();
    const CThumbnailPlacement p = PlaceThumbnail(80, 60, c.w, c.h);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.cx, c.expected.cx);
    EXPECT_EQ(p.cy, c.expected.cy);
}

// 640 x 480 scales by exactly 0.125 and fills the cell. 4000 x 3000 needs 0.02, which the nearest
// float falls just short of, so 79 x 59 is expected, not 80 x 60. For 3000 x 4000 the height
// decides with 0.015: about 45 x 60, cut to 44 x 59. Its x is 17, half of 80 - 45 cut down, not
// the 18 that the cut width would give. A picture of no size gives an empty placement.
INSTANTIATE_TEST_SUITE_P(Class1, ThumbnailPlacement,
                         testing::Values(PlacementCase{640, 480, {0, 0, 80, 60}},
                                         PlacementCase{4000, 3000, {0, 0, 79, 59}},
                                         PlacementCase{3000, 4000, {17, 0, 44, 59}},
                                         PlacementCase{0, 0, {0, 0, 0, 0}}));

// AppendEditRecord takes ownership of the record, which must then carry the kind given as second
// argument; the list keeps the order of the calls.
TEST(EditRecords, AppendedInOrderAndClearedOnesStayAliveForTheEditor)
{
    auto picture = CSlideImageItem::FromFile(QStringLiteral(TM_SOURCE_DIR "/CMakeLists.txt"));
    ASSERT_TRUE(picture);
    picture->AppendEditRecord(std::make_unique<CEditRecord>(), kEditRotate180);
    picture->AppendEditRecord(std::make_unique<CTextEditRecord>(), kEditText);
    picture->AppendEditRecord(std::make_unique<CImageEditRecord>(), kEditImage);
    ASSERT_EQ(picture->m_editRecords.GetCount(), 3);
    const int kinds[] = {kEditRotate180, kEditText, kEditImage};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(picture->m_editRecords.GetAt(i)->m_nKind, kinds[i]);

    CEditRecord* kept = picture->m_editRecords.GetAt(0);
    picture->ClearEditRecords();
    EXPECT_TRUE(picture->m_editRecords.IsEmpty());
    EXPECT_EQ(kept->m_nKind, kEditRotate180); // still alive for the editor's pending list
}

// The record of one kind read from its element holding the children given.
std::unique_ptr<CEditRecord> ReadStored(int kind,
                                        const std::vector<std::pair<const char*, std::string>>& children)
{
    // The kind must have a reader: m_pfnRead is called below without a test for null, and kinds
    // without stored fields have none.
    const CEditRecordType& type = *EditRecordTypeOf(kind);
    CTagDocument written;
    written.AppendElement(type.m_pszElement);
    written.Enter();
    for (const auto& [name, text] : children)
        written.AppendElement(name, text);
    written.Leave();
    CTagDocument doc;
    if (!doc.Parse(written.m_text) || !doc.FindNext(type.m_pszElement) || !doc.Enter()) return nullptr;
    auto record = type.m_pfnMake();
    record->m_nKind = kind;
    return type.m_pfnRead(doc, *record, nullptr) ? std::move(record) : nullptr;
}

// Another value than the text's: the next number, or the text with a letter more.
std::string OtherValue(const std::string& text)
{
    // Text of minus signs and digits counts as a number: 7 becomes 8 and -1 becomes 0, while 1.5
    // becomes 1.5x. Empty text is ruled out first, because std::stoll would throw on it; it
    // becomes x.
    const bool number = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
    return number ? std::to_string(std::stoll(text) + 1) : text + "x";
}

// Each stored field of each kind's table, taken off its default one at a time: equality tells the
// record from the default one, a copy carries it, and the file brings it back.
TEST(EditRecords, EveryStoredFieldCountsForEqualityTheCopyAndTheFile)
{
    int fields = 0;
    for (int kind = 0; kind < kEditRecordKindCount; ++kind) {
        const CEditRecordType& type = *EditRecordTypeOf(kind);
        auto base = type.m_pfnMake();
        base->m_nKind = kind;
        const auto defaults = type.m_pfnStored(*base);
        // Stored fields and a reader go together: a kind has both or neither, and one with neither
        // adds nothing to the loop below.
        EXPECT_EQ(defaults.empty(), type.m_pfnRead == nullptr) << type.m_pszElement;
        for (size_t f = 0; f < defaults.size(); ++f) {
            SCOPED_TRACE(std::string(type.m_pszElement) + "/" + defaults[f].first);
            auto children = defaults;
            children[f].second = OtherValue(children[f].second);
            const auto changed = ReadStored(kind, children);
            ASSERT_TRUE(changed);
            // If the reader ignored the changed element or put the default back, the checks below
            // would compare equal records and point at the wrong cause, so the test stops here.
            ASSERT_NE(type.m_pfnStored(*changed)[f].second, defaults[f].second)
                << "the field takes its element";
            EXPECT_FALSE(EditRecordsEqual(*base, *changed));
            EXPECT_FALSE(EditRecordsEqual(*changed, *base));
            const auto copy = changed->Clone();
            EXPECT_TRUE(EditRecordsEqual(*changed, *copy));
            const auto back = ReadStored(kind, type.m_pfnStored(*changed));
            ASSERT_TRUE(back);
            EXPECT_TRUE(EditRecordsEqual(*changed, *back));
            ++fields;
        }
    }
    // Without this, tables that had lost their fields would let the test pass with nothing
    // checked.
    EXPECT_GT(fields, 0);
}

// A field written only while it is off its default may be missing on reading, also where the
// others are required; it then keeps the default.
TEST(StoredFields, AFieldWrittenOnlyOffItsDefaultIsOptionalOnReading)
{
    struct CRecord
    {
        int a = 0;
        int b = 0;
    };
    // A is required. The fourth member of B tells when it is written, here when b is not 0, and
    // having such a condition also makes it optional on reading.
    const CStoredField<CRecord> fields[] = {
        NumberField<&CRecord::a>("A"),
        {"B", [](const CRecord& r) { return std::to_string(r.b); },
         [](CRecord& r, const std::string& text) { r.b = Atoi(text); },
         [](const CRecord& r) { return r.b != 0; }},
    };
    struct Case
    {
        const char* children;
        bool read;
        int a, b;
    };
    // Without A the reading fails even if B is there; without B it succeeds and b stays 0. The
    // numbers of the refused cases are not compared.
    const Case cases[] = {
        {"<A>3</A>", true, 3, 0},
        {"<A>3</A><B>4</B>", true, 3, 4},
        {"<B>4</B>", false, 0, 4},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        CTagDocument doc;
        ASSERT_TRUE(doc.Parse(std::string("<r>") + c.children + "</r>"));
        ASSERT_TRUE(doc.FindNext("r") && doc.Enter());
        CRecord record;
        EXPECT_EQ(ReadFields(doc, std::span<const CStoredField<CRecord>>(fields), record, true), c.read);
        if (c.read) {
            EXPECT_EQ(record.a, c.a);
            EXPECT_EQ(record.b, c.b);
        }
    }
    CTagDocument written;
    written.AppendElement("r");
    written.Enter();
    WriteFields(written, std::span<const CStoredField<CRecord>>(fields), CRecord{5, 0});
    EXPECT_EQ(written.m_text.find("<B"), std::string::npos) << written.m_text;
}

class PictureTest : public CProjectTest
{
};

// A missing file and an empty path both give null. A fresh picture works straight on its source,
// so temp file and original are one path, and its thumbnail is not made yet.
TEST_F(PictureTest, ReadsTheFileAndRefusesAMissingOne)
{
    const QString path = Picture("beach.png", 40, 30);
    auto picture = CSlideImageItem::FromFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->m_strFileName, "beach.png");
    EXPECT_EQ(picture->m_strOriginalFile, path);
    EXPECT_EQ(picture->m_strTempFile, path);
    EXPECT_EQ(picture->m_strStartTime, "00:00:00");
    EXPECT_EQ(picture->m_nThumbnailClass, 5);
    EXPECT_GT(picture->m_nFileSize, 0);
    EXPECT_FALSE(picture->m_strFileSize.isEmpty());
    EXPECT_FALSE(picture->HasThumbnail());
    EXPECT_FALSE(CSlideImageItem::FromFile(m_dir.path() + "/pics/none.png"));
    EXPECT_FALSE(CSlideImageItem::FromFile(QString()));
}

static QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// What the detail view shows comes from the file itself: its type from the contents whatever its
// name (from the name where the contents are no picture's), its size and its creation time. Only
// pictures are added to a slideshow.
TEST_F(PictureTest, TypeSizeAndTimeComeFromTheFileItself)
{
    const QByteArray jpeg = ReadAll(Picture("real.jpg", 40, 30));
    const QByteArray png = ReadAll(Picture("real.png", 40, 30));
    // The first two are whole pictures under the wrong extension. notes.jpg holds no picture, so
    // its name decides the type. cut.jpg keeps the PNG signature and the header as far as width
    // and height: enough to be recognised, not enough to be added.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* mimeType;
        bool added;
    } cases[] = {
        {"shot.png", jpeg, "image/jpeg", true},
        {"shot.jpg", png, "image/png", true},
        {"notes.jpg", "not a picture at all", "image/jpeg", false},
        {"cut.jpg", png.left(24), "image/png", false},
    };
    CSlideshow& show = AddSlideshow("s");
    for (const auto& c : cases) {
        const QString path = File(QString::fromLatin1(c.name), c.bytes);
        const auto picture = CSlideImageItem::FromFile(path);
        ASSERT_TRUE(picture) << c.name;
        const QMimeType type = QMimeDatabase().mimeTypeForName(QLatin1String(c.mimeType));
        EXPECT_EQ(picture->m_strTypeName, type.comment()) << c.name;
        EXPECT_EQ(picture->m_strIconName, type.iconName()) << c.name;
        EXPECT_EQ(picture->m_nFileSize, c.bytes.size()) << c.name;
        EXPECT_EQ(picture->m_strFileSize, FormatByteSize(c.bytes.size())) << c.name;
        const QFileInfo info(path);
        // Not every file system records a birth time; the last change then takes its place.
        const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        EXPECT_EQ(picture->m_timeCreated, created.toSecsSinceEpoch()) << c.name;
        EXPECT_EQ(show.AddImage(path, m_doc.m_defaultSetting), c.added ? 0 : 1) << c.name;
    }
    // A FIFO never blocks the adding: it is refused at once.
    const QString fifo = m_dir.path() + "/pics/pipe.jpg";
    // Opening a FIFO for reading normally waits until someone opens it for writing, so code that
    // simply opened this one would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(CSlideImageItem::FromFile(fifo));
    EXPECT_EQ(show.AddImage(fifo, m_doc.m_defaultSetting), 1);
    // The same refusal within a bulk add, where PrefetchImages meets the file before AddImage
    // does.
    show.BeginAddImages();
    show.PrefetchImages({fifo});
    EXPECT_EQ(show.AddImage(fifo, m_doc.m_defaultSetting), 1);
    show.EndAddImages();
    EXPECT_EQ(show.GetImageCount(), 2);
}

// A 30 x 60 picture fits the 80 x 60 thumbnail unscaled and centred, from x = 25 to 54: column 2
// is margin, column 40 is picture.
TEST_F(PictureTest, ThumbnailIsLetterboxedOnWhite)
{
    auto picture = CSlideImageItem::FromFile(Picture("tall.png", 30, 60, Qt::blue));
    ASSERT_TRUE(picture);
    // The first argument chooses the size: 0 gives 60 x 45, 1 gives 80 x 60 and 2 gives 160 x 120.
    // The second forces a new thumbnail.
    EXPECT_TRUE(picture->MakeThumbnail(1, false));
    ASSERT_TRUE(picture->HasThumbnail());
    const QImage& t = picture->m_thumbnail;
    EXPECT_EQ(t.size(), QSize(80, 60));
    EXPECT_EQ(QColor(t.pixel(2, 30)), QColor(Qt::white));
    EXPECT_EQ(QColor(t.pixel(40, 30)), QColor(Qt::blue));
    // Without force an existing thumbnail stays.
    picture->MakeThumbnail(2, false);
    EXPECT_EQ(picture->m_thumbnail.size(), QSize(80, 60));
    picture->MakeThumbnail(2, true);
    EXPECT_EQ(picture->m_thumbnail.size(), QSize(160, 120));

    EXPECT_FALSE(picture->m_bUnreadable);

    // A picture that cannot be read gets the unreadable mark, not an empty white cell.
    picture->m_strTempFile = m_dir.path() + "/gone.png";
    // Force is needed, or the blue thumbnail would stay. The picture is read from the temp file
    // just redirected, not from the original.
    picture->MakeThumbnail(0, true);
    EXPECT_EQ(picture->m_thumbnail.size(), QSize(60, 45));
    EXPECT_TRUE(picture->m_bUnreadable);
    EXPECT_EQ(picture->m_thumbnail, UnreadableThumbnail(60, 45));
    EXPECT_NE(QColor(picture->m_thumbnail.pixel(30, 22)), QColor(Qt::white));
}

// Both sources are called same.png, so working copies named after the file name alone would
// overwrite each other.
TEST_F(PictureTest, QuarterTurnsWriteNamedCopiesAndRebaseWithTheFolder)
{
    const QString a = Picture("a/same.png", 40, 20), b = Picture("b/same.png", 40, 20);
    auto first = CSlideImageItem::FromFile(a), second = CSlideImageItem::FromFile(b);
    ASSERT_TRUE(first && second);
    const QString working = m_doc.m_paths.m_strWorkingFolder;
    ASSERT_EQ(first->RotateLeft(working, m_doc.m_workingCopies), 0);
    ASSERT_EQ(second->RotateRight(working, m_doc.m_workingCopies), 0);
    EXPECT_NE(first->m_strTempFile, second->m_strTempFile);
    EXPECT_TRUE(first->m_strTempFile.startsWith(working + "/temp/"));
    CxImage turned;
    ASSERT_TRUE(turned.Load(first->m_strTempFile, IMAGE_FORMAT_PNG));
    EXPECT_EQ(turned.GetWidth(), 20);
    EXPECT_EQ(turned.GetHeight(), 40);
    const QString name = FileNamePart(first->m_strTempFile);
    first->SetWorkingCopyFolder("/new/temp");
    EXPECT_EQ(first->m_strTempFile, "/new/temp/" + name);

    auto untouched = CSlideImageItem::FromFile(a);
    // A picture never turned still works on its source, so it must not be pointed at a folder that
    // holds no copy of it.
    untouched->SetWorkingCopyFolder("/new/temp");
    EXPECT_EQ(untouched->m_strTempFile, a);

    // An unknown extension or an unreadable file leaves the working copy as it was.
    const QString odd = File("pics/odd.xyz", "not a picture");
    auto unknown = CSlideImageItem::FromFile(odd);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->RotateLeft(working, m_doc.m_workingCopies), -1);
    EXPECT_EQ(unknown->m_strTempFile, odd);
    const QString broken = File("pics/broken.png", "not a picture");
    auto bad = CSlideImageItem::FromFile(broken);
    EXPECT_EQ(bad->RotateRight(working, m_doc.m_workingCopies), -1);
    EXPECT_EQ(bad->m_strTempFile, broken);
}

// Music conversions are named after their full source path: equal names never meet.
TEST_F(PictureTest, MusicConversionNamesKeepApartAndMoveWithTheirFolder)
{
    // x/song.mp3 and y/song.mp3 differ only in the folder, x/song.mp3 and x/song.wav only in the
    // extension, so both parts must have a say in the name.
    const QString x = File("x/song.mp3", "1"), y = File("y/song.mp3", "1"), w = File("x/song.wav", "1");
    CAudioFileInfo a(x, "song.mp3", "", 1), b(y, "song.mp3", "", 1), c(w, "song.wav", "", 1);
    for (CAudioFileInfo* info : {&a, &b, &c})
        info->SetTempPath("mp2", "/w/temp");
    EXPECT_TRUE(a.m_strMp2File.startsWith("/w/temp/song~")) << a.m_strMp2File.toStdString();
    EXPECT_TRUE(a.m_strMp2File.endsWith(".mp2"));
    EXPECT_NE(a.m_strMp2File, b.m_strMp2File);
    EXPECT_NE(a.m_strMp2File, c.m_strMp2File);
    const QString name = a.m_strMp2File.mid(QStringLiteral("/w/temp/").size());
    a.SetMp2Folder("/v/temp");
    EXPECT_EQ(a.m_strMp2File, "/v/temp/" + name);

    // Only the last extension is dropped: theme.final.mp3 gives a name starting with theme.final~.
    CAudioFileInfo dotted(File("x/theme.final.mp3", "1"), "theme.final.mp3", "", 1);
    dotted.SetTempPath("mp2", "/w/temp");
    EXPECT_TRUE(dotted.m_strMp2File.startsWith("/w/temp/theme.final~"));
}

} // namespace
