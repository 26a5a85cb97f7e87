/*
 * Checks a slideshow's list of pictures and what follows from it: frame counts, start times,
 * cover, order and derived paths. Pictures are made on disk and go in through AddImage, which
 * answers 0 for added and 1 for refused. Tests that change times directly in the pictures must
 * have the figures counted anew, by RecalcFrames or at the end of a bulk add. Moves and sorts are
 * compared as short strings of file name letters.
 */
#include "model/framecount.h"
#include "model/slideshow.h"
#include "model/tempnames.h"
#include "projectfixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

class SlideshowTest : public CProjectTest
{
protected:
    // A slideshow of pictures named by the letters, each of its own colour.
    CSlideshow& Letters(const QString& letters)
    {
        // The letters must differ: a repeated one gives the same path, which AddImage refuses.
        CSlideshow& show = AddSlideshow("letters");
        for (QChar c : letters)
            EXPECT_EQ(show.AddImage(Picture(QString(c) + ".png"), m_doc.m_defaultSetting), 0);
        return show;
    }
    static QString Order(const CSlideshow& show)
    {
        QString order;
        for (auto& image : show.m_images)
            order += image->m_strFileName.left(1);
        return order;
    }
    // Writes straight into the pictures' settings, which recounts nothing, so RecalcFrames() has
    // to follow. Pass at most one pair for each picture, since the index is not checked against
    // the list.
    void SetTimes(CSlideshow& show, std::initializer_list<std::pair<int, int>> times, int frameRateIndex)
    {
        int i = 0;
        for (auto [still, transition] : times) {
            auto& effect = show.m_images[i]->m_setting.m_effect;
            effect.m_nStillTime = still;
            effect.m_nTransitionTime = transition;
            show.m_images[i++]->m_setting.m_nFrameRateIndex = frameRateIndex;
        }
    }
};

struct FramesCase
{
    const char* name;
    int frameRateIndex;                     // the project's; the pictures are stored with the other one
    std::vector<std::pair<int, int>> times; // still, transition
    int frames;
    std::vector<int> starts;
};

class SlideshowFrames : public SlideshowTest, public testing::WithParamInterface<FramesCase>
{
};

TEST_P(SlideshowFrames, CountsFramesAndStartTimes)
{
    const FramesCase& c = GetParam();
    m_doc.m_defaultSetting.m_nFrameRateIndex = c.frameRateIndex;
    CSlideshow& show = AddSlideshow("frames");
    for (size_t i = 0; i < c.times.size(); ++i) {
        ASSERT_EQ(show.AddImage(Picture(QString("p%1.png").arg(i)), m_doc.m_defaultSetting), 0);
        auto& image = *show.m_images.back();
        image.m_setting.m_effect.m_nStillTime = c.times[i].first;
        image.m_setting.m_effect.m_nTransitionTime = c.times[i].second;
        // The other of the two rate indexes, so that a count taken from the pictures' own setting
        // instead of the project's would come out wrong.
        image.m_setting.m_nFrameRateIndex = 1 - c.frameRateIndex;
    }
    EXPECT_EQ(show.RecalcFrames(), c.frames);
    EXPECT_EQ(show.GetTotalFrames(), c.frames);
    for (size_t i = 0; i < c.starts.size(); ++i)
        EXPECT_EQ(show.m_images[i]->m_nStartTime, c.starts[i]) << i;
    // What each picture renders adds up to the count.
    std::vector<std::pair<int, int>> times(c.times.begin(), c.times.end());
    const std::vector<int> counts = PictureFrameCounts(m_doc.GetFrameRate(), times);
    ASSERT_EQ(counts.size(), c.times.size());
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), c.frames);
    // A picture's start is where the video shows its first frame, in the video's own seconds.
    int before = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The start follows from the frames already shown, not from summed seconds. In two_at_2997
        // the first picture has 119 frames, which last 3.97 s, hence 3, although its times count
        // as 4 s.
        EXPECT_EQ(show.m_images[i]->m_nStartTime, VideoSeconds(before, c.frameRateIndex)) << i;
        before += counts[i];
    }
}

// The first picture's transition counts as one second whatever is stored: two_at_25 is (3 + 1 + 4
// + 1) x 25 = 225, and a stored 1 or 0 both give (3 + 1) x 25 = 100. A lone picture with both
// times 0 gives no frames at all. At 30000/1001 frames a second, fractions are cut off more than
// once: 9 s would be 269.7 frames, yet two_at_2997 expects 268, made up of 119 for 4 s and 149 for
// 5 s.
INSTANTIATE_TEST_SUITE_P(
    Examples, SlideshowFrames,
    testing::Values(FramesCase{"empty", 0, {}, 0, {}}, FramesCase{"one_at_2997", 0, {{3, 2}}, 119, {0}},
                    FramesCase{"two_at_25", 1, {{3, 2}, {4, 1}}, 225, {0, 4}},
                    FramesCase{"two_at_2997", 0, {{3, 2}, {3, 2}}, 268, {0, 3}},
                    FramesCase{"first_transition_1", 1, {{3, 1}}, 100, {0}},
                    FramesCase{"first_transition_0", 1, {{3, 0}}, 100, {0}},
                    FramesCase{"nothing_to_show", 1, {{0, 0}}, 0, {0}},
                    FramesCase{"short_at_2997", 0, {{0, 1}, {0, 1}, {1, 0}}, 87, {0, 0, 1}},
                    FramesCase{"long_at_2997", 0, {{30, 4}, {45, 7}}, 2486, {0, 30}},
                    FramesCase{"long_at_25", 1, {{30, 4}, {45, 7}}, 2075, {0, 31}}),
    [](const auto& info) { return std::string(info.param.name); });

// The video is made at the project's rate (the output profile's), so the count and the duration
// follow it whatever index the pictures were stored with.
TEST_F(SlideshowTest, DurationFollowsTheProjectsRate)
{
    CSlideshow& show = Letters("ab");
    EXPECT_EQ(AddSlideshow("empty").GetDurationSeconds(), 0);
    // Index 1 is 25 frames a second: (3 + 1 + 4 + 1) x 25 = 225 frames, or 9 s. The pictures get
    // index 0, which must not matter.
    m_doc.m_defaultSetting.m_nFrameRateIndex = 1;
    SetTimes(show, {{3, 2}, {4, 1}}, 0);
    EXPECT_EQ(show.RecalcFrames(), 225);
    EXPECT_DOUBLE_EQ(show.GetDurationSeconds(), 9.0);
    // The same times at the other rate: 119 + 149 = 268 frames, about 8.94 s and not 9, since the
    // duration comes from whole frames.
    m_doc.m_defaultSetting.m_nFrameRateIndex = 0;
    SetTimes(show, {{3, 2}, {4, 1}}, 1);
    EXPECT_EQ(show.RecalcFrames(), 268);
    // As long as the video plays at its written rate, 30000/1001.
    EXPECT_DOUBLE_EQ(show.GetDurationSeconds(), 268 * 1001 / 30000.0);
}

TEST_F(SlideshowTest, AddImageRefusesRepeatsAndNonPictures)
{
    CSlideshow& show = AddSlideshow("s");
    const QString a = Picture("a.png");
    // Cleared first, so that the mark found below can only come from AddImage.
    m_doc.m_bModified = 0;
    EXPECT_EQ(show.AddImage(a, m_doc.m_defaultSetting), 0);
    EXPECT_EQ(m_doc.m_bModified, 1);
    EXPECT_EQ(show.AddImage(a, m_doc.m_defaultSetting), 1);
    EXPECT_EQ(show.AddImage(QString(), m_doc.m_defaultSetting), 1);
    EXPECT_EQ(show.AddImage(File("text.png", "hello"), m_doc.m_defaultSetting), 1);
    EXPECT_EQ(show.AddImage(m_dir.path() + "/missing.png", m_doc.m_defaultSetting), 1);
    // Once turned, the picture's working copy moved: the source is accepted again.
    ASSERT_EQ(show.m_images[0]->RotateLeft(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    EXPECT_EQ(show.AddImage(a, m_doc.m_defaultSetting), 0);
    EXPECT_EQ(show.GetImageCount(), 2);
}

// Adding in bulk, with or without the files looked at beforehand, gives the figures, refusals and
// picture records of adding one picture at a time with a recount.
TEST_F(SlideshowTest, AddingInBulkCountsAndRefusesAsAddingOneByOne)
{
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << Picture(QString("b%1.png").arg(i));
    const QString copy = Picture("copy.png");
    // Then: a repeat, picture 4's new working copy, picture 4's source, the removed picture 6.
    paths << paths[3] << copy << paths[4] << paths[6] << m_dir.path() + "/missing.png";
    // Each picture gets its own times after it was added, as the project reader does.
    auto fill = [&](CSlideshow& show, bool bulk, bool prefetch = false) {
        if (bulk) show.BeginAddImages();
        if (prefetch) show.PrefetchImages(paths);
        std::vector<int> results, frames;
        for (int i = 0; i < paths.size(); ++i) {
            results.push_back(show.AddImage(paths[i], m_doc.m_defaultSetting));
            frames.push_back(show.GetTotalFrames());
            // After a refusal m_images.back() is a picture added earlier, whose times must not be
            // overwritten.
            if (results.back() != 0) continue;
            CSlideImageItem& picture = *show.m_images.back();
            // From here on picture 4 goes by copy.png: adding copy.png later is refused, and
            // adding its source is accepted.
            if (i == 4) show.SetWorkingCopy(picture, copy);
            if (i == 6) show.RemoveImageAt(show.GetImageCount() - 1);
            picture.m_setting.m_effect.m_nStillTime = i % 5;
            picture.m_setting.m_effect.m_nTransitionTime = i % 3;
            picture.m_setting.m_nFrameRateIndex = i % 2;
        }
        if (bulk)
            show.EndAddImages();
        else
            show.RecalcFrames();
        return std::make_pair(results, frames);
    };
    CSlideshow& single = AddSlideshow("single");
    CSlideshow& bulk = AddSlideshow("bulk");
    CSlideshow& fetched = AddSlideshow("fetched");
    const auto one = fill(single, false), many = fill(bulk, true), ahead = fill(fetched, true, true);
    // Against the single run only the refusals are compared, not the totals on the way: with times
    // changed after each add, a bulk add's running total may lag until EndAddImages. The two bulk
    // runs must agree in both.
    EXPECT_EQ(many.first, one.first);
    EXPECT_EQ(ahead, many);
    ASSERT_EQ(fetched.GetImageCount(), single.GetImageCount());
    for (int i = 0; i < fetched.GetImageCount(); ++i) {
        const CSlideImageItem &a = *fetched.m_images[i], &b = *single.m_images[i];
        EXPECT_EQ(a.m_strTempFile, b.m_strTempFile) << i;
        EXPECT_EQ(a.m_strFileName, b.m_strFileName) << i;
        EXPECT_EQ(a.m_nFileSize, b.m_nFileSize) << i;
        EXPECT_EQ(a.m_strFileSize, b.m_strFileSize) << i;
        EXPECT_EQ(a.m_timeCreated, b.m_timeCreated) << i;
        EXPECT_EQ(a.m_strTypeName, b.m_strTypeName) << i;
    }
    // The twelve b pictures go in; the repeat of picture 3 and copy.png are refused; picture 4's
    // source and the removed picture 6 go in; the missing file is refused.
    EXPECT_EQ(one.first, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1}));
    ASSERT_EQ(bulk.GetImageCount(), single.GetImageCount());
    EXPECT_EQ(bulk.GetTotalFrames(), single.GetTotalFrames());
    EXPECT_GT(bulk.GetTotalFrames(), 0);
    for (int i = 0; i < bulk.GetImageCount(); ++i) {
        EXPECT_EQ(bulk.m_images[i]->m_strTempFile, single.m_images[i]->m_strTempFile) << i;
        EXPECT_EQ(bulk.m_images[i]->m_nStartTime, single.m_images[i]->m_nStartTime) << i;
        EXPECT_EQ(bulk.m_images[i]->GetStartTimeText(), single.m_images[i]->GetStartTimeText()) << i;
    }
    // With the added setting kept, the running count during the bulk add is already exact.
    CSlideshow& plainOne = AddSlideshow("plain1");
    CSlideshow& plainMany = AddSlideshow("plain2");
    plainMany.BeginAddImages();
    for (int i = 0; i < 12; ++i) {
        plainOne.AddImage(paths[i], m_doc.m_defaultSetting);
        plainMany.AddImage(paths[i], m_doc.m_defaultSetting);
        EXPECT_EQ(plainMany.GetTotalFrames(), plainOne.GetTotalFrames()) << i;
    }
    plainMany.EndAddImages();
    EXPECT_EQ(plainMany.GetTotalFrames(), plainOne.GetTotalFrames());
}

// The first picture becomes the cover without being asked: a single CoverChanged is posted, the
// structure flag is set and an 80 x 60 BMP is written.
TEST_F(SlideshowTest, FirstPictureBecomesTheCoverAndIsWritten)
{
    CSlideshow& show = AddSlideshow("s");
    m_posted.clear();
    show.AddImage(Picture("a.png", 64, 48, Qt::green), m_doc.m_defaultSetting);
    EXPECT_EQ(show.GetCoverIndex(), 0);
    EXPECT_TRUE(m_doc.m_bStructureChanged);
    EXPECT_EQ(m_posted, std::vector<ProjectNotification>{ProjectNotification::CoverChanged});
    CxImage cover;
    ASSERT_TRUE(cover.Load(show.m_strCoverFile, IMAGE_FORMAT_BMP));
    EXPECT_EQ(cover.GetWidth(), 80);
    EXPECT_EQ(cover.GetHeight(), 60);
}

// SetCoverIndex keeps an index that is too high, posting and writing nothing, but turns a negative
// one into 0 at once. GetCoverImage brings 5 down to 2, the last of three pictures, and stores it.
// It returns 0 along with the picture, or 1 when there is none.
TEST_F(SlideshowTest, CoverIndexBeyondOrBelowThePictures)
{
    CSlideshow& show = Letters("abc");
    m_posted.clear();
    QFile::remove(show.m_strCoverFile);
    show.SetCoverIndex(5);
    EXPECT_EQ(show.GetCoverIndex(), 5);
    EXPECT_TRUE(m_posted.empty());
    EXPECT_FALSE(QFile::exists(show.m_strCoverFile));
    CSlideImageItem* cover = nullptr;
    ASSERT_EQ(show.GetCoverImage(cover), 0);
    EXPECT_EQ(show.GetCoverIndex(), 2);
    EXPECT_EQ(cover, show.m_images[2].get());

    show.SetCoverIndex(-3);
    EXPECT_EQ(show.GetCoverIndex(), 0);
    ASSERT_EQ(show.GetCoverImage(cover), 0);
    EXPECT_EQ(cover, show.m_images[0].get());

    CSlideImageItem* none = nullptr;
    EXPECT_EQ(AddSlideshow("empty").GetCoverImage(none), 1);
}

// The cover is kept as an index, not as a picture. Cover 2 is c at first; once a is gone, index 2
// means d. Removing 1 and 2 then takes the cover's own index away, which resets it to 0.
TEST_F(SlideshowTest, RemovingTheCoverResetsIt)
{
    CSlideshow& show = Letters("abcd");
    show.SetCoverIndex(2);
    const int other[] = {0};
    show.RemoveImages(other, 1);
    EXPECT_EQ(show.GetCoverIndex(), 2); // kept, although the cover moved down a place
    const int cover[] = {1, 2};
    show.RemoveImages(cover, 2);
    EXPECT_EQ(show.GetCoverIndex(), 0);
    EXPECT_EQ(Order(show), "b");
    EXPECT_EQ(show.RemoveImageAt(3), 1);
    EXPECT_EQ(show.RemoveImageAt(-1), 1);
}

// The result is the place where the target picture ends up, or -1 for a refused move. newIndices
// are the places of the moved pictures, written back into the caller's array.
struct MoveCase
{
    const char* name;
    std::vector<int> indices;
    int target;
    bool before;
    const char* order;
    std::vector<int> newIndices;
    int result;
};

class SlideshowMove : public SlideshowTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(SlideshowMove, MovesTheSelectionAsABlock)
{
    const MoveCase& c = GetParam();
    CSlideshow& show = Letters("abcdef");
    std::vector<int> indices = c.indices;
    EXPECT_EQ(show.MoveImagesTo(indices.data(), int(indices.size()), c.target, c.before), c.result);
    EXPECT_EQ(Order(show).toStdString(), c.order);
    if (c.result >= 0) {
        EXPECT_EQ(indices, c.newIndices);
    }
}

// In d_before_b, d goes from 3 to 1 and pushes the target b from 1 to 2. In ab_after_d, taking out
// a and b brings the target d from 3 to 1, so the block lands at 2 and 3. One bad index refuses
// the whole move; an empty selection moves nothing but still answers with the target's place.
INSTANTIATE_TEST_SUITE_P(Cases, SlideshowMove,
                         testing::Values(MoveCase{"d_before_b", {3}, 1, true, "adbcef", {1}, 2},
                                         MoveCase{"a_after_c", {0}, 2, false, "bcadef", {2}, 1},
                                         MoveCase{"ab_before_e", {0, 1}, 4, true, "cdabef", {2, 3}, 4},
                                         MoveCase{"ab_after_d", {0, 1}, 3, false, "cdabef", {2, 3}, 1},
                                         MoveCase{"de_after_a", {3, 4}, 0, false, "adebcf", {1, 2}, 0},
                                         MoveCase{"ef_before_b", {4, 5}, 1, true, "aefbcd", {1, 2}, 3},
                                         MoveCase{
                                             "bad_entry_moves_nothing", {1, 9}, 3, true, "abcdef", {}, -1},
                                         MoveCase{"bad_target", {1}, -1, false, "abcdef", {}, -1},
                                         MoveCase{"nothing_selected", {}, 2, true, "abcdef", {}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Moving the first picture up or the last one down is no error: it returns 0 and changes nothing.
// The flag tells that the move brought a picture to the top, not that it was there already.
// Indices outside the list give 1, and so does swapping a picture with itself.
TEST_F(SlideshowTest, UpDownAndSwapRefuseBadIndices)
{
    CSlideshow& show = Letters("abc");
    bool first = false;
    EXPECT_EQ(show.MoveImageUp(0, first), 0);
    EXPECT_FALSE(first);
    EXPECT_EQ(show.MoveImageUp(1, first), 0);
    EXPECT_TRUE(first);
    EXPECT_EQ(Order(show), "bac");
    EXPECT_EQ(show.MoveImageDown(2), 0);
    EXPECT_EQ(show.MoveImageDown(0), 0);
    EXPECT_EQ(Order(show), "abc");
    EXPECT_EQ(show.MoveImageUp(3, first), 1);
    EXPECT_EQ(show.MoveImageDown(-1), 1);
    EXPECT_EQ(show.SwapImages(0, 0), 1);
    EXPECT_EQ(show.SwapImages(0, 3), 1);
    EXPECT_EQ(show.SwapImages(0, 2), 0);
    EXPECT_EQ(Order(show), "cba");
}

// c and b share the time 100, a has 300. Each sort starts from the order the one before left, and
// equal times keep it: by descending time a comes first and c stays before b, giving acb, where
// plainly reversing cba would give abc.
TEST_F(SlideshowTest, SortsStablyByNameAndTime)
{
    CSlideshow& show = AddSlideshow("s");
    const char* names[] = {"c.png", "a.png", "b.png"};
    const int64_t times[] = {100, 300, 100};
    for (int i = 0; i < 3; ++i) {
        show.AddImage(Picture(names[i]), m_doc.m_defaultSetting);
        show.m_images.back()->m_timeCreated = times[i];
    }
    show.SortImagesByNameAscending();
    EXPECT_EQ(Order(show), "abc");
    EXPECT_EQ(show.m_images[0]->m_nIndex, 1); // numbered before the sort
    show.SortImagesByNameDescending();
    EXPECT_EQ(Order(show), "cba");
    show.SortImagesByTimeAscending();
    EXPECT_EQ(Order(show), "cba"); // c and b equal: kept
    show.SortImagesByTimeDescending();
    EXPECT_EQ(Order(show), "acb");
}

TEST_F(SlideshowTest, BulkSettersRecountAndGiveOwnTransitions)
{
    m_doc.m_defaultSetting.m_nFrameRateIndex = 1;
    CSlideshow& show = Letters("ab");
    SetTimes(show, {{3, 2}, {4, 1}}, 1);
    const int both[] = {0, 1};
    EXPECT_EQ(show.SetImageEffectTime(both, 2, 5), 300); // (7 + 6) x 25, less one second
    // Both transitions are now 1 s: (6 + 6) x 25 = 300, with nothing taken off, since the first
    // one already lasts the second it counts for.
    EXPECT_EQ(show.SetTransitionTime(both, 2, 1), 300);
    CTransitionWipeParam wipe(false);
    wipe.SetParam(3, false);
    show.SetTransition(both, 2, wipe);
    for (auto& image : show.m_images) {
        EXPECT_EQ(image->m_setting.m_effect.Transition().GetType(), TRANSITION_WIPE);
        EXPECT_EQ(image->m_setting.m_effect.Transition().GetValues(), (std::pair<int, int>{3, 0}));
    }
    // One wipe is passed for both pictures, so each must get its own copy; a shared object would
    // tie their settings together.
    EXPECT_NE(&show.m_images[0]->m_setting.m_effect.Transition(),
              &show.m_images[1]->m_setting.m_effect.Transition());
    show.SetImageEffectKind(both, 2, 0);
    EXPECT_EQ(show.m_images[1]->m_setting.m_effect.m_nSingleEffect, 20);
}

// The files named after the slideshow move to the new folder, and so does the turned picture's
// working copy, under its old name. SetOutputFile then takes the video out of the temp folder and
// gives it the extension passed in.
TEST_F(SlideshowTest, TempFolderMovesEveryDerivedPath)
{
    CSlideshow& show = Letters("a");
    ASSERT_EQ(show.m_images[0]->RotateRight(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
    const QString turned = FileNamePart(show.m_images[0]->m_strTempFile);
    show.SetTempFolder("/n/temp");
    EXPECT_EQ(show.m_strM2vFile, "/n/temp/letters.m2v");
    EXPECT_EQ(show.m_strJoinedMp2File, "/n/temp/letters.mp2");
    EXPECT_EQ(show.m_strYuvFile, "/n/temp/letters.yuv");
    EXPECT_EQ(show.m_strVideoFile, "/n/temp/letters.mpg");
    EXPECT_EQ(show.m_strCoverFile, "/n/temp/cover_letters.bmp");
    EXPECT_EQ(show.m_images[0]->m_strTempFile, "/n/temp/" + turned);
    show.SetOutputFile("mp4", "/out");
    EXPECT_EQ(show.m_strVideoFile, "/out/letters.mp4");
    EXPECT_TRUE(show.GetJoinedAudioPath().isEmpty());
}

} // namespace
