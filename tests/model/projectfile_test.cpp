/*
 * Tests how a project is written to its file and read back. A document, built in memory by
 * BuildRichProject or read from text that Setting, Pic, Show and ProjectText nest into one
 * another, is loaded into a fresh document, and the two are compared field by field or by the
 * bytes they save. LoadInto leaves the load's result in m_lastLoad, so a later load overwrites it.
 * The fake UI in m_ui gathers messages until a test clears m_asked, and the tests that read the
 * log first point SetLogFile elsewhere. Failure cases cover absent, locked, empty, cut and
 * non-regular files, and check what is kept, what is dropped and what the user is told.
 */
#include "model/log.h"
#include "model/picturerecord.h"
#include "model/projectfile.h"
#include "model/tagdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "projectfixture.h"
#include "support/hostilefiles.h"
#include "support/nonroot.h"
#include "support/projectrecords.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Values other than each type's default, one row per TransitionType.
const std::pair<int, int> NonDefaultValues[18] = {
    {2, 0}, {1, 0}, {1, 6}, {1, 17}, {1, 0}, {3, 0},  {1, 63}, {1, 0}, {1, 0},
    {0, 0}, {5, 1}, {1, 0}, {1, 9},  {1, 0}, {2, 70}, {1, 0},  {3, 0}, {1, 0},
};

// Uses EXPECT throughout, so one run reports each field that differs, and `where` names the
// slideshow and picture, since the same lines run for all pictures of a project.
void ExpectSameSetting(const CSlideSetting& a, const CSlideSetting& b, const std::string& where)
{
    EXPECT_EQ(a.m_nFrameRateIndex, b.m_nFrameRateIndex) << where;
    EXPECT_EQ(a.m_strWorkingFolder, b.m_strWorkingFolder) << where;
    EXPECT_EQ(a.m_strTempFolder, b.m_strTempFolder) << where;
    EXPECT_EQ(a.m_strOutputFolder, b.m_strOutputFolder) << where;
    EXPECT_EQ(a.m_effect.m_nStillTime, b.m_effect.m_nStillTime) << where;
    EXPECT_EQ(a.m_effect.m_nSingleEffect, b.m_effect.m_nSingleEffect) << where;
    EXPECT_EQ(a.m_effect.m_nEffectKind, b.m_effect.m_nEffectKind) << where;
    EXPECT_EQ(a.m_effect.m_nTransitionTime, b.m_effect.m_nTransitionTime) << where;
    // Type and values are compared apart: two transitions of different types may hold the same
    // pair of numbers, and two of one type may differ only in the pair.
    EXPECT_EQ(a.m_effect.Transition().GetType(), b.m_effect.Transition().GetType()) << where;
    EXPECT_EQ(a.m_effect.Transition().GetValues(), b.m_effect.Transition().GetValues()) << where;
}

// Every field the project file stores (the LOGFONT of text records is not one of them).
void ExpectSameProject(const CProjectDocument& a, const CProjectDocument& b)
{
    EXPECT_EQ(a.m_paths.m_strWorkingFolder, b.m_paths.m_strWorkingFolder);
    EXPECT_EQ(a.m_defaultSetting.m_strTempFolder, b.m_defaultSetting.m_strTempFolder);
    EXPECT_EQ(a.m_defaultSetting.m_strOutputFolder, b.m_defaultSetting.m_strOutputFolder);
    // The counts are asserted, not just expected, because the loops below index both documents
    // with the bounds of `a`. An ASSERT leaves only this function, so the calling test still goes
    // on after a mismatch here.
    ASSERT_EQ(a.GetSlideshowCount(), b.GetSlideshowCount());
    for (int s = 0; s < a.GetSlideshowCount(); ++s) {
        const CSlideshow &x = *a.m_slideshows[s], &y = *b.m_slideshows[s];
        EXPECT_EQ(x.m_strName, y.m_strName);
        // Cover index and total frames are compared along with the stored fields, so a load that
        // reads the pictures correctly but holds the cover or computes the running time
        // differently still fails.
        EXPECT_EQ(x.GetCoverIndex(), y.GetCoverIndex());
        EXPECT_EQ(x.GetTotalFrames(), y.GetTotalFrames());
        ASSERT_EQ(x.GetAudioCount(), y.GetAudioCount());
        for (int m = 0; m < x.GetAudioCount(); ++m)
            EXPECT_EQ(x.GetAudio(m)->m_strOriginalPath, y.GetAudio(m)->m_strOriginalPath);
        ASSERT_EQ(x.GetImageCount(), y.GetImageCount());
        for (int i = 0; i < x.GetImageCount(); ++i) {
            const CSlideImageItem &p = *x.m_images[i], &q = *y.m_images[i];
            // Carries the slideshow's name and the picture's position into the messages below, for
            // example "Second picture 3".
            const std::string where = x.m_strName.toStdString() + " picture " + std::to_string(i);
            EXPECT_EQ(p.m_strOriginalFile, q.m_strOriginalFile) << where;
            // Compares the path of the file the program works on, which differs from the
            // original's path when a picture has a working copy.
            EXPECT_EQ(p.m_strTempFile, q.m_strTempFile) << where;
            EXPECT_EQ(p.m_nStartTime, q.m_nStartTime) << where;
            ExpectSameSetting(p.m_setting, q.m_setting, where);
            EXPECT_EQ(p.m_nBrightnessPos, q.m_nBrightnessPos) << where;
            EXPECT_EQ(p.m_nContrastPos, q.m_nContrastPos) << where;
            EXPECT_EQ(p.m_nSharpenTimes, q.m_nSharpenTimes) << where;
            EXPECT_EQ(p.m_nSoftenTimes, q.m_nSoftenTimes) << where;
            // Must stop here on a mismatch: the loop reads the same record index from both lists.
            ASSERT_EQ(p.m_editRecords.GetCount(), q.m_editRecords.GetCount()) << where;
            for (int r = 0; r < p.m_editRecords.GetCount(); ++r)
                EXPECT_TRUE(EditRecordsEqual(*p.m_editRecords.GetAt(r), *q.m_editRecords.GetAt(r)))
                    << where << " " << r;
        }
    }
}

// Adds loading into a second document and a project that covers the stored fields to the base
// fixture. Tests build in m_doc, save it, and load the file into a separate document, so nothing
// left in m_doc can make a faulty load look right.
class ProjectFileTest : public CProjectTest
{
protected:
    // Loads the file at the document's project path into a fresh document of the same program.
    std::unique_ptr<CProjectDocument> LoadInto(const QString& path)
    {
        // A new document for each call; it gets the application directory of this fixture before
        // loading, since the load resolves things against the document's own paths and not against
        // m_doc.
        auto doc = std::make_unique<CProjectDocument>();
        doc->SetAppDirectory(m_app, m_app);
        doc->m_paths.m_strProjectFile = path;
        // The document is the return value, so the success of the load goes to the member. A
        // failed load still returns its document, which lets tests check that nothing, or only a
        // part, was loaded.
        m_lastLoad = doc->LoadProject();
        return doc;
    }
    // LoadInto with the log written to `log`; the messages recorded are this load's.
    std::unique_ptr<CProjectDocument> LoadLogged(const QString& path, const QString& log)
    {
        SetLogFile(log);
        m_ui->m_asked.clear();
        auto doc = LoadInto(path);
        // Ends logging to this file before the caller reads it, so what ReadAll finds there
        // belongs to this one load.
        SetLogFile(QString());
        return doc;
    }
    // Gives an empty array when the file cannot be opened, the same as for an empty file.
    // Comparisons with non-empty expected bytes therefore fail on a missing file instead of
    // stopping the test.
    QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Appends a text, an image and a crop record with distinct values, then one plain record for
    // each kind from kEditRotateLeft90 to kEditFlipVertically. The every-field fixture test also
    // uses it to build its expected records, so a changed value or order here must be matched in
    // every_field.prg.
    void FillEveryRecordKind(CSlideImageItem& picture)
    {
        auto text = std::make_unique<CTextEditRecord>();
        // A line break, angle brackets, an ampersand and quotes in one text: each must survive the
        // escaping on save and the unescaping on load.
        text->m_strText = "Two lines\r\nwith <tags> & \"quotes\"";
        text->x = 10;
        // Negative on purpose, as is the font height below: signed values have to come back with
        // their sign.
        text->y = -4;
        text->cx = 200;
        text->cy = 40;
        text->m_szFontName = "DejaVu Sans";
        text->m_nFontHeight = -16;
        text->m_nFontWeight = 700;
        text->m_bFontItalic = 1;
        text->m_crFontColor = 0x00FF8040;
        picture.AppendEditRecord(std::move(text), kEditText);
        auto image = std::make_unique<CImageEditRecord>();
        // Lies under the application folder and holds spaces and an ampersand, so the name
        // exercises escaping in a path as well.
        image->m_strImageName = m_app + "/decorate_pics/star & moon.png";
        image->x = 5;
        image->y = 6;
        image->cx = 70;
        image->cy = 80;
        picture.AppendEditRecord(std::move(image), kEditImage);
        auto crop = std::make_unique<CCropEditRecord>();
        crop->m_ptUpLeft = {3, 4};
        crop->m_ptDownRight = {300, 200};
        picture.AppendEditRecord(std::move(crop), kEditCrop);
        // Relies on the kinds between the two bounds being consecutive numbers; both ends are
        // included. These records carry no data beyond their kind, so the base class is enough.
        for (int kind = kEditRotateLeft90; kind <= kEditFlipVertically; ++kind)
            picture.AppendEditRecord(std::make_unique<CEditRecord>(), kind);
    }
    // Three slideshows: all 18 transition types with values other than their defaults, all 22
    // motion effect ids, every kind, music, every edit record kind, adjustments, a turned picture.
    void BuildRichProject()
    {
        const char* names[3] = {"Beach & <sun>", "Second", "Third"};
        // 8 + 7 + 7 makes 22 pictures, so the running number n goes from 0 to 21. Other tests rely
        // on these counts: the damaged-picture test expects 22 records and takes record 4 to be in
        // the first slideshow.
        const int counts[3] = {8, 7, 7};
        int n = 0;
        for (int s = 0; s < 3; ++s) {
            CSlideshow& show = AddSlideshow(names[s]);
            for (int i = 0; i < counts[s]; ++i, ++n) {
                // Gives each picture its own path and spreads three formats over them. For n = 0
                // the result is s0/p0.png, for n = 3 it is "s0/p3 a&b<c>.png", whose name needs
                // escaping, and for n = 8, the first of the second slideshow, s1/p0.bmp.
                const QString file = QString("s%1/p%2%3.%4")
                                         .arg(s)
                                         .arg(i)
                                         .arg(n == 3 ? " a&b<c>" : "")
                                         .arg(n % 3 == 0   ? "png"
                                              : n % 3 == 1 ? "jpg"
                                                           : "bmp");
                // AddImage returns 0 when it took the picture; the width grows with n, so no two
                // pictures have the same size.
                ASSERT_EQ(show.AddImage(Picture(file, 40 + n, 30), m_doc.m_defaultSetting), 0) << n;
                CSlideImageItem& picture = *show.m_images.back();
                CSlideEffect& effect = picture.m_setting.m_effect;
                // Transition types run from 0 to 17, so n = 18 to 21 repeat types 0 to 3. For n =
                // 12 the type is 12 and the table gives the values 1 and 9.
                const int type = n % 18;
                auto transition = CreateTransitionParam(type);
                SetTransitionValues(*transition, NonDefaultValues[type].first, NonDefaultValues[type].second);
                // The values have to be set before this line: the move hands the transition to the
                // effect and leaves the local pointer empty.
                effect.SetTransition(std::move(transition));
                // With n from 0 to 21 each motion effect id is used once, while the kind cycles
                // through 0 to 3.
                effect.m_nSingleEffect = n;
                effect.m_nEffectKind = n % 4;
                // Still times run from 1 to 7 and transition times from 0 to 4. The cycles of 7
                // and 5 differ, so swapped fields would show: n = 12 gives a still time of 6 and a
                // transition time of 2.
                effect.m_nStillTime = 1 + n % 7;
                effect.m_nTransitionTime = n % 5;
                // Only the second slideshow uses index 1, so both values of the stored frame rate
                // flag occur in one file.
                picture.m_setting.m_nFrameRateIndex = s == 1 ? 1 : 0;
                picture.m_setting.m_strWorkingFolder = n == 5 ? m_app + "/w&1" : QString();
            }
            // The effects were changed through their fields after AddImage, so the frame numbers
            // have to be worked out again. Without this the saved document and the loaded one
            // would differ in start times and total frames.
            show.RecalcFrames();
        }
        CSlideshow& first = *m_doc.m_slideshows[0];
        ASSERT_EQ(first.AddAudioFile(File("music/one.mp3", "1"), m_doc.m_paths.m_strWorkingFolder), 0);
        ASSERT_EQ(first.AddAudioFile(File("music/two & three.wav", "2"), m_doc.m_paths.m_strWorkingFolder),
                  0);
        ASSERT_EQ(
            m_doc.m_slideshows[2]->AddAudioFile(File("music/x.mp3", "3"), m_doc.m_paths.m_strWorkingFolder),
            0);
        // The third picture is the cover; the test with pictures away moves this very file, so a
        // change here has to be followed there.
        first.SetCoverIndex(2);
        ASSERT_EQ(first.m_images[1]->RotateRight(m_doc.m_paths.m_strWorkingFolder, m_doc.m_workingCopies), 0);
        FillEveryRecordKind(*first.m_images[1]);
        // Contrast stays at its default of 0 while the other three adjustments are set, so one
        // picture has General fields that are written and one that is left out.
        CSlideImageItem& adjusted = *m_doc.m_slideshows[1]->m_images[3];
        adjusted.m_nBrightnessPos = 3;
        adjusted.m_nSharpenTimes = 2;
        adjusted.m_nSoftenTimes = 1;
        adjusted.AppendEditRecord(std::make_unique<CEditRecord>(), kEditRotate180);
    }

    bool m_lastLoad = false;
};

// Goes round twice: the first save is loaded and compared by fields, then the loaded document is
// saved to a second file and compared by bytes. The byte comparison also catches what
// ExpectSameProject does not look at, such as the order of elements and their escaping.
TEST_F(ProjectFileTest, ARichProjectLoadsBackEqualAndSavesTheSameBytes)
{
    BuildRichProject();
    const QString path = m_doc.m_paths.m_strProjectFile;
    ASSERT_TRUE(m_doc.SaveProject());
    EXPECT_EQ(m_doc.m_bModified, 0);
    // Looks at the last message only, since building and saving may have recorded others before
    // it.
    EXPECT_EQ(m_ui->Texts().last(), "Save to '" + path + "' Success!");
    EXPECT_FALSE(m_doc.SaveProject()); // nothing changed since
    const QByteArray first = ReadAll(path);

    // Drops the message of the save, so the check for no messages below speaks of the load alone.
    m_ui->m_asked.clear();
    auto loaded = LoadInto(path);
    ASSERT_TRUE(m_lastLoad);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
    EXPECT_EQ(loaded->m_bModified, 0) << "nothing changed since it was read";
    ExpectSameProject(m_doc, *loaded);

    loaded->m_paths.m_strProjectFile = m_dir.path() + "/again.prg";
    // The load left the flag at 0, and a save of an unchanged document writes nothing and returns
    // false, as the second SaveProject above shows.
    loaded->m_bModified = 1; // as Save As does
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    EXPECT_EQ(ReadAll(loaded->m_paths.m_strProjectFile), first);
}

// Pins the text of the format itself, which a round trip cannot: a writer and a reader changed in
// the same way would still agree with each other while older files stopped loading.
TEST_F(ProjectFileTest, TheFileHasOneElementPerLineInTheStoredOrder)
{
    CSlideshow& show = AddSlideshow("s");
    show.AddImage(Picture("a.png"), m_doc.m_defaultSetting);
    const std::string text = CProjectFileWriter::Build(m_doc);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the whole text.
    EXPECT_EQ(text.rfind("<vemudvd>\r\n<Preference File>", 0), 0u);
    // The spellings WOKRING_PATH and TRANSITIO_EFFECT_TIME belong to the stored format, so the
    // writer has to keep them letter for letter. The empty General element shows that a picture
    // without adjustments still gets one.
    for (const char* piece : {"<cover index>0</cover index>", "<General/>", "<vemuMenu/>\r\n</vemudvd>\r\n",
                              "<WOKRING_PATH/>", "<TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME>",
                              "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ALPHA\">"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

// Saves a rich project, turns the bytes into UTF-16 and loads that; the result must equal the
// document that was saved as eight-bit text.
TEST_F(ProjectFileTest, UnicodeWithItsPrefixLoadsLikeEightBit)
{
    BuildRichProject();
    ASSERT_TRUE(m_doc.SaveProjectQuiet());
    const QString text = QString::fromUtf8(ReadAll(m_doc.m_paths.m_strProjectFile));
    // The two bytes FF FE are the byte order mark of little-endian UTF-16, by which the reader can
    // tell this file from eight-bit text.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : text) {
        // Low byte first, to agree with the mark: the character '<', code 003C, becomes the bytes
        // 3C 00.
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    auto loaded = LoadInto(File("utf16.prg", utf16));
    ASSERT_TRUE(m_lastLoad);
    ExpectSameProject(m_doc, *loaded);
}

// A save that cannot finish (here: the file size limit) leaves the old file and the flag.
// The log and LastSaveError give the system's reason of each failure.
TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    BuildRichProject();
    const QString path = m_doc.m_paths.m_strProjectFile;
    // File takes a path below the test folder, so the folder and its slash are cut off the front:
    // "<folder>/x.prg" becomes "x.prg". This puts an old file where the save will go.
    File(QFileInfo(path).absoluteFilePath().mid(m_dir.path().size() + 1), "old project");
    const QString log = m_dir.path() + "/save.log";
    SetLogFile(log);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with EFBIG, which is the error this test needs the save to report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The rich project is longer than 512 bytes, so its writing is cut off part way. Only the soft
    // limit is lowered, because a process without privileges may raise that again up to the hard
    // limit.
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = m_doc.SaveProject();
    // Restored before the first expectation, as the limit holds for the whole process and would
    // also hit other files written by the test.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(m_doc.m_bModified, 1);
    EXPECT_EQ(ReadAll(path), "old project");
    // One file in the folder means that the failed save left no half-written temporary file beside
    // the old project.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    EXPECT_EQ(m_doc.LastSaveError(), tooLarge);

    // The parent of this path is a regular file, so creating anything below it fails with ENOTDIR.
    // Unlike a folder without write permission, this also fails for root.
    const QString inside = File("plain", "x") + "/inside.prg";
    m_doc.m_paths.m_strProjectFile = inside;
    EXPECT_FALSE(m_doc.SaveProject());
    // The flag must still be set after a second failure; otherwise the user's changes would count
    // as saved and the final save below would write nothing.
    EXPECT_EQ(m_doc.m_bModified, 1);
    EXPECT_TRUE(m_ui->Texts().filter("Success").isEmpty());
    const QString notFolder = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    EXPECT_EQ(m_doc.LastSaveError(), notFolder);
    SetLogFile(QString());
    const QString written = QString::fromUtf8(ReadAll(log));
    EXPECT_TRUE(written.contains(QString("Cannot save project %1: %2").arg(path, tooLarge)))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QString("Cannot save project %1: %2").arg(inside, notFolder)))
        << written.toStdString();
    // An error number lost or overwritten on the way to the log would give a text such as "Unknown
    // error"; the reason has to be the one of the failing call.
    EXPECT_FALSE(written.contains("Unknown error")) << written.toStdString();

    m_doc.m_paths.m_strProjectFile = path;
    EXPECT_TRUE(m_doc.SaveProjectQuiet());
    // A successful save clears the reason of the earlier failure, so a caller does not show an old
    // error.
    EXPECT_TRUE(m_doc.LastSaveError().isEmpty());
}

// Pictures whose files are away when the project is opened (a card out, a folder renamed) stay
// with all they store, marked unreadable, and are written back byte for byte; once the files are
// back the project loads as it was.
TEST_F(ProjectFileTest, PicturesAwayAreKeptAndWrittenBackAsTheyWere)
{
    BuildRichProject();
    const QString path = m_doc.m_paths.m_strProjectFile;
    ASSERT_TRUE(m_doc.SaveProject());
    const QByteArray first = ReadAll(path);
    // The whole second slideshow's folder and one picture of the first, its cover.
    const QString folder = m_dir.path() + "/pics/s1", away = folder + ".away";
    // Index 2 is the cover set by BuildRichProject, so the slideshow keeps its cover index
    // although the file behind it is away.
    const QString cover = m_doc.m_slideshows[0]->m_images[2]->m_strOriginalFile;
    ASSERT_TRUE(QDir().rename(folder, away));
    ASSERT_TRUE(QFile::rename(cover, cover + ".away"));
    const QString log = m_dir.path() + "/log.txt";
    auto loaded = LoadLogged(path, log);
    // Missing pictures alone do not make the load fail; it returns true and reports them in one
    // message.
    ASSERT_TRUE(m_lastLoad);
    // Holds even for the pictures that are away: their names, times, settings and edit records
    // come from the project file and not from the picture files.
    ExpectSameProject(m_doc, *loaded);
    ASSERT_EQ(m_ui->Texts().size(), 1);
    const QString told = m_ui->Texts()[0];
    const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));
    // The expected lines are built in file order, the cover from the first slideshow and then the
    // seven pictures of the second. The box and the log share this text and differ only in what
    // stands around it.
    QStringList kept = {"picture '" + cover + "' in slideshow 'Beach & <sun>': " + gone};
    for (const auto& picture : m_doc.m_slideshows[1]->m_images)
        kept << "picture '" + picture->m_strOriginalFile + "' in slideshow 'Second': " + gone;
    const QString logged = QString::fromUtf8(ReadAll(log));
    for (const QString& line : kept) {
        EXPECT_TRUE(told.contains("\n- " + line + " (kept)")) << told.toStdString();
        EXPECT_TRUE(logged.contains("Kept unread " + line + "\n")) << logged.toStdString();
    }
    EXPECT_TRUE(told.endsWith("\nKept pictures stay in the project as they were stored and show only the "
                              "background until their files can be read again."))
        << told.toStdString();
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < loaded->m_slideshows[s]->GetImageCount(); ++i)
            EXPECT_EQ(loaded->m_slideshows[s]->m_images[i]->m_bUnreadable, s == 1 || (s == 0 && i == 2))
                << s << " " << i;

    loaded->m_paths.m_strProjectFile = m_dir.path() + "/away.prg";
    loaded->m_bModified = 1; // as Save As does
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    // Written while the files are still away: the saved bytes have to equal the first save, so
    // opening and saving a project with a card out loses nothing.
    EXPECT_EQ(ReadAll(loaded->m_paths.m_strProjectFile), first);

    ASSERT_TRUE(QDir().rename(away, folder));
    ASSERT_TRUE(QFile::rename(cover + ".away", cover));
    m_ui->m_asked.clear();
    // Loads the copy that was saved while the files were away, so it proves that this copy holds
    // all that is needed once they return.
    auto back = LoadInto(loaded->m_paths.m_strProjectFile);
    ASSERT_TRUE(m_lastLoad);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
    ExpectSameProject(m_doc, *back);
    for (auto& show : back->m_slideshows)
        for (auto& picture : show->m_images) {
            EXPECT_FALSE(picture->m_bUnreadable) << picture->m_strOriginalFile.toStdString();
            // A size above zero shows that the file itself was looked at again, not merely that
            // the mark is absent.
            EXPECT_GT(picture->m_nFileSize, 0) << picture->m_strOriginalFile.toStdString();
        }
}

// Songs whose files are away when the project is opened (a drive out) stay in their places in the
// music, marked, with an unknown length, and are written back byte for byte; once the files are
// back they load as they were. The stand-in audio module gives each file its size as its length.
TEST_F(ProjectFileTest, SongsAwayAreKeptInTheirPlacesAndWrittenBackAsTheyWere)
{
    // Has to be in the application folder before the first song is added, because the lengths
    // checked below come from this module.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TM_TEST_SONREL_LENGTH_DIR "/libSonrel.so"), m_app + "/libSonrel.so"));
    CSlideshow& show = AddSlideshow("Songs");
    ASSERT_EQ(show.AddImage(Picture("p.png"), m_doc.m_defaultSetting), 0);
    // The contents are 3, 4, 5 and 6 bytes long, which become the lengths in seconds. Songs 1 and
    // 3 lie in the folder that is moved away, so readable and unreadable songs alternate.
    const QStringList songs = {File("here/a.mp3", "aaa"), File("drive/b & <c>.mp3", "bbbb"),
                               File("here/c.wav", "ccccc"), File("drive/d.mp3", "dddddd")};
    for (const QString& song : songs)
        ASSERT_EQ(show.AddAudioFile(song, m_doc.m_paths.m_strWorkingFolder), 0);
    ASSERT_EQ(show.GetAudioCount(), 4);
    const QString path = m_doc.m_paths.m_strProjectFile;
    ASSERT_TRUE(m_doc.SaveProject());
    const QByteArray first = ReadAll(path);
    // Checks that the helper finds all four audio records, so the comparison of records further
    // down cannot pass on two empty lists.
    ASSERT_EQ(ProjectRecords(first, "audio").size(), 4);
    const QString drive = m_dir.path() + "/drive";
    ASSERT_TRUE(QDir().rename(drive, drive + ".away"));

    const QString log = m_dir.path() + "/log.txt";
    auto loaded = LoadLogged(path, log);
    ASSERT_TRUE(m_lastLoad);
    ExpectSameProject(m_doc, *loaded);
    const CSlideshow& kept = *loaded->m_slideshows[0];
    ASSERT_EQ(kept.GetAudioCount(), 4);
    // A start time is known only while the lengths of all songs before it are known. Song 1 is
    // away but still starts at 3 seconds, after song 0; song 2 has its own length of 5 seconds,
    // yet its start is unknown because it follows song 1, and so is the start of song 3.
    const struct
    {
        bool unreadable;
        int duration;
        const char* durationText;
        const char* startText;
    } expected[] = {{false, 3, "00:00:03", "00:00:00"},
                    {true, 0, "unknown", "00:00:03"},
                    {false, 5, "00:00:05", "unknown"},
                    {true, 0, "unknown", "unknown"}};
    for (int m = 0; m < 4; ++m) {
        const CAudioFileInfo& audio = *kept.GetAudio(m);
        EXPECT_EQ(audio.m_strOriginalPath, songs[m]) << m;
        // The file name is worked out from the stored path, so the list can show a song whose file
        // is away.
        EXPECT_EQ(audio.m_strFileName, QFileInfo(songs[m]).fileName()) << m;
        EXPECT_EQ(audio.m_strMp2File, show.GetAudio(m)->m_strMp2File) << m;
        EXPECT_EQ(audio.m_bUnreadable, expected[m].unreadable) << m;
        EXPECT_EQ(audio.m_nDuration, expected[m].duration) << m;
        EXPECT_EQ(audio.m_strDuration, expected[m].durationText) << m;
        EXPECT_EQ(audio.m_strStartTime, expected[m].startText) << m;
    }
    ASSERT_EQ(m_ui->Texts().size(), 1);
    const QString told = m_ui->Texts()[0];
    const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));
    const QString logged = QString::fromUtf8(ReadAll(log));
    // Only the songs from the moved folder are named; the two others are covered by the table
    // above.
    for (int m : {1, 3}) {
        const QString line = "music '" + songs[m] + "' in slideshow 'Songs': " + gone;
        EXPECT_TRUE(told.contains("\n- " + line + " (kept)\n")) << told.toStdString();
        EXPECT_TRUE(logged.contains("Kept unread " + line + "\n")) << logged.toStdString();
    }
    EXPECT_TRUE(told.endsWith("\nKept music files stay in the project as they were stored; no video is made "
                              "until their files can be read again."))
        << told.toStdString();
    // The closing paragraph about pictures belongs only to loads that kept a picture, and here all
    // pictures were readable.
    EXPECT_FALSE(told.contains("Kept pictures")) << told.toStdString();

    loaded->m_paths.m_strProjectFile = m_dir.path() + "/away.prg";
    loaded->m_bModified = 1; // as Save As does
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    const QByteArray saved = ReadAll(loaded->m_paths.m_strProjectFile);
    // Compared before the whole file, so that a failure in the music shows the records that differ
    // instead of two complete projects.
    EXPECT_EQ(ProjectRecords(saved, "audio"), ProjectRecords(first, "audio"));
    EXPECT_EQ(saved, first);

    ASSERT_TRUE(QDir().rename(drive + ".away", drive));
    m_ui->m_asked.clear();
    auto back = LoadInto(loaded->m_paths.m_strProjectFile);
    ASSERT_TRUE(m_lastLoad);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
    ExpectSameProject(m_doc, *back);
    ASSERT_EQ(back->m_slideshows[0]->GetAudioCount(), 4);
    for (int m = 0; m < 4; ++m) {
        // `added` is the song as it was when first added, so the returned songs must again have
        // lengths 3, 4, 5 and 6 and known starts: 0, 3, 7 and 12 seconds.
        const CAudioFileInfo &audio = *back->m_slideshows[0]->GetAudio(m), &added = *show.GetAudio(m);
        EXPECT_FALSE(audio.m_bUnreadable) << m;
        EXPECT_EQ(audio.m_nDuration, added.m_nDuration) << m;
        EXPECT_EQ(audio.m_strDuration, added.m_strDuration) << m;
        EXPECT_EQ(audio.m_strStartTime, added.m_strStartTime) << m;
    }
}

// A link in the project file's place, to a user's file: the project takes the link's place and
// the user's file stays as it was; a replaced project file keeps its permissions.
TEST_F(ProjectFileTest, ASaveReplacesALinkAndKeepsTheFilesPermissions)
{
    BuildRichProject();
    const QString path = m_doc.m_paths.m_strProjectFile;
    const QString user = File("thesis.txt", "the user's");
    // A link can be created only where nothing stands yet, so whatever is at the project path goes
    // first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(user, path));
    EXPECT_TRUE(m_doc.SaveProjectQuiet());
    // Opening the project path for writing would have followed the link and overwritten this file.
    // The save has to put a new file in the link's place instead.
    EXPECT_EQ(ReadAll(user), "the user's");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    // Narrower than what a new file gets under a usual umask, so a save that merely created a
    // fresh file would show up as wider permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    // The save before cleared the flag; without setting it again the second save would write
    // nothing and the check of the permissions would prove nothing.
    m_doc.m_bModified = 1;
    EXPECT_TRUE(m_doc.SaveProjectQuiet());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask removes the bits for the file type, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Pieces of hand-written project files.
std::string
Setting(const std::string& ntsc = "0", const std::string& still = "3", const std::string& id = "20",
        const std::string& kind = "0", const std::string& transitionTime = "2",
        const std::string& transition = "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ALPHA\">"
                                        "<TRANSITION_EFFECT_ALPHA_PARAM>1</TRANSITION_EFFECT_ALPHA_PARAM>"
                                        "</TRANSITION_EFFECT_SETTING>")
{
    // Puts the values into the text as they are, so callers can pass numbers out of range. Only
    // the transition time may be left out, by passing an empty string; the element is then missing
    // altogether, which makes a record that lacks something required. `transition` is a complete
    // element and not a name.
    return "<VEMU_SETTING><IS_NTSC>" + ntsc +
           "</IS_NTSC><WOKRING_PATH/><TEMP_PATH>t</TEMP_PATH>"
           "<OUTPUT_PATH>o</OUTPUT_PATH><VEMU_EFFECT><SINGLE_EFFECT_TIME>" +
           still +
           "</SINGLE_EFFECT_TIME>"
           "<SINGLE_EFFECT_ID>" +
           id + "</SINGLE_EFFECT_ID><SINGLE_EFFECT_INIT_TYPE>" + kind + "</SINGLE_EFFECT_INIT_TYPE>" +
           (transitionTime.empty()
                ? ""
                : "<TRANSITIO_EFFECT_TIME>" + transitionTime + "</TRANSITIO_EFFECT_TIME>") +
           transition + "</VEMU_EFFECT></VEMU_SETTING>";
}

// Builds one picture record in the order the reader expects: source, working copy if given,
// setting, then `tail` for the General element and the edit records. Only `path` is escaped, so
// `tempFile` has to be free of markup characters.
std::string Pic(const QString& path, const std::string& setting = Setting(), const std::string& tail = "",
                const std::string& tempFile = "")
{
    return "<pic><strOriginalFile>" + CTagDocument::EscapeTagText(path.toStdString(), false) +
           "</strOriginalFile>" +
           (tempFile.empty() ? "" : "<m_strTempFile>" + tempFile + "</m_strTempFile>") + setting + tail +
           "</pic>\r\n";
}

// Neither `name` nor `body` is escaped, and music has to come before the pictures in `body`.
// `cover` may be out of range: -4 loads as 0, and 99 in a slideshow of two pictures loads as 1.
std::string Show(const std::string& name, const std::string& body, const std::string& cover = "0")
{
    return "<slideshow><name>" + name + "</name><cover index>" + cover + "</cover index>" + body +
           "</slideshow>\r\n";
}

// A given `header` replaces all four path elements, so a test can leave one out or fill it with
// odd values. An empty `slideshows` still writes an empty group, which loads as a project without
// slideshows.
std::string ProjectText(const std::string& slideshows, const std::string& header = "")
{
    const std::string paths =
        header.empty() ? "<Preference File>p</Preference File><Working Path>/tmp/w</Working Path>"
                         "<Temp Path>/tmp/w/temp</Temp Path><OutPut Path>/tmp/w/Output</OutPut Path>"
                       : header;
    return "<vemudvd>\r\n" + paths + "<vemuslideshows>" + slideshows +
           "</vemuslideshows><vemuMenu/></vemudvd>\r\n";
}

// One row of the table below: what to write, and what loading it has to give. A `check` that is
// nullptr means that the result, the picture counts and the number of messages say enough.
struct HostileCase
{
    // Becomes the end of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // A function and not a string, because the paths of the two pictures exist only once the
    // fixture has made its temporary folder.
    std::function<std::string(const QString& a, const QString& b)> text;
    // What LoadProject returns. It can be true although something was dropped or kept unread, and
    // false although slideshows read before the stop remain.
    bool result;
    std::vector<int> pictures; // per loaded slideshow
    int messages;              // boxes shown to the user
    std::function<void(const CProjectDocument&)> check;
};

// Joins the project fixture with the parameter, so the table's rows run with LoadInto and the
// picture helpers at hand.
class ProjectFileHostile : public ProjectFileTest, public testing::WithParamInterface<HostileCase>
{
};

// Loads the text of one row and compares result, pictures per slideshow and number of messages
// before the row's own check runs.
TEST_P(ProjectFileHostile, LoadsWhatCanBeLoaded)
{
    const HostileCase& c = GetParam();
    // The second name holds an ampersand and angle brackets, so rows that use `b` also test
    // escaped paths.
    const QString a = Picture("a.png"), b = Picture("b&<b>.jpg");
    auto doc = LoadInto(File("hostile.prg", QByteArray::fromStdString(c.text(a, b))));
    EXPECT_EQ(m_lastLoad, c.result);
    // One entry per loaded slideshow, so a dropped slideshow shortens the list while an unreadable
    // picture that is kept still counts. {1, 1} is two slideshows of one picture each.
    std::vector<int> pictures;
    for (auto& show : doc->m_slideshows)
        pictures.push_back(show->GetImageCount());
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(m_ui->Texts().size(), c.messages) << m_ui->Texts().join("\n---\n").toStdString();
    // Damaged, unreadable and unknown settings must still leave a transition behind: the checks,
    // like other users of an effect, call Transition() without testing for one.
    for (auto& show : doc->m_slideshows)
        for (auto& picture : show->m_images)
            EXPECT_TRUE(picture->m_setting.m_effect.m_pTransition);
    if (c.check) c.check(*doc);
}

// Does no range check, so the indexes must lie within the row's `pictures`.
const CSlideEffect& EffectOf(const CProjectDocument& doc, int show, int picture)
{
    return doc.m_slideshows[show]->m_images[picture]->m_setting.m_effect;
}

std::string ManyShows(const QString& a, int count)
{
    // The names s0, s1 and so on differ, because a repeated name would be skipped for another
    // reason than the limit. With 52 slideshows the first 50 load, and a single message covers the
    // two left over.
    std::string shows;
    for (int i = 0; i < count; ++i)
        shows += Show("s" + std::to_string(i), Pic(a));
    return shows;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFileHostile,
    testing::Values(
        HostileCase{"only_paths",
                    [](auto, auto) { return ProjectText(""); },
                    true,
                    {},
                    0,
                    [](const CProjectDocument& d) { EXPECT_EQ(d.m_paths.m_strWorkingFolder, "/tmp/w"); }},
        HostileCase{"folders_are_clean_local_paths_and_schemes_stay_for_the_run_to_refuse",
                    [](auto, auto) {
                        // The working path shows the cleaning: "." goes, "x/.." cancels out and
                        // the slashes at the end are dropped, which leaves /tmp/w/w2. The other
                        // two are no plain paths and have to come through unchanged.
                        return ProjectText("", "<Preference File>p</Preference File>"
                                               "<Working Path>/tmp/w/./x/../w2//</Working Path>"
                                               "<Temp Path>udp://127.0.0.1:9996</Temp Path>"
                                               "<OutPut Path>concat:/a|/b</OutPut Path>");
                    },
                    true,
                    {},
                    0,
                    [](const CProjectDocument& d) {
                        EXPECT_EQ(d.m_paths.m_strWorkingFolder, "/tmp/w/w2");
                        EXPECT_EQ(d.m_defaultSetting.m_strTempFolder, "udp://127.0.0.1:9996");
                        EXPECT_EQ(d.m_defaultSetting.m_strOutputFolder, "concat:/a|/b");
                    }},
        HostileCase{"no_slideshow_group",
                    [](auto, auto) {
                        // Without a slideshow group the load still succeeds, with no slideshows
                        // and no message; only the four path elements are there, and they may be
                        // empty.
                        return std::string(
                            "<vemudvd><Preference File/><Working Path/><Temp Path/><OutPut Path/>"
                            "</vemudvd>");
                    },
                    true,
                    {},
                    0,
                    nullptr},
        HostileCase{"missing_output_path",
                    [](auto, auto) {
                        // All four path elements are required. With the output path missing the
                        // load fails and tells the user once.
                        return ProjectText(
                            "", "<Preference File/><Working Path>w</Working Path><Temp Path>t</Temp Path>");
                    },
                    false,
                    {},
                    1,
                    nullptr},
        HostileCase{"picture_gone_keeps_its_place_and_its_slideshow",
                    [](const QString& a, auto) {
                        // The first slideshow has only a picture whose file does not exist. As
                        // that picture is kept, the slideshow is not empty and stays in front of
                        // the second.
                        return ProjectText(Show("gone", Pic(a + ".missing")) + Show("kept", Pic(a)));
                    },
                    true,
                    {1, 1},
                    1,
                    [](const CProjectDocument& d) {
                        EXPECT_EQ(d.m_slideshows[0]->m_strName, "gone");
                        EXPECT_TRUE(d.m_slideshows[0]->m_images[0]->m_bUnreadable);
                        EXPECT_FALSE(d.m_slideshows[1]->m_images[0]->m_bUnreadable);
                    }},
        HostileCase{"music_away_kept_and_told_with_the_rest",
                    [](const QString& a, auto) {
                        // Two songs that do not exist give one message for both, not one each.
                        const std::string music =
                            "<audio><originalFileName>/nowhere/a.mp3</originalFileName></audio>"
                            "<audio><originalFileName>/nowhere/b.mp3</originalFileName></audio>";
                        return ProjectText(Show("m", music + Pic(a)));
                    },
                    true,
                    {1},
                    1,
                    [](const CProjectDocument& d) {
                        // Asserted because the two lines below take songs by index.
                        ASSERT_EQ(d.m_slideshows[0]->GetAudioCount(), 2);
                        EXPECT_TRUE(d.m_slideshows[0]->GetAudio(0)->m_bUnreadable);
                        EXPECT_TRUE(d.m_slideshows[0]->GetAudio(1)->m_bUnreadable);
                    }},
        HostileCase{"empty_slideshow_dropped",
                    [](auto, auto) { return ProjectText(Show("empty", "")); },
                    true,
                    {},
                    1,
                    nullptr},
        HostileCase{"repeated_name_skipped_whole",
                    [](const QString& a, const QString& b) {
                        // Both slideshows are named "x" but hold different pictures, so the check
                        // can tell which of them was loaded: the first one wins.
                        return ProjectText(Show("x", Pic(a)) + Show("x", Pic(b)));
                    },
                    true,
                    {1},
                    1,
                    [](const CProjectDocument& d) {
                        EXPECT_TRUE(d.m_slideshows[0]->m_images[0]->m_strFileName.startsWith("a"));
                    }},
        HostileCase{"names_that_are_paths_or_empty",
                    [](const QString& a, auto) {
                        // A name that climbs out of a folder and an empty name are both refused,
                        // while the usable one after them still loads. The two refusals share one
                        // message.
                        return ProjectText(Show("../../etc", Pic(a)) + Show("", Pic(a)) + Show("ok", Pic(a)));
                    },
                    true,
                    {1},
                    1,
                    nullptr},
        HostileCase{"fifty_two_slideshows",
                    [](const QString& a, auto) { return ProjectText(ManyShows(a, 52)); }, true,
                    std::vector<int>(50, 1), 1, nullptr},
        HostileCase{"values_held_to_their_ranges",
                    [](const QString& a, const QString& b) {
                        // Direction -3 is below its range and 0 windows too few; they load as 0
                        // and 4.
                        const std::string blinds =
                            "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_BLIND\">"
                            "<TRANSITION_EFFECT_BLIND_PARAM>"
                            "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>-3"
                            "</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>"
                            "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>0"
                            "</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>"
                            "</TRANSITION_EFFECT_BLIND_PARAM></TRANSITION_EFFECT_SETTING>";
                        // The first picture has values above their ranges, except a negative
                        // transition time, and the second has the reverse. The still time
                        // 99999999999 does not even fit a 32-bit integer and must come out as the
                        // maximum, not wrapped round to a negative or small number.
                        return ProjectText(Show("v",
                                                Pic(a, Setting("7", "99999999999", "99", "9", "-3", blinds)) +
                                                    Pic(b, Setting("-1", "-5", "-5", "-1", "400")),
                                                "-4"));
                    },
                    true,
                    {2},
                    0,
                    [](const CProjectDocument& d) {
                        // For the first picture frame rate flag 7 becomes 1, effect 99 becomes 21,
                        // kind 9 becomes 3 and transition time -3 becomes 0.
                        const CSlideEffect& e = EffectOf(d, 0, 0);
                        EXPECT_EQ(d.m_slideshows[0]->m_images[0]->m_setting.m_nFrameRateIndex, 1);
                        EXPECT_EQ(e.m_nStillTime, kMaxStillTime);
                        EXPECT_EQ(e.m_nSingleEffect, 21);
                        EXPECT_EQ(e.m_nEffectKind, 3);
                        EXPECT_EQ(e.m_nTransitionTime, 0);
                        EXPECT_EQ(e.Transition().GetValues(), (std::pair<int, int>{0, 4}));
                        // For the second picture all negative values become 0, and the transition
                        // time of 400 becomes the maximum.
                        const CSlideEffect& f = EffectOf(d, 0, 1);
                        EXPECT_EQ(d.m_slideshows[0]->m_images[1]->m_setting.m_nFrameRateIndex, 0);
                        EXPECT_EQ(f.m_nStillTime, 0);
                        EXPECT_EQ(f.m_nSingleEffect, 0);
                        EXPECT_EQ(f.m_nEffectKind, 0);
                        EXPECT_EQ(f.m_nTransitionTime, kMaxTransitionTime);
                        EXPECT_EQ(d.m_slideshows[0]->GetCoverIndex(), 0);
                        // 200 + 0, 0 + 10, then 1 s, at the project's 29.97 whatever index is stored.
                        EXPECT_EQ(d.m_slideshows[0]->GetTotalFrames(), 6321);
                    }},
        HostileCase{
            "cover_beyond_the_pictures",
            [](const QString& a, const QString& b) { return ProjectText(Show("c", Pic(a) + Pic(b), "99")); },
            true,
            {2},
            0,
            [](const CProjectDocument& d) { EXPECT_EQ(d.m_slideshows[0]->GetCoverIndex(), 1); }},
        HostileCase{"missing_transition_time_keeps_the_picture_as_stored_and_reads_on",
                    [](const QString& a, const QString& b) {
                        // The second picture has no transition time and the third has no file.
                        // Both are kept for their different reasons, one message names them, and
                        // the slideshow after them is read as usual.
                        return ProjectText(
                            Show("t", Pic(a) + Pic(b, Setting("0", "9", "4", "2", "")) + Pic(a + "x")) +
                            Show("after", Pic(a)));
                    },
                    true,
                    {3, 1},
                    1,
                    [](const CProjectDocument& d) {
                        // The elements before the missing one were read, so their values 9, 4 and
                        // 2 are in the picture although the record is damaged.
                        const CSlideEffect& e = EffectOf(d, 0, 1);
                        EXPECT_EQ(e.m_nStillTime, 9);
                        EXPECT_EQ(e.m_nSingleEffect, 4);
                        EXPECT_EQ(e.m_nEffectKind, 2);
                        // Only a picture whose record has to be written back as it stood carries
                        // its stored text; the one that was read whole has none and is written
                        // from its fields.
                        EXPECT_FALSE(d.m_slideshows[0]->m_images[1]->m_storedElement.empty());
                        EXPECT_TRUE(d.m_slideshows[0]->m_images[0]->m_storedElement.empty());
                    }},
        HostileCase{"unknown_records_passed_over",
                    [](const QString& a, auto) {
                        // Blur is no record kind the reader knows. It lies between two known ones,
                        // so the test sees whether the reading goes on after it.
                        return ProjectText(Show("r", Pic(a, Setting(),
                                                         "<General><ContrastPos>4</ContrastPos></General>"
                                                         "<RotateLeft90/><Blur><x>1</x></Blur><Crop>"
                                                         "<upleft.x>1</upleft.x><upleft.y>2</upleft.y>"
                                                         "<downright.x>3</downright.x><downright.y>4"
                                                         "</downright.y></Crop>")));
                    },
                    true,
                    {1},
                    0,
                    [](const CProjectDocument& d) {
                        const CSlideImageItem& p = *d.m_slideshows[0]->m_images[0];
                        EXPECT_EQ(p.m_nContrastPos, 4);
                        EXPECT_EQ(p.m_nBrightnessPos, 0);
                        // Rotation and crop are there with no gap between them; the unknown
                        // element left no record behind.
                        ASSERT_EQ(p.m_editRecords.GetCount(), 2);
                        EXPECT_EQ(p.m_editRecords.GetAt(0)->m_nKind, kEditRotateLeft90);
                        EXPECT_EQ(p.m_editRecords.GetAt(1)->m_nKind, kEditCrop);
                    }},
        HostileCase{"unknown_and_random_transitions_become_concrete",
                    [](const QString& a, const QString& b) {
                        // A name the factory does not know becomes alpha. The random type is
                        // replaced by a real one when it is loaded.
                        return ProjectText(
                            Show("u", Pic(a, Setting("0", "3", "20", "0", "2",
                                                     "<TRANSITION_EFFECT_SETTING NAME=\"MELT\"/>")) +
                                          Pic(b, Setting("0", "3", "20", "0", "2",
                                                         "<TRANSITION_EFFECT_SETTING "
                                                         "NAME=\"TRANSITION_EFFECT_RANDOM\"/>"))));
                    },
                    true,
                    {2},
                    0,
                    [](const CProjectDocument& d) {
                        EXPECT_EQ(EffectOf(d, 0, 0).Transition().GetType(), TRANSITION_ALPHA);
                        // The choice is random, so only the type it must not be can be tested.
                        EXPECT_NE(EffectOf(d, 0, 1).Transition().GetType(), TRANSITION_RANDOM);
                    }},
        HostileCase{"working_copy_that_is_gone_keeps_the_source",
                    [](const QString& a, auto) {
                        // The source exists but the working copy does not. The picture goes on
                        // with its source, and the user is told once.
                        return ProjectText(Show("w", Pic(a, Setting(), "", "/nowhere/x.png")));
                    },
                    true,
                    {1},
                    1,
                    [](const CProjectDocument& d) {
                        const CSlideImageItem& p = *d.m_slideshows[0]->m_images[0];
                        EXPECT_EQ(p.m_strTempFile, p.m_strOriginalFile);
                    }},
        HostileCase{"pictures_without_a_source_are_passed_over_and_the_reading_goes_on",
                    [](const QString& a, auto) {
                        // Covers both ways to write an empty picture element. The middle slideshow
                        // ends up without pictures and is dropped, so "after" moves up to index 1.
                        return ProjectText(Show("kept", Pic(a)) + Show("empty", "<pic/><pic></pic>") +
                                           Show("after", Pic(a)));
                    },
                    true,
                    {1, 1},
                    1,
                    [](const CProjectDocument& d) {
                        EXPECT_EQ(d.m_slideshows[0]->m_strName, "kept");
                        EXPECT_EQ(d.m_slideshows[1]->m_strName, "after");
                    }},
        HostileCase{"a_source_less_picture_after_music_drops_its_slideshow_alone",
                    [](const QString& a, auto) {
                        // The song's path is that of a picture file, so the file exists and can be
                        // opened. Music alone does not keep a slideshow: with no usable picture it
                        // is dropped, and the next one loads.
                        const std::string music =
                            "<audio><originalFileName>" + a.toStdString() + "</originalFileName></audio>";
                        return ProjectText(
                            Show("broken", music + "<pic><m_strTempFile>x</m_strTempFile></pic>") +
                            Show("after", Pic(a)));
                    },
                    true,
                    {1},
                    1,
                    nullptr},
        HostileCase{"slideshow_without_cover_index_dropped",
                    [](auto, auto) { return ProjectText("<slideshow><name>n</name></slideshow>"); },
                    false,
                    {},
                    1,
                    nullptr},
        HostileCase{"text_record_missing_a_key_keeps_the_picture_as_stored",
                    [](const QString& a, const QString& b) {
                        // The text record lacks all keys after x. The rotation read before it
                        // stays as the only record, and the picture after this one loads normally.
                        return ProjectText(Show(
                            "t", Pic(a, Setting(),
                                     "<RotateLeft90/><Text><TextContent>x</TextContent><x>1</x></Text>") +
                                     Pic(b)));
                    },
                    true,
                    {2},
                    1,
                    [](const CProjectDocument& d) {
                        const CSlideImageItem& p = *d.m_slideshows[0]->m_images[0];
                        ASSERT_EQ(p.m_editRecords.GetCount(), 1);
                        EXPECT_EQ(p.m_editRecords.GetAt(0)->m_nKind, kEditRotateLeft90);
                    }},
        HostileCase{"a_slideshow_lacking_its_name_stops_the_reading",
                    [](const QString& a, auto) {
                        // A slideshow without a name ends the reading, unlike a damaged picture:
                        // "first" stays loaded, "never" is not reached and the load returns false.
                        return ProjectText(Show("first", Pic(a)) + "<slideshow><cover index>0</cover index>" +
                                           Pic(a) + "</slideshow>" + Show("never", Pic(a)));
                    },
                    false,
                    {1},
                    1,
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each picture and song that cannot be read when the project opens is kept and named with its
// reason, as the user meets it; the permission cases as a user who is not root.
TEST_F(ProjectFileTest, PicturesAndSongsThatCannotBeReadAreKeptWithTheirReasons)
{
    // A folder of its own under the system's temporary folder, because the reading below runs as
    // another user, who has to be able to enter it. QTemporaryDir makes its folder for the owner
    // only, hence the permissions set next.
    QTemporaryDir shared(QDir::tempPath() + "/tm-unread-XXXXXX");
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther |
                                                         QFile::ReadGroup | QFile::ExeGroup));
    // Uses EXPECT inside, as an ASSERT cannot stand in a function that returns a value.
    auto place = [&](const QString& name, const QByteArray& bytes) {
        const QString path = shared.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString readable = WriteColourPicture(shared.path() + "/fine.png", Qt::blue, 32, 24);
    // Set explicitly, so that the umask of whoever runs the tests cannot hide this file from the
    // other user.
    QFile::setPermissions(readable, QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup);
    const QString locked = WriteColourPicture(shared.path() + "/locked.png", Qt::green, 32, 24);
    // No permission bits at all. Root could read the file all the same, which is why the reading
    // has to run as someone else.
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    // The order counts: the records are written, and the expected lines built, by walking this
    // table. The "folder" row names the shared folder itself as a picture.
    const struct
    {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"missing", shared.path() + "/gone.jpg", QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"not_a_picture", place("notes.jpg", "some words, no picture"),
         "the file is not a picture of a known format"},
        {"empty", place("empty.png", ""), "the file is empty"},
        {"folder", shared.path(), "not a regular file"},
        {"no_permission", locked, QString::fromLocal8Bit(std::strerror(EACCES))},
    };
    // Songs that cannot be opened are kept too; one the audio module finds no music in is passed
    // over, as are a working copy that is gone and a repeated picture, each with why.
    const QString lockedSong = place("locked.mp3", "music");
    ASSERT_TRUE(QFile::setPermissions(lockedSong, {}));
    // An empty `reason` marks the one song that loads normally. silent.mp3 can be opened but is
    // empty, so the module, which reports size as length, finds nothing in it and the song is
    // dropped, not kept.
    const struct
    {
        QString path;
        QString reason;
        bool kept;
    } songs[] = {
        {shared.path() + "/gone.mp3", QString::fromLocal8Bit(std::strerror(ENOENT)), true},
        {place("song.mp3", "music"), {}, false},
        {lockedSong, QString::fromLocal8Bit(std::strerror(EACCES)), true},
        {shared.path(), "not a regular file", true},
        {place("silent.mp3", ""), "the audio module finds no music in it", false},
    };
    // No file is made here, so the first picture's working copy is missing.
    const QString copy = shared.path() + "/copy.png";
    std::string pictures;
    for (const auto& song : songs)
        pictures += "<audio><originalFileName>" + song.path.toStdString() + "</originalFileName></audio>";
    // The readable picture has the default still time of 3 and the unreadable ones get 5, so the
    // output below shows which picture each line means.
    pictures += Pic(readable, Setting(), "", copy.toStdString());
    for (const auto& c : cases)
        pictures += Pic(c.path, Setting("0", "5", "7"));
    // The same picture a second time, which the slideshow refuses as a repeat.
    pictures += Pic(readable);
    const std::string text = ProjectText(Show("s", pictures));
    // Read as someone without rights to the locked file.
    const CNonRootRun run = RunAsNonRoot(
        [&] {
            CProjectDocument doc;
            doc.m_paths.m_strWorkingFolder = shared.path();
            doc.m_paths.m_strAppFolder = QStringLiteral(TM_TEST_SONREL_LENGTH_DIR);
            CProjectFileReader reader(doc, false);
            std::string out = reader.Read(text) ? "read\n" : "stopped\n";
            // Notes come in the order in which the reader met the problems, and the expected text
            // depends on it: songs, the working copy, the unreadable pictures, then the repeat.
            for (const auto& note : reader.Notes())
                out += (note.m_bKept ? "kept " : "skipped ") + note.m_strWhat.toStdString() + "\n";
            for (const auto& show : doc.m_slideshows)
                for (const auto& audio : show->m_audioFiles)
                    out += audio->m_strOriginalPath.toStdString() +
                           (audio->m_bUnreadable ? " unreadable\n" : " readable\n");
            for (const auto& show : doc.m_slideshows)
                for (const auto& picture : show->m_images)
                    out += std::to_string(picture->m_setting.m_effect.m_nStillTime) +
                           (picture->m_bUnreadable ? " unreadable\n" : " readable\n");
            return QByteArray::fromStdString(out);
        },
        true); // the reader looks at the pictures on threads
    // Where no other user can be taken on, the test is skipped, since the two permission cases
    // would not fail as expected.
    if (run.m_bSkipped) GTEST_SKIP() << run.m_strSkip.toStdString();
    ASSERT_TRUE(run.m_bExited);
    const std::string gone = std::strerror(ENOENT);
    std::string expected = "read\n";
    // Four of the five songs have a reason: three are kept and silent.mp3 is skipped.
    for (const auto& song : songs)
        if (!song.reason.isEmpty())
            expected += (song.kept ? "kept music '" : "skipped music '") + song.path.toStdString() +
                        "' in slideshow 's': " + song.reason.toStdString() + "\n";
    expected += "skipped working copy '" + copy.toStdString() + "' of '" + readable.toStdString() +
                "': " + gone + "\n";
    for (const auto& c : cases)
        expected +=
            "kept picture '" + c.path.toStdString() + "' in slideshow 's': " + c.reason.toStdString() + "\n";
    expected +=
        "skipped picture '" + readable.toStdString() + "' in slideshow 's': it is already in the slideshow\n";
    // Kept songs and the good one are in the slideshow; silent.mp3 is not, so this gives four
    // lines, of which only song.mp3 is readable.
    for (const auto& song : songs)
        if (song.kept || song.reason.isEmpty())
            expected += song.path.toStdString() + (song.kept ? " unreadable\n" : " readable\n");
    // One readable picture with still time 3, then five unreadable ones with 5. The repeated
    // picture adds no line.
    expected += "3 readable\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        expected += "5 unreadable\n";
    EXPECT_EQ(run.m_output.toStdString(), expected);
}

// Of four slideshows one has a missing picture and is kept, one loads, one repeats a name and one
// has none. The three troubles have to reach the user in one box and the log in one line each.
TEST_F(ProjectFileTest, WhatWasSkippedIsLoggedAndToldOnce)
{
    const QString log = m_dir.path() + "/log.txt";
    SetLogFile(log);
    const QString a = Picture("a.png");
    LoadInto(File("skips.prg", QByteArray::fromStdString(ProjectText(Show("gone", Pic(a + ".missing")) +
                                                                     Show("x", Pic(a)) + Show("x", Pic(a)) +
                                                                     Show("", Pic(a))))));
    SetLogFile(QString());
    EXPECT_TRUE(m_lastLoad);
    ASSERT_EQ(m_ui->Texts().size(), 1);
    EXPECT_TRUE(m_ui->Texts()[0].contains("could not be loaded"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count("Skipped "), 2) << text.toStdString(); // two names
    // The same line is looked for in the log and in the box, so the two cannot drift apart.
    const QString kept = "picture '" + a + ".missing' in slideshow 'gone': " + std::strerror(ENOENT);
    EXPECT_EQ(text.count("Kept unread " + kept + "\n"), 1) << text.toStdString();
    EXPECT_TRUE(m_ui->Texts()[0].contains("\n- " + kept + " (kept)\n")) << m_ui->Texts()[0].toStdString();
}

// A project cut short loads nothing; the log says why the text could not be read and where.
TEST_F(ProjectFileTest, ATruncatedFileLogsTheParseErrorAndItsLine)
{
    const QString a = Picture("a.png");
    std::string text = ProjectText(Show("s", Pic(a) + Pic(a + "x")));
    const std::string end = "</vemudvd>\r\n";
    // Makes sure the text ends as assumed before it is cut; should ProjectText change its ending,
    // the test stops here instead of cutting something else.
    ASSERT_EQ(text.substr(text.size() - end.size()), end);
    text.resize(text.size() - end.size());
    const int lastLine = 1 + int(std::count(text.begin(), text.end(), '\n'));
    const QString log = m_dir.path() + "/log.txt";
    SetLogFile(log);
    const QString path = File("cut.prg", QByteArray::fromStdString(text));
    auto doc = LoadInto(path);
    // m_asked is not cleared between the loads, so both messages stand in order below. m_lastLoad
    // is now that of the empty file; for the cut one, `doc` and its message tell the outcome.
    LoadInto(File("empty.prg", ""));
    SetLogFile(QString());
    EXPECT_FALSE(m_lastLoad);
    EXPECT_EQ(doc->GetSlideshowCount(), 0);
    EXPECT_EQ(m_ui->Texts(),
              (QStringList{
                  QString("can not set Doc!\n%1: Element tag not found at line %2").arg(path).arg(lastLine),
                  QString("can not set Doc!\n%1: the file is empty").arg(m_dir.path() + "/empty.prg")}));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The log has the message on one line, with a space where the box has a line break.
    EXPECT_TRUE(written.contains(
        QString("can not set Doc! %1: Element tag not found at line %2").arg(path).arg(lastLine)))
        << written.toStdString();
    EXPECT_TRUE(written.contains("empty.prg: the file is empty")) << written.toStdString();
}

// Runs the work on a thread. When it has not ended after a few seconds and a reader waits on the
// FIFO (a writer opens only then), it is stuck opening it: writers are opened until it is free
// again, and the test fails instead of hanging. Work that is merely slow on a loaded machine is
// waited for.
void ExpectNoHang(const QString& fifo, const std::function<void()>& work)
{
    // The promise is kept only when `work` has returned, so the future tells the waiting side
    // whether the worker is still busy.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    using namespace std::chrono_literals;
    bool blocked = false;
    // Five seconds go by before the FIFO is touched. A writer opened earlier could free a blocked
    // reader unseen, and the fault would go unnoticed.
    if (finished.wait_for(5s) != std::future_status::ready) {
        while (finished.wait_for(100ms) != std::future_status::ready) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody has it open
            // for reading. So success proves that a reader is there, and failure just means to
            // wait on.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) continue;
            // Opening the other end lets the stuck open go on, and closing it right away gives the
            // reader an end of file. The loop continues because the work may open the FIFO more
            // than once.
            blocked = true;
            ::close(fd);
        }
    }
    // Joined before the failure is reported, since the worker uses local variables of this
    // function and of its caller.
    worker.join();
    if (blocked) ADD_FAILURE() << "blocked on " << fifo.toStdString();
}

// A FIFO (or another file that is no regular file) named as a picture, working copy, music file
// or the project itself is refused or kept at once, exactly as a file that cannot be read.
TEST_F(ProjectFileTest, FifosAreRefusedLikeUnreadableFilesWithoutBlocking)
{
    const QString a = Picture("a.png");
    const QString fifo = m_dir.path() + "/fifo.png";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Does not exist, and serves as the measure: a FIFO has to lead to the same outcome as this
    // path, apart from the reason given.
    const QString missing = m_dir.path() + "/missing.png";
    auto music = [&](const QString& path) {
        return "<audio><originalFileName>" + path.toStdString() + "</originalFileName></audio>";
    };
    // Each row puts the path in another place of a project; the last has no text and takes the
    // path as the project file itself.
    const struct
    {
        const char* name;
        std::function<std::string(const QString& path)> text; // empty: the path is the project
    } cases[] = {
        {"picture", [&](const QString& p) { return ProjectText(Show("f", Pic(p)) + Show("kept", Pic(a))); }},
        {"working_copy",
         [&](const QString& p) { return ProjectText(Show("w", Pic(a, Setting(), "", p.toStdString()))); }},
        {"music", [&](const QString& p) { return ProjectText(Show("m", music(p) + Pic(a))); }},
        {"project", nullptr},
    };
    for (const auto& c : cases) {
        // What can be compared between the two loads. The document itself cannot be, as it holds
        // the differing paths.
        struct Outcome
        {
            bool loaded = false;
            QStringList messages;
            std::vector<int> pictures;
            QStringList workingCopies;
            int music = 0;
        };
        // Loads a project that names `path` and replaces the path by PATH and the reason by REASON
        // in the messages. "not a regular file" for the FIFO and the system's text for the missing
        // file then read alike, and the outcomes can be compared directly.
        auto load = [&](const QString& path) {
            Outcome outcome;
            // Watches the FIFO in both loads; for the missing path nothing opens it, so the work
            // merely runs on a thread.
            ExpectNoHang(fifo, [&] {
                m_ui->m_asked.clear();
                // An empty function counts as false, which sends the project row to the path
                // itself. For the others f.prg is written anew for each load.
                const QString project =
                    c.text ? File("f.prg", QByteArray::fromStdString(c.text(path))) : path;
                auto doc = LoadInto(project);
                outcome.loaded = m_lastLoad;
                // The reasons differ: the project's own refusal names its reason, a picture's or
                // working copy's line its own.
                outcome.messages =
                    m_ui->Texts()
                        .replaceInStrings(path, "PATH")
                        .replaceInStrings("not a regular file", "REASON")
                        .replaceInStrings(QString::fromLocal8Bit(std::strerror(ENOENT)), "REASON")
                        .replaceInStrings(QRegularExpression("^(Cannot open the project file 'PATH': ).*"),
                                          "\\1REASON");
                for (auto& show : doc->m_slideshows) {
                    outcome.pictures.push_back(show->GetImageCount());
                    outcome.music += show->GetAudioCount();
                    // A missing working copy makes the picture use its source, so this list shows
                    // whether a FIFO is turned down in the same way.
                    for (auto& picture : show->m_images)
                        outcome.workingCopies.append(QString(picture->m_strTempFile).replace(path, "PATH"));
                }
            });
            return outcome;
        };
        const Outcome fromFifo = load(fifo), fromMissing = load(missing);
        EXPECT_EQ(fromFifo.loaded, fromMissing.loaded) << c.name;
        EXPECT_EQ(fromFifo.messages, fromMissing.messages) << c.name;
        EXPECT_EQ(fromFifo.pictures, fromMissing.pictures) << c.name;
        EXPECT_EQ(fromFifo.workingCopies, fromMissing.workingCopies) << c.name;
        EXPECT_EQ(fromFifo.music, fromMissing.music) << c.name;
    }
    // The same refusal through the slideshow and the image kit directly.
    ExpectNoHang(fifo, [&] {
        CSlideshow& show = AddSlideshow("direct");
        // The returned 1 is a refusal, where 0 means that the picture was added.
        EXPECT_EQ(show.AddImage(fifo, m_doc.m_defaultSetting), 1);
        // Adding a song gives 0 even for a file that is passed over, so only the count on the next
        // line shows that it was not taken.
        EXPECT_EQ(show.AddAudioFile(fifo, m_doc.m_paths.m_strWorkingFolder, false), 0);
        EXPECT_EQ(show.GetAudioCount(), 0);
        CxImage image;
        EXPECT_FALSE(image.Load(fifo, IMAGE_FORMAT_PNG));
        EXPECT_FALSE(IsReadableImageFile(fifo));
    });
    // A link to a picture is followed and accepted.
    const QString link = m_dir.path() + "/link.png";
    // What counts is the file a link leads to, not the link: refusing everything but regular files
    // must not shut out linked pictures.
    ASSERT_TRUE(QFile::link(a, link));
    EXPECT_EQ(AddSlideshow("linked").AddImage(link, m_doc.m_defaultSetting), 0);
}

// A refused slideshow's name is told as it is, even when it holds placeholders.
TEST_F(ProjectFileTest, SkippedNamesWithPlaceholdersAreToldAsTheyAre)
{
    const QString log = m_dir.path() + "/log.txt";
    SetLogFile(log);
    const QString a = Picture("a.png");
    std::string shows;
    // Fills the document exactly to its limit, so the two slideshows after these are refused for
    // their number and not for their names.
    for (int i = 0; i < CProjectDocument::kMaxSlideshows; ++i)
        shows += Show("s" + std::to_string(i), Pic(a));
    LoadInto(File("many.prg", QByteArray::fromStdString(
                                  ProjectText(shows + Show("Show%1", Pic(a)) + Show("%2 and %1", Pic(a))))));
    SetLogFile(QString());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // A name put into a text that is then filled once more would change: with "slideshow '%1':
    // %2", filling in the name Show%1 first and the reason after it would put the reason into the
    // name. Both names must appear as they were given.
    EXPECT_TRUE(text.contains("slideshow 'Show%1': more than 50 slideshows")) << text.toStdString();
    EXPECT_TRUE(text.contains("slideshow '%2 and %1': more than 50 slideshows")) << text.toStdString();
}

// A file that is no readable project is refused before anything of the project changes, with one
// message naming the file and the reason; nothing blocks. The one-step LoadProject refuses alike.
TEST_F(ProjectFileTest, FilesThatAreNoProjectChangeNothing)
{
    CSlideshow& kept = AddSlideshow("kept");
    ASSERT_EQ(kept.AddImage(Picture("a.png"), m_doc.m_defaultSetting), 0);
    // Remembered from before the attempts, since a refused file must leave the paths as untouched
    // as the slideshows.
    const QString working = m_doc.m_paths.m_strWorkingFolder, temp = m_doc.m_defaultSetting.m_strTempFolder;
    const QString project = m_doc.m_paths.m_strProjectFile;
    struct Case
    {
        const char* name;
        QString path;
        QString reason; // empty: any
    };
    std::vector<Case> cases;
    // These come with no reason set, so any reason will do for those that are not given one below.
    for (const CHostileFile& file : MakeHostileFiles(m_dir.path() + "/hostile", "prg"))
        cases.push_back({file.m_pName, file.m_strPath, {}});
    // Goes by position, so it depends on the order in which MakeHostileFiles returns its files; a
    // new kind put in the middle there shifts these indexes.
    cases[0].reason = cases[1].reason = cases[2].reason = cases[5].reason = "not a regular file";
    cases[3].reason = "the file is empty";
    cases.push_back({"missing", m_dir.path() + "/none.prg", QString::fromLocal8Bit(std::strerror(ENOENT))});
    cases.push_back({"broken", File("broken.prg", "<vemudvd><Working Path>x</vemudvd>"), "at line 1"});
    // This one and the next parse without error and are refused for what they lack: the root
    // element of a project, or a path it needs.
    cases.push_back({"other_root", File("other.prg", "<other><name>x</name></other>"), "no vemudvd element"});
    cases.push_back({"no_paths", File("bare.prg", "<vemudvd><Preference File>p</Preference File></vemudvd>"),
                     "no Working Path element"});
    // Root reads files whatever their permission bits say, so the row makes sense only for other
    // users.
    if (geteuid() != 0) {
        const QString locked = File("locked.prg", QByteArray::fromStdString(ProjectText("")));
        ASSERT_TRUE(QFile::setPermissions(locked, {}));
        cases.push_back({"unreadable", locked, QString::fromLocal8Bit(std::strerror(EACCES))});
    }
    for (const Case& c : cases) {
        // Each file goes through both ways in: ReadProjectFile, which only fills `content`, and
        // LoadProject, which reads and applies in one step.
        for (const bool oneStep : {false, true}) {
            m_ui->m_asked.clear();
            bool read = true;
            {
                // The block limits the guard to the reading, so it is gone again when the checks
                // below run.
                const CHangGuard guard({cases[0].path});
                CProjectFileContent content;
                if (oneStep) {
                    // LoadProject takes the path from the document, so the path is lent for this
                    // call and put back, or the next row would start from a changed project.
                    m_doc.m_paths.m_strProjectFile = c.path;
                    read = m_doc.LoadProject();
                    m_doc.m_paths.m_strProjectFile = project;
                } else {
                    read = m_doc.ReadProjectFile(c.path, content);
                }
            }
            EXPECT_FALSE(read) << c.name;
            // Asserted, because the lines below read the first message.
            ASSERT_EQ(m_ui->Texts().size(), 1) << c.name;
            EXPECT_TRUE(m_ui->Texts()[0].contains(c.path)) << m_ui->Texts()[0].toStdString();
            // For an empty reason this is true of any text, which is how the rows without a set
            // reason pass.
            EXPECT_TRUE(m_ui->Texts()[0].contains(c.reason)) << m_ui->Texts()[0].toStdString();
            ASSERT_EQ(m_doc.GetSlideshowCount(), 1) << c.name;
            // Compares addresses, not contents: the slideshow must be the same object, so a load
            // that cleared the document and built an equal one would fail.
            EXPECT_EQ(m_doc.m_slideshows[0].get(), &kept) << c.name;
            EXPECT_EQ(kept.GetImageCount(), 1) << c.name;
            EXPECT_EQ(m_doc.m_paths.m_strWorkingFolder, working) << c.name;
            EXPECT_EQ(m_doc.m_defaultSetting.m_strTempFolder, temp) << c.name;
        }
    }
    // Text that parses but is no project tells the user why, as unparsable text does.
    EXPECT_TRUE(m_ui->Texts()[0].startsWith("can not set Doc!\n")) << m_ui->Texts()[0].toStdString();
}

} // namespace

// A project with every stored field set (an escaped name, music, a working copy, a setting and a
// two-value transition off their defaults, all four adjustments, every edit record kind) and a
// picture with none: it loads to those values and is written back byte for byte.
TEST_F(ProjectFileTest, AProjectWithEveryFieldSetLoadsAndSavesAsItsFixture)
{
    // The fixture is a stored file, so a change to the format shows here even when writer and
    // reader were changed together.
    QFile fixture(QStringLiteral(TM_SOURCE_DIR "/tests/fixtures/projectfile/every_field.prg"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    // The stored text cannot know the temporary folders, so marks stand in their places. The
    // filled-in text is also what the save at the end is compared with.
    text.replace("@DIR@", m_dir.path().toUtf8()).replace("@APP@", m_app.toUtf8());
    // These files, the plain picture and the song have to exist before the load, under the names
    // the fixture uses; a missing one would be reported and break the check for no messages.
    const QString source = Picture("source.png"), copy = Picture("working copy.png", 30, 40, Qt::blue);
    Picture("plain.jpg");
    File("music/song & more.mp3", "1");
    auto loaded = LoadInto(File("every_field.prg", text));
    ASSERT_TRUE(m_lastLoad);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
    ASSERT_EQ(loaded->GetSlideshowCount(), 1);
    const CSlideshow& show = *loaded->m_slideshows[0];
    EXPECT_EQ(show.m_strName, "Every & field");
    EXPECT_EQ(show.GetCoverIndex(), 1);
    ASSERT_EQ(show.GetImageCount(), 2);

    const CSlideImageItem& every = *show.m_images[0];
    EXPECT_EQ(every.m_strOriginalFile, source);
    EXPECT_EQ(every.m_strTempFile, copy);
    const CSlideSetting& setting = every.m_setting;
    EXPECT_EQ(setting.m_nFrameRateIndex, 1);
    EXPECT_EQ(setting.m_strWorkingFolder, m_dir.path() + "/w&1");
    const CSlideEffect& effect = setting.m_effect;
    // In this order: a still time of 7, effect 21, kind 2 and a transition time of 4. Comparing
    // them as a list shows all four values when one is wrong.
    EXPECT_EQ(std::vector<int>({effect.m_nStillTime, effect.m_nSingleEffect, effect.m_nEffectKind,
                                effect.m_nTransitionTime}),
              std::vector<int>({7, 21, 2, 4}));
    EXPECT_EQ(effect.Transition().GetType(), TRANSITION_BLINDS);
    EXPECT_EQ(effect.Transition().GetValues(), std::make_pair(1, 6));
    EXPECT_EQ(std::vector<int>({every.m_nBrightnessPos, every.m_nContrastPos, every.m_nSharpenTimes,
                                every.m_nSoftenTimes}),
              std::vector<int>({3, 4, 2, 1}));
    // The expected records are made in memory by the same helper as in the rich project, so the
    // fixture and FillEveryRecordKind have to be changed together.
    auto expected = CSlideImageItem::FromFile(source);
    ASSERT_TRUE(expected);
    FillEveryRecordKind(*expected);
    ASSERT_EQ(every.m_editRecords.GetCount(), expected->m_editRecords.GetCount());
    for (int r = 0; r < every.m_editRecords.GetCount(); ++r)
        EXPECT_TRUE(EditRecordsEqual(*every.m_editRecords.GetAt(r), *expected->m_editRecords.GetAt(r))) << r;

    const CSlideImageItem& plain = *show.m_images[1];
    // A picture with an empty General element has to load with all four adjustments at 0, not with
    // those of the picture before it.
    EXPECT_EQ(std::vector<int>({plain.m_nBrightnessPos, plain.m_nContrastPos, plain.m_nSharpenTimes,
                                plain.m_nSoftenTimes}),
              std::vector<int>(4, 0));
    EXPECT_TRUE(plain.m_editRecords.IsEmpty());

    loaded->m_paths.m_strProjectFile = m_dir.path() + "/again.prg";
    loaded->m_bModified = 1; // as Save As does
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    // As strings, so that a failure prints the text of both files.
    EXPECT_EQ(ReadAll(loaded->m_paths.m_strProjectFile).toStdString(), text.toStdString());
}

// Each General field is written only off its default, and a stored value is read back held to
// what the program can set; a field added to the table is covered here without a new case.
TEST_F(ProjectFileTest, EveryGeneralFieldIsWrittenOffItsDefaultAndReadBack)
{
    const QString a = Picture("a.png");
    // Goes by the table the program itself uses, in which each field has a name, a function that
    // gives its text and one that takes a text.
    for (const CStoredField<CSlideImageItem>& field : PictureGeneralFields()) {
        const std::string name = field.m_pszName;
        CProjectDocument doc;
        doc.SetAppDirectory(m_app, m_app);
        ASSERT_EQ(doc.AddSlideshow("s"), 0);
        ASSERT_EQ(doc.m_slideshows[0]->AddImage(a, doc.m_defaultSetting), 0);
        CSlideImageItem& picture = *doc.m_slideshows[0]->m_images[0];
        // The text of the field in an untouched picture, used further down as the value a negative
        // number has to be held to.
        const std::string unset = field.m_pfnText(picture);
        // A field at its default leaves no element at all in the file.
        EXPECT_EQ(CProjectFileWriter::Build(doc).find("<" + name + ">"), std::string::npos) << name;
        // Each field in the table has to accept 5, and 5 must not be its default, or the writer
        // would leave the element out.
        field.m_pfnTake(picture, "5");
        const std::string text = CProjectFileWriter::Build(doc);
        EXPECT_NE(text.find("<" + name + ">5</" + name + ">"), std::string::npos) << name;
        // Two rounds: 5 comes back as 5, while -3, which the program cannot set, comes back as the
        // default.
        for (const auto& [stored, expected] :
             {std::pair<std::string, std::string>{"5", "5"}, {"-3", unset}}) {
            std::string edited = text;
            // Replaces the three characters ">5<" at their first place in the text, which turns
            // <ContrastPos>5</ContrastPos> into <ContrastPos>-3</ContrastPos>. This works as long
            // as no earlier element of the file has the value 5.
            edited.replace(edited.find(">5<"), 3, ">" + stored + "<");
            CProjectDocument back;
            back.SetAppDirectory(m_app, m_app);
            CProjectFileReader reader(back, false);
            ASSERT_TRUE(reader.Read(edited)) << name;
            ASSERT_EQ(back.GetSlideshowCount(), 1) << name;
            EXPECT_EQ(field.m_pfnText(*back.m_slideshows[0]->m_images[0]), expected) << name << " " << stored;
            // The field's own element must be read, not passed over: a passed-over one would also
            // leave the default in the second round.
            EXPECT_TRUE(reader.Skipped().empty()) << name;
        }
    }
}

// What the reader passes over in a picture's record is listed by Skipped() in file order, changes
// nothing else (the known elements around it are read) and is not told to the user.
TEST_F(ProjectFileTest, ElementsOfAPictureThatAreNotReadAreListedBySkipped)
{
    const QString a = Picture("a.png"), b = Picture("b.png");
    // The place that the reader gives for each element it passes over in the first picture's
    // record.
    const std::string inA = "picture '" + a.toStdString() + "' in slideshow 's': ";
    // `pictures` is the body of a single slideshow, and `notes` counts what the reader reports as
    // refused or kept, which is a separate list from the elements passed over.
    struct Case
    {
        const char* name;
        std::string pictures;
        std::vector<std::string> skipped; // "where: element"
        std::vector<int> adjustments;     // brightness, contrast, sharpen, soften of the first picture
        int records;                      // of the first picture
        size_t notes = 0;
    };
    const std::string rotate = "<RotateLeft90/>";
    // General's fields are read in a fixed order. With SharpenTimes before BrightnessPos it is
    // SharpenTimes that is passed over, and the brightness of 3 is read. An element within another
    // is listed with its parent, as in Crop/Angle, and the crop itself still counts as a record.
    // Inserting at position 5 puts the text right behind the opening <pic>.
    const Case cases[] = {
        {"all_known",
         Pic(a, Setting(), "<General><ContrastPos>4</ContrastPos></General>" + rotate),
         {},
         {0, 4, 0, 0},
         1},
        {"unknown_before_the_setting",
         Pic(a, "<Mood>calm</Mood>" + Setting()),
         {inA + "Mood"},
         {0, 0, 0, 0},
         0},
        {"unknown_in_general",
         Pic(a, Setting(), "<General><Gamma>2</Gamma><ContrastPos>4</ContrastPos></General>"),
         {inA + "General/Gamma"},
         {0, 4, 0, 0},
         0},
        {"out_of_order_in_general",
         Pic(a, Setting(),
             "<General><SharpenTimes>2</SharpenTimes><BrightnessPos>3</BrightnessPos></General>"),
         {inA + "General/SharpenTimes"},
         {3, 0, 0, 0},
         0},
        {"a_second_general",
         Pic(a, Setting(), "<General/><General><BrightnessPos>1</BrightnessPos></General>"),
         {inA + "General"},
         {0, 0, 0, 0},
         0},
        {"unknown_records_and_children",
         Pic(a, Setting(),
             "<General/><Blur/>" + rotate +
                 "<Crop><upleft.x>1</upleft.x><upleft.y>2</upleft.y><Angle>9</Angle><downright.x>3</"
                 "downright.x>"
                 "<downright.y>4</downright.y></Crop><Sepia><x>1</x></Sepia>"),
         {inA + "Blur", inA + "Crop/Angle", inA + "Sepia"},
         {0, 0, 0, 0},
         2},
        {"before_the_source", Pic(a).insert(5, "<m_strTempFile/>"), {inA + "m_strTempFile"}, {0, 0, 0, 0}, 0},
        // A refused picture is told whole in the notes; the next one's record is listed on its own.
        {"a_refused_picture",
         Pic(b) + Pic(b, "<Mood/>" + Setting()) + Pic(a, "<Tint/>" + Setting()),
         {inA + "Tint"},
         {0, 0, 0, 0},
         0,
         1},
    };
    for (const Case& c : cases) {
        CProjectDocument doc;
        doc.SetAppDirectory(m_app, m_app);
        CProjectFileReader reader(doc, false);
        // Elements passed over do not make the reading fail, so Read has to return true for all
        // the rows.
        ASSERT_TRUE(reader.Read(ProjectText(Show("s", c.pictures)))) << c.name;
        ASSERT_EQ(doc.GetSlideshowCount(), 1) << c.name;
        std::vector<std::string> skipped;
        for (const auto& entry : reader.Skipped())
            skipped.push_back((entry.m_strWhere + ": " + entry.m_strElement).toStdString());
        EXPECT_EQ(skipped, c.skipped) << c.name;
        // In the row with the refused picture this is `b`, which was read whole; in the others it
        // is `a`.
        const CSlideImageItem& first = *doc.m_slideshows[0]->m_images[0];
        EXPECT_EQ(std::vector<int>({first.m_nBrightnessPos, first.m_nContrastPos, first.m_nSharpenTimes,
                                    first.m_nSoftenTimes}),
                  c.adjustments)
            << c.name;
        EXPECT_EQ(first.m_editRecords.GetCount(), c.records) << c.name;
        EXPECT_EQ(reader.Notes().size(), c.notes) << c.name;
    }
    // Through the program's own load, nothing is told of them.
    m_ui->m_asked.clear();
    // Row 5 is the one with unknown records and children, so the silence is tested with three
    // elements passed over. The index has to follow if rows are put in before it.
    LoadInto(File("skipped.prg", QByteArray::fromStdString(ProjectText(Show("s", cases[5].pictures)))));
    EXPECT_TRUE(m_lastLoad);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
}

// The program's own load names what it passed over in one log line, however many pictures carry
// such elements, and tells the user nothing of them.
TEST_F(ProjectFileTest, ElementsPassedOverAreLoggedInOneLine)
{
    const QString a = Picture("a.png"), b = Picture("b.png");
    // Two pictures with one unknown element each, one directly in the record and one inside
    // General, so a line per picture would make two.
    const std::string pictures =
        Pic(a, "<Mood>calm</Mood>" + Setting()) + Pic(b, Setting(), "<General><Gamma>2</Gamma></General>");
    const QString log = m_dir.path() + "/passed-over.txt";
    LoadLogged(File("passed.prg", QByteArray::fromStdString(ProjectText(Show("s", pictures)))), log);
    EXPECT_TRUE(m_lastLoad);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
    const QString logged = QString::fromUtf8(ReadAll(log));
    EXPECT_EQ(logged.count("Passed over "), 1) << logged.toStdString();
    // Gives the total of 2 but names only the first element and its place, which keeps the line
    // short however long the project is.
    EXPECT_TRUE(logged.contains(
        "Passed over 2 element(s) of pictures that are not read, the first Mood in picture '" + a +
        "' in slideshow 's'"))
        << logged.toStdString();
}

// One picture record of three slideshows without its setting: the other pictures and slideshows
// load, the damaged picture stays where it was, named in the Open message, and a save writes the
// file back as it was read.
TEST_F(ProjectFileTest, ADamagedPictureIsKeptAsStoredAndTheRestLoads)
{
    BuildRichProject();
    const QString path = m_doc.m_paths.m_strProjectFile;
    ASSERT_TRUE(m_doc.SaveProject());
    QByteArray text = ReadAll(path);
    // The records come in file order through all slideshows, so number 4 is the fifth picture of
    // the first slideshow.
    const QList<QByteArray> pictures = ProjectRecords(text, "pic");
    ASSERT_EQ(pictures.size(), 22);
    QByteArray damaged = pictures[4];
    // Includes the line end, so that taking out the setting leaves no blank line behind.
    const QByteArray close = "</VEMU_SETTING>\r\n";
    const qsizetype from = damaged.indexOf("<VEMU_SETTING>"), to = damaged.indexOf(close) + close.size();
    // Makes sure the setting was found behind the start of the record before anything is removed.
    ASSERT_GT(from, 0);
    damaged.remove(from, to - from);
    // The record holds the picture's own path, so it occurs only once in the text and no other
    // picture is damaged.
    text.replace(pictures[4], damaged);
    {
        // The block closes the file, which writes out what is still buffered, before the load
        // opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    auto loaded = LoadLogged(path, m_dir.path() + "/log.txt");
    EXPECT_TRUE(m_lastLoad);
    ASSERT_EQ(loaded->GetSlideshowCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(loaded->m_slideshows[s]->GetImageCount(), m_doc.m_slideshows[s]->GetImageCount()) << s;
        // Leaves out the first slideshow, whose damaged picture no longer has the times its
        // running length was worked out from.
        if (s > 0) {
            EXPECT_EQ(loaded->m_slideshows[s]->GetTotalFrames(), m_doc.m_slideshows[s]->GetTotalFrames());
        }
    }
    const CSlideImageItem& kept = *loaded->m_slideshows[0]->m_images[4];
    EXPECT_EQ(kept.m_strOriginalFile, m_doc.m_slideshows[0]->m_images[4]->m_strOriginalFile);
    // The kept text is the damaged record byte for byte, which lets the save at the end give back
    // the same file.
    EXPECT_EQ(QByteArray::fromStdString(kept.m_storedElement), damaged);
    ASSERT_EQ(m_ui->Texts().size(), 1);
    const QString told = m_ui->Texts()[0];
    EXPECT_TRUE(told.contains("\n- picture '" + kept.m_strOriginalFile +
                              "' in slideshow 'Beach & <sun>': its record lacks a required element (kept)"))
        << told.toStdString();
    EXPECT_TRUE(told.contains("\nDamaged pictures stay in the project as they were stored"));
    // Reading went on behind the damaged record, so the message must not claim that the rest of
    // the file is missing.
    EXPECT_FALSE(told.contains("the rest was not read")) << told.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadAll(m_dir.path() + "/log.txt")).contains("Kept as stored picture '"));

    // Nothing was dropped: the project is its file, and a save (as Save As makes one) writes it back.
    EXPECT_EQ(loaded->m_bModified, 0);
    loaded->m_bModified = 1;
    m_ui->m_asked.clear();
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    // Saves over the file that was opened, and does so without a question, because all that the
    // file held is still in the project.
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join("\n").toStdString();
    EXPECT_EQ(ReadAll(path), text);
}

// A picture kept because its file is away goes back as the file held it, the elements this version
// passes over included; once the user changes it, its fields are written.
TEST_F(ProjectFileTest, AKeptPictureIsWrittenBackAsItWasReadUntilItChanges)
{
    // No file is made at this path, so the first picture is kept because it cannot be read, while
    // its record is complete.
    const QString a = Picture("a.png"), away = m_dir.path() + "/away/b.png";
    // Mixes what the reader knows, the contrast and the rotation, with Glow, Blur and Frame, which
    // it does not, the last with an attribute. Only text kept as it was can bring all of these
    // back.
    const std::string tail = "<General><ContrastPos>4</ContrastPos><Glow>2</Glow></General><RotateLeft90/>"
                             "<Blur><x>1</x></Blur><Frame colour=\"red\">3</Frame>";
    const QString path =
        File("kept.prg", QByteArray::fromStdString(ProjectText(
                             Show("k", Pic(away, Setting(), tail) + Pic(a, Setting(), "<Blur/>")))));
    const QList<QByteArray> before = ProjectFileRecords(path, "pic");
    ASSERT_EQ(before.size(), 2);
    auto loaded = LoadInto(path);
    ASSERT_TRUE(m_lastLoad);
    ASSERT_EQ(loaded->m_slideshows[0]->GetImageCount(), 2);

    loaded->m_paths.m_strProjectFile = m_dir.path() + "/again.prg";
    loaded->m_bModified = 1; // as Save As marks it
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    const QList<QByteArray> after = ProjectFileRecords(loaded->m_paths.m_strProjectFile, "pic");
    ASSERT_EQ(after.size(), 2);
    // Equal bytes, so the unknown elements, their attribute and their order are all still there.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_FALSE(after[1].contains("Blur")); // a picture read whole keeps only what is read

    // A plain assignment that tells nobody of the change. The save has to find out by itself that
    // the picture no longer matches its stored record, or the old value would be written back.
    loaded->m_slideshows[0]->m_images[0]->m_setting.m_effect.m_nStillTime = 7;
    loaded->m_bModified = 1;
    ASSERT_TRUE(loaded->SaveProjectQuiet());
    const QList<QByteArray> changed = ProjectFileRecords(loaded->m_paths.m_strProjectFile, "pic");
    ASSERT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed[0].contains("<SINGLE_EFFECT_TIME>7</SINGLE_EFFECT_TIME>"))
        << changed[0].toStdString();
    // Once the record is written from the fields, the values read from the old one go with it, so
    // the known contrast is not lost through the change.
    EXPECT_TRUE(changed[0].contains("<ContrastPos>4</ContrastPos>"));
}

// What the opening could not load is named in a question before a save over the file would drop it:
// No writes nothing, Yes writes, and later saves ask no more. A save to another file asks nothing.
TEST_F(ProjectFileTest, ASaveThatWouldDropWhatTheFileHeldAsksFirst)
{
    // Each row is a file from which something is dropped on loading, with the lines that must name
    // it in the question.
    struct Case
    {
        const char* name;
        std::function<std::string(const QString& a, const QString& b)> text;
        QStringList named;
    };
    const QString a = Picture("a.png"), b = Picture("b.png");
    const std::vector<Case> cases = {
        {"picture_without_source",
         [](const QString& a, const QString& b) {
             return ProjectText(Show("s", Pic(a) + "<pic/>") + Show("t", Pic(b)));
         },
         {"picture 2 of slideshow 's': it has no strOriginalFile"}},
        {"repeated_slideshow",
         [](const QString& a, const QString& b) {
             return ProjectText(Show("x", Pic(a)) + Show("x", Pic(b)));
         },
         {"slideshow 'x': empty, unusable or repeated name"}},
        {"stop_before_the_rest",
         [](const QString& a, const QString& b) {
             // The second slideshow has no cover index, so the reading stops there. What was not
             // read is counted from that slideshow on: one picture in "second" and two in "third"
             // make 3 pictures in 2 slideshows.
             return ProjectText(Show("first", Pic(a)) + "<slideshow><name>second</name>" + Pic(b) +
                                "</slideshow>" + Show("third", Pic(a) + Pic(b)));
         },
         {"slideshow 'second': no picture could be loaded",
          "the rest of the file from slideshow 'second' on (3 picture(s) in 2 slideshow(s)): not read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File(QString("%1.prg").arg(c.name), QByteArray::fromStdString(c.text(a, b)));
        const QByteArray stored = ReadAll(path);
        auto loaded = LoadInto(path);
        // Unlike a load that keeps everything, one that drops something leaves the document marked
        // as modified, since it no longer matches its file.
        ASSERT_EQ(loaded->m_bModified, 1);

        m_ui->m_asked.clear();
        m_ui->m_answers = {kIdNo};
        EXPECT_FALSE(loaded->SaveProject());
        // SaveProject returns false both for a failure and for a refusal by the user; this tells
        // the caller which of them it was.
        EXPECT_TRUE(loaded->SaveDeclined());
        // After a No the changes still count as unsaved, so the user can save them later or
        // elsewhere.
        EXPECT_EQ(loaded->m_bModified, 1);
        EXPECT_EQ(ReadAll(path), stored);
        ASSERT_EQ(m_ui->m_asked.size(), 1);
        const CFakeUi::CAsked question = m_ui->m_asked[0];
        EXPECT_EQ(question.m_strCaption, "Query");
        EXPECT_EQ(question.m_nButtons, kMbYesNo);
        // The question names the file that would lose something, and the lines below it say what.
        EXPECT_TRUE(question.m_strText.startsWith("'" + path + "' holds more than this project"));
        for (const QString& line : c.named)
            EXPECT_TRUE(question.m_strText.contains("\n- " + line + "\n"))
                << question.m_strText.toStdString();

        // Another file loses nothing: no question.
        const QString other = m_dir.path() + "/elsewhere.prg";
        // The question depends on the path the document came from: the same document, still
        // lacking the dropped parts, is saved here without one.
        loaded->m_paths.m_strProjectFile = other;
        m_ui->m_asked.clear();
        ASSERT_TRUE(loaded->SaveProjectQuiet());
        EXPECT_TRUE(m_ui->m_asked.empty());
        EXPECT_EQ(ReadAll(path), stored);

        loaded->m_paths.m_strProjectFile = path;
        // The save to the other file cleared the flag, and the project has to count as changed for
        // the next one to write.
        loaded->m_bModified = 1;
        m_ui->m_answers = {kIdYes};
        ASSERT_TRUE(loaded->SaveProjectQuiet());
        EXPECT_FALSE(loaded->SaveDeclined());
        // The file no longer holds the dropped parts; it now equals the copy saved elsewhere, so
        // the answer affects whether the save happens but not what it writes.
        EXPECT_NE(ReadAll(path), stored);
        EXPECT_EQ(ReadAll(path), ReadAll(other));

        // After the Yes the file holds only what the project has, so nothing is left to lose and a
        // further save must not ask again. No new answer is set for it.
        m_ui->m_asked.clear();
        loaded->m_bModified = 1;
        ASSERT_TRUE(loaded->SaveProjectQuiet());
        EXPECT_TRUE(m_ui->m_asked.empty());
    }
}
