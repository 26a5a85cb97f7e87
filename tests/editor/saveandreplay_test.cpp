// Save burns the items into the edited copy and stores the edits; the project file keeps them and
// opening the picture again rebuilds the same canvas and the same copy; the video shows the burn.
#include "editor/editedcopy.h"
#include "editor/pendingedits.h"
#include "editordriver.h"
#include "editorfixture.h"
#include "render/encodesnapshot.h"
#include "render/framesink.h"
#include "render/makevideorun.h"
#include "render/panzoom.h"
#include "render/rendercontext.h"
#include "support/mediaprobe.h"
#include "support/recordingsink.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// What the canvas shows, item by item.
struct CItemState
{
    int kind, x, y, cx, cy;
    QString text;
    uint32_t colour;
    QString face;
    int height, weight, italic;
    bool operator==(const CItemState&) const = default;
};

std::vector<CItemState> CanvasState(CPictureEditCanvas& canvas)
{
    std::vector<CItemState> items;
    for (const auto& item : canvas.Items()) {
        CItemState state{item->m_nKind, item->x, item->y, item->cx, item->cy, {}, 0, {}, 0, 0, 0};
        if (auto* text = dynamic_cast<CCanvasTextItem*>(item.get())) {
            state.text = text->GetText();
            state.colour = text->GetColor();
            state.face = text->LogFont().lfFaceName;
            state.height = text->LogFont().lfHeight;
            state.weight = text->LogFont().lfWeight;
            state.italic = text->LogFont().lfItalic;
        } else if (auto* picture = dynamic_cast<CCanvasImageItem*>(item.get())) {
            state.text = picture->GetPath();
        }
        items.push_back(state);
    }
    return items;
}

std::vector<int> Kinds(const CSlideImageItem& picture)
{
    std::vector<int> kinds;
    for (const auto& record : picture.m_editRecords)
        kinds.push_back(record->m_nKind);
    return kinds;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage Pixels(const QString& path)
{
    CxImage image;
    EXPECT_TRUE(image.Load(path, IMAGE_FORMAT_BMP)) << path.toStdString();
    return image.ToQImage().convertToFormat(QImage::Format_RGB32);
}

bool IsRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

class SaveAndReplay : public CEditorProjectTest
{
protected:
    // A one-colour 1200 x 900 JPEG.
    QString WriteSolid(const QString& path, QRgb colour) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(1200, 900, QImage::Format_RGB32);
        image.fill(colour);
        CxImage kit;
        kit.CreateFromQImage(image);
        EXPECT_TRUE(kit.Save(path, IMAGE_FORMAT_JPEG));
        return path;
    }
    // Opens the picture in the editor, adds one text and saves.
    void EditWithText(CSlideImageItem* picture, int index, const QString& text)
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, index);
        dialog.show();
        CEditorDriver drive(dialog);
        drive.AddText();
        drive.TypeText(text);
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        dialog.OnCancelButton();
    }
    // Opens the picture again: the canvas rebuilds exactly one text, which is then saved again.
    void ReplayOneTextAndSave(CSlideImageItem* picture, const QString& text)
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        const std::vector<CItemState> items = CanvasState(dialog.Canvas());
        EXPECT_EQ(items.size(), 1u);
        EXPECT_EQ(items.empty() ? QString() : items[0].text, text);
        picture->m_bModifiedInEditor = true;
        CEditorDriver(dialog).ClickDialogButton(IDC_MODIFY_SAVE);
        dialog.OnCancelButton();
    }
};

// g_Project's slideshows as 352 x 240 MPEG-1 videos through the program folder's modules, no music.
CMakeVideoRequest SmallVideoRequest(const QString& out)
{
    const QString program = QStringLiteral(TM_PROGRAM_DIR);
    CMakeVideoRequest request = MakeVideoRequestOf(g_Project, out);
    request.m_profile = {"mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2"};
    request.m_bHasProfile = true;
    request.m_strAppFolder = program;
    request.m_music.clear();
    request.m_musicSettings.m_strAppFolder = program;
    request.m_musicSettings.m_strSilentAudio = program + QStringLiteral("/menu_pic/silent.mp2");
    return request;
}

// The mean Cb and Cr of an I420 frame of w x h.
std::pair<double, double> MeanChroma(const QByteArray& frame, int w, int h)
{
    const int luma = w * h, chroma = luma / 4;
    if (frame.size() < luma + 2 * chroma) return {-1, -1};
    double cb = 0, cr = 0;
    for (int i = 0; i < chroma; ++i) {
        cb += uint8_t(frame[luma + i]);
        cr += uint8_t(frame[luma + chroma + i]);
    }
    return {cb / chroma, cr / chroma};
}

TEST_F(SaveAndReplay, ProjectFileKeepsTheEditsAndTheVideoShowsThem)
{
    CSlideshow* show = MakeSlideshow(1);
    CSlideImageItem* picture = show->GetImage(0);
    const QString source = picture->m_strOriginalFile;
    std::vector<CItemState> before;
    QString editedPath;
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CEditorDriver drive(dialog);
        CPictureEditCanvas& canvas = dialog.Canvas();
        ASSERT_EQ(canvas.GetShownWidth(), 640);
        // 1200 x 900 shows as 640 x 480; the crop keeps (64, 48)-(640, 480), still 4:3.
        drive.CropFromTopLeft(QPoint(64, 48));
        ASSERT_EQ(canvas.GetShownWidth(), 576);
        ASSERT_EQ(canvas.GetShownHeight(), 432);
        drive.AddText();
        drive.AddText();
        drive.TypeText(QStringLiteral("Hello"));
        ChooseColour(drive, *m_ui, 0x000000FFu); // red
        drive.AddDecoration(0);
        ASSERT_EQ(canvas.Items().size(), 3u);
        drive.ClickDialogButton(IDC_MODIFY_SAVE);

        EXPECT_EQ(Kinds(*picture), (std::vector<int>{kEditCrop, kEditText, kEditText, kEditImage}));
        editedPath = picture->m_strTempFile;
        EXPECT_TRUE(IsEditedCopy(editedPath, g_Project.m_paths.m_strWorkingFolder, source));
        EXPECT_EQ(QFileInfo(editedPath).path(),
                  g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp"));
        EXPECT_TRUE(QFileInfo(editedPath).fileName().startsWith(QStringLiteral("pic0")));
        EXPECT_TRUE(QFileInfo(editedPath).fileName().endsWith(QStringLiteral(".bmp")));
        EXPECT_EQ(picture->m_strTempFile, editedPath);
        EXPECT_EQ(picture->m_strOriginalFile, source);
        EXPECT_TRUE(picture->m_bHasEditedCopy);
        EXPECT_FALSE(picture->m_bModifiedInEditor);
        EXPECT_EQ(g_Project.m_bModified, 1);
        EXPECT_FALSE(canvas.GetEditingMode());
        // The thumbnail shows the edited copy (4:3 fills the 80 x 60 box).
        ASSERT_EQ(picture->m_thumbnail.size(), QSize(80, 60));
        EXPECT_NE(picture->m_thumbnail.pixel(40, 2), qRgb(255, 255, 255));
        before = CanvasState(canvas);
        EXPECT_EQ(before[1].text, QStringLiteral("Hello"));
        EXPECT_EQ(before[1].colour, 0x000000FFu);
        dialog.OnCancelButton();
    }
    const QImage firstCopy = Pixels(editedPath);
    ASSERT_EQ(firstCopy.size(), QSize(1080, 810));
    int red = 0;
    for (int y = 0; y < firstCopy.height(); ++y)
        for (int x = 0; x < firstCopy.width(); ++x)
            red += IsRed(firstCopy.pixel(x, y));
    EXPECT_GT(red, 100) << "the red text is burnt in";

    // The project saved and opened again.
    ASSERT_TRUE(g_Project.SaveProjectQuiet());
    g_Project.RemoveAllSlideshows();
    ASSERT_TRUE(QFile::rename(editedPath, editedPath + QStringLiteral(".first")));
    QFile(editedPath + QStringLiteral(".first")).copy(editedPath);
    ASSERT_TRUE(g_Project.LoadProject());
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    g_Project.m_nCurSlideshow = 0;
    picture = g_Project.GetSlideshow(0)->GetImage(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->m_strTempFile, editedPath);
    EXPECT_EQ(Kinds(*picture), (std::vector<int>{kEditCrop, kEditText, kEditText, kEditImage}));
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CPictureEditCanvas& canvas = dialog.Canvas();
        EXPECT_EQ(canvas.GetShownWidth(), 576);
        EXPECT_EQ(canvas.GetShownHeight(), 432);
        EXPECT_EQ(CanvasState(canvas), before);
        ASSERT_EQ(g_PendingEditList.GetCount(), 1);
        // Saved again from the replayed state: the same copy, pixel for pixel.
        picture->m_bModifiedInEditor = true;
        CEditorDriver(dialog).ClickDialogButton(IDC_MODIFY_SAVE);
        EXPECT_EQ(Kinds(*picture), (std::vector<int>{kEditCrop, kEditText, kEditText, kEditImage}));
        dialog.OnCancelButton();
    }
    // Saved again as a new copy of the same pixels.
    EXPECT_NE(picture->m_strTempFile, editedPath);
    editedPath = picture->m_strTempFile;
    EXPECT_EQ(Pixels(editedPath), firstCopy);

    // One still frame of the video: the edited copy fills the 4:3 frame, red text included.
    const CRenderSlideshow render = MakeRenderSlideshow(*g_Project.GetSlideshow(0));
    ASSERT_EQ(render.m_pictures.size(), 1u);
    EXPECT_EQ(render.m_pictures[0].m_strTempFile, editedPath);
    CRecordingSink sink(true);
    CRenderSession session(kRenderEncode, 640, 480, &sink, nullptr);
    session.Context().m_pSlideshow = &render;
    ASSERT_EQ(RenderSlideshow(session.Context(), 25), 0);
    ASSERT_GT(sink.Count(), 30);
    const QImage frame = sink.Frames().back().convertToFormat(QImage::Format_RGB32);
    const QImage expected = firstCopy.scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long long diff = 0;
    int frameRed = 0, expectedRed = 0, both = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb f = frame.pixel(x, y), e = expected.pixel(x, y);
            diff +=
                std::abs(qRed(f) - qRed(e)) + std::abs(qGreen(f) - qGreen(e)) + std::abs(qBlue(f) - qBlue(e));
            frameRed += IsRed(f);
            expectedRed += IsRed(e);
            both += IsRed(f) && IsRed(e);
        }
    EXPECT_LT(double(diff) / (3.0 * frame.width() * frame.height()), 6.0);
    EXPECT_GT(frameRed, 20);
    EXPECT_GT(both, expectedRed / 2);
}

// A cropped picture, saved and opened again, stands where the fit rule centres it, just as it
// stood after the crop: a 16:9 lock of the 640 x 480 fit and a free crop from the top-left corner.
TEST_F(SaveAndReplay, ACroppedPictureReopensWhereItStoodAfterTheCrop)
{
    const struct
    {
        const char* name;
        int aspect;
        bool locked;
        QPoint corner;
        QRect placed;
    } cases[] = {
        {"16:9 lock", 1, true, QPoint(2, 2), QRect(30, 80, 640, 360)},
        {"free", 0, false, QPoint(64, 48), QRect(62, 44, 576, 432)},
        {"free, off-centre", 0, false, QPoint(200, 10), QRect(130, 25, 440, 470)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_Project.RemoveAllSlideshows();
        g_Project.m_preferences.m_nAspectRatio = c.aspect;
        CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
        {
            CModifyDialog dialog(nullptr, g_Project);
            dialog.SetPicture(picture, 0);
            dialog.show();
            CEditorDriver drive(dialog);
            ASSERT_EQ(dialog.Canvas().geometry(), QRect(30, 20, 640, 480));
            if (c.locked) drive.ClickPageButton(0, IDC_TRANSFORM_SCREEN_RATIO);
            drive.CropFromTopLeft(c.corner);
            ASSERT_EQ(dialog.Canvas().geometry(), c.placed) << "after the crop";
            drive.ClickDialogButton(IDC_MODIFY_SAVE);
            ASSERT_EQ(Kinds(*picture), std::vector<int>{kEditCrop});
            dialog.OnCancelButton();
        }
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        EXPECT_EQ(dialog.Canvas().geometry(), c.placed) << "opened again";
        EXPECT_EQ(dialog.Canvas().GetShownWidth(), c.placed.width());
        dialog.OnCancelButton();
    }
    g_Project.m_preferences.m_nAspectRatio = 0;
}

// Two cameras, two cards: a/IMG_0001.JPG and b/IMG_0001.JPG, one in each slideshow. Each keeps
// an edited copy of its own, opening one again replays only its own edits, and each video shows
// its own picture.
TEST_F(SaveAndReplay, TwinFileNamesKeepTheirOwnEditedCopies)
{
    const QRgb blue = qRgb(30, 60, 220), green = qRgb(40, 200, 60);
    const QString a = WriteSolid(m_dir.path() + QStringLiteral("/cardA/IMG_0001.JPG"), blue);
    const QString b = WriteSolid(m_dir.path() + QStringLiteral("/cardB/IMG_0001.JPG"), green);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("First")), 0);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Second")), 0);
    ASSERT_EQ(g_Project.GetSlideshow(0)->AddImage(a, g_Project.m_defaultSetting), 0);
    ASSERT_EQ(g_Project.GetSlideshow(1)->AddImage(b, g_Project.m_defaultSetting), 0);
    CSlideImageItem* first = g_Project.GetSlideshow(0)->GetImage(0);
    CSlideImageItem* second = g_Project.GetSlideshow(1)->GetImage(0);

    g_Project.m_nCurSlideshow = 0;
    EditWithText(first, 0, QStringLiteral("A"));
    g_Project.m_nCurSlideshow = 1;
    EditWithText(second, 0, QStringLiteral("B"));
    ASSERT_TRUE(first->m_bHasEditedCopy);
    ASSERT_TRUE(second->m_bHasEditedCopy);
    EXPECT_NE(first->m_strTempFile, second->m_strTempFile);
    const QImage firstCopy = Pixels(first->m_strTempFile), secondCopy = Pixels(second->m_strTempFile);
    ASSERT_EQ(firstCopy.size(), QSize(1200, 900));
    EXPECT_GT(qBlue(firstCopy.pixel(5, 5)), 180) << "the first copy is still the blue picture";
    EXPECT_GT(qGreen(secondCopy.pixel(5, 5)), 160) << "the second copy is the green picture";

    // Opening the first again rebuilds its own text only, and a Save leaves the second's copy alone.
    g_Project.m_nCurSlideshow = 0;
    ReplayOneTextAndSave(first, QStringLiteral("A"));
    EXPECT_EQ(Pixels(second->m_strTempFile), secondCopy);
    EXPECT_EQ(Pixels(first->m_strTempFile), firstCopy);

    // The make-video run through the real modules: each video shows its own picture.
    CMakeVideoRequest request = SmallVideoRequest(m_dir.path() + QStringLiteral("/out"));
    ASSERT_EQ(request.m_slideshows.size(), 2u);
    for (auto& slideshow : request.m_slideshows)
        for (CRenderPicture& picture : slideshow.m_show.m_pictures)
            picture.m_nStillTime = 2;
    CMakeVideoRun run(request);
    const CMakeVideoResult result = run.Run();
    ASSERT_EQ(result.m_nResult, kRunSucceeded) << result.m_strMessage.toStdString();
    const struct
    {
        int slideshow;
        bool blue;
    } expected[] = {{0, true}, {1, false}};
    for (const auto& e : expected) {
        const QString video = request.m_slideshows[size_t(e.slideshow)].m_strVideoFile;
        const CProbeResult probe = ProbeMedia(video);
        ASSERT_TRUE(probe.m_bOk && probe.Find("video")) << video.toStdString();
        const int frames = int(probe.Find("video")->m_nFrames);
        ASSERT_GT(frames, 10) << video.toStdString();
        const auto [cb, cr] = MeanChroma(DecodeVideoFrameI420(video, frames / 2, 352, 240), 352, 240);
        if (e.blue)
            EXPECT_GT(cb, 170) << "slideshow " << e.slideshow << " shows the blue picture (Cr " << cr << ")";
        else
            EXPECT_LT(cb, 110) << "slideshow " << e.slideshow << " shows the green picture (Cr " << cr << ")";
    }
}

// The chroma of an I420 frame of w x h at the pixel.
std::pair<int, int> ChromaAt(const QByteArray& frame, int w, int h, QPoint at)
{
    const int luma = w * h, chroma = luma / 4, i = (at.y() / 2) * (w / 2) + at.x() / 2;
    if (frame.size() < luma + 2 * chroma) return {-1, -1};
    return {uint8_t(frame[luma + i]), uint8_t(frame[luma + chroma + i])};
}

// A picture turned on the photos page and then edited: the editor shows it turned, Save keeps the
// turn in the copy and the records, a later Save keeps it again, and the video shows it turned.
TEST_F(SaveAndReplay, APictureTurnedOnThePhotosPageStaysTurnedWhenEdited)
{
    // Top half red, bottom half blue: turned left, red is on the left.
    const QString source = m_dir.path() + QStringLiteral("/pics/halves.jpg");
    QDir().mkpath(QFileInfo(source).path());
    QImage halves(1200, 900, QImage::Format_RGB32);
    halves.fill(qRgb(220, 30, 30));
    QPainter(&halves).fillRect(0, 450, 1200, 450, qRgb(30, 40, 220));
    ASSERT_TRUE(halves.save(source, "JPG", 95));
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Turned")), 0);
    CSlideshow* show = g_Project.GetSlideshow(0);
    g_Project.m_nCurSlideshow = 0;
    ASSERT_EQ(show->AddImage(source, g_Project.m_defaultSetting), 0);
    CSlideImageItem* picture = show->GetImage(0);
    // What the photos page's Rotate Left does.
    ASSERT_EQ(picture->RotateLeft(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies), 0);
    picture->AppendEditRecord(std::make_unique<CEditRecord>(), kEditRotateLeft90);
    const QString turnedCopy = picture->m_strTempFile;
    ASSERT_NE(turnedCopy, source);

    auto expectTurned = [](const QImage& copy) {
        ASSERT_EQ(copy.size(), QSize(900, 1200));
        EXPECT_GT(qRed(copy.pixel(200, 1000)), 180) << "red on the left";
        EXPECT_GT(qBlue(copy.pixel(700, 200)), 180) << "blue on the right";
    };
    for (const char* pass : {"first edit", "edited again"}) {
        SCOPED_TRACE(pass);
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CEditorDriver drive(dialog);
        EXPECT_EQ(dialog.Canvas().GetShownWidth(), 360) << "shown turned, as the slideshow shows it";
        EXPECT_EQ(dialog.Canvas().GetShownHeight(), 480);
        drive.AddText();
        drive.TypeText(QStringLiteral("Roma"));
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        dialog.OnCancelButton();
        EXPECT_EQ(Kinds(*picture).front(), kEditRotateLeft90);
        EXPECT_TRUE(IsEditedCopy(picture->m_strTempFile, g_Project.m_paths.m_strWorkingFolder, source));
        expectTurned(Pixels(picture->m_strTempFile));
    }
    EXPECT_EQ(Kinds(*picture), (std::vector<int>{kEditRotateLeft90, kEditText, kEditText}));

    // The make-video run through the real modules: a portrait picture, red left, blue right.
    CMakeVideoRequest request = SmallVideoRequest(m_dir.path() + QStringLiteral("/out"));
    ASSERT_EQ(request.m_slideshows.size(), 1u);
    CRenderPicture& rendered = request.m_slideshows[0].m_show.m_pictures.at(0);
    rendered.m_nStillTime = 2;
    rendered.m_nSingleEffect = kImageEffectNone;
    CMakeVideoRun run(request);
    const CMakeVideoResult result = run.Run();
    ASSERT_EQ(result.m_nResult, kRunSucceeded) << result.m_strMessage.toStdString();
    const QString video = request.m_slideshows[0].m_strVideoFile;
    const CProbeResult probe = ProbeMedia(video);
    ASSERT_TRUE(probe.m_bOk && probe.Find("video")) << video.toStdString();
    const int frames = int(probe.Find("video")->m_nFrames);
    ASSERT_GT(frames, 10);
    const QByteArray frame = DecodeVideoFrameI420(video, frames / 2, 352, 240);
    // Unturned, the lower left would be blue and the upper right red.
    const auto [lowerLeftCb, lowerLeftCr] = ChromaAt(frame, 352, 240, QPoint(140, 200));
    const auto [upperRightCb, upperRightCr] = ChromaAt(frame, 352, 240, QPoint(212, 40));
    EXPECT_GT(lowerLeftCr, 170) << "red lower left (Cb " << lowerLeftCb << ")";
    EXPECT_GT(upperRightCb, 170) << "blue upper right (Cr " << upperRightCr << ")";
}

// A project of before: its edited copy named after the title alone. The copy keeps loading, the
// editor replays its records, and the next Save writes the picture's own copy.
TEST_F(SaveAndReplay, TitleNamedCopyOfAnOlderProjectStillReplays)
{
    CSlideshow* show = MakeSlideshow(1);
    CSlideImageItem* picture = show->GetImage(0);
    const QString old = g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp/pic0.bmp");
    CxImage kit;
    kit.CreateFromQImage(PatternImage(1200, 900));
    ASSERT_TRUE(kit.Save(old, IMAGE_FORMAT_BMP));
    show->SetWorkingCopy(*picture, old);
    auto text = std::make_unique<CTextEditRecord>();
    text->m_strText = QStringLiteral("Old");
    text->x = 40;
    text->y = 40;
    text->cx = 120;
    text->cy = 40;
    text->m_szFontName = QStringLiteral("Arial");
    text->m_nFontHeight = -16;
    text->m_nFontWeight = 400;
    picture->AppendEditRecord(std::move(text), kEditText);
    picture->m_bEdited = 0; // as read from a project file
    EXPECT_EQ(picture->m_strTempFile, old);

    ReplayOneTextAndSave(picture, QStringLiteral("Old"));
    EXPECT_TRUE(IsEditedCopy(picture->m_strTempFile, g_Project.m_paths.m_strWorkingFolder,
                             picture->m_strOriginalFile));
    EXPECT_NE(picture->m_strTempFile, old);
    EXPECT_TRUE(QFileInfo::exists(picture->m_strTempFile));
}

// A working folder (or its temp folder) removed after the project was opened is made again by
// the first Save that needs it.
TEST_F(SaveAndReplay, SaveMakesTheGoneWorkingFolderAgain)
{
    for (const QString& gone : {QStringLiteral(""), QStringLiteral("/temp")}) {
        SCOPED_TRACE(("removed: working folder" + gone).toStdString());
        g_Project.RemoveAllSlideshows();
        CSlideshow* show = MakeSlideshow(1);
        CSlideImageItem* picture = show->GetImage(0);
        ASSERT_TRUE(QDir(g_Project.m_paths.m_strWorkingFolder + gone).removeRecursively());
        m_ui->m_asked.clear();
        EditWithText(picture, 0, QStringLiteral("Back"));
        EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join('\n').toStdString();
        EXPECT_TRUE(picture->m_bHasEditedCopy);
        EXPECT_TRUE(IsEditedCopy(picture->m_strTempFile, g_Project.m_paths.m_strWorkingFolder,
                                 picture->m_strOriginalFile));
        EXPECT_EQ(Pixels(picture->m_strTempFile).size(), QSize(1200, 900));
    }
}

TEST_F(SaveAndReplay, FailedWriteKeepsTheWorkingCopyAndTheStoredEdits)
{
    CSlideshow* show = MakeSlideshow(1);
    CSlideImageItem* picture = show->GetImage(0);
    const QString workingCopy = picture->m_strTempFile;
    auto stored = std::make_unique<CCropEditRecord>();
    stored->m_ptDownRight = {100, 80};
    picture->AppendEditRecord(std::move(stored), kEditCrop);
    // The temp folder is a file: nothing can be written into it.
    const QString temp = g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp");
    ASSERT_TRUE(QDir(temp).removeRecursively());
    QFile blocker(temp);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    g_Project.m_bModified = 0;

    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(picture, 0);
    dialog.show();
    CEditorDriver drive(dialog);
    drive.AddText();
    m_ui->m_asked.clear();
    drive.ClickDialogButton(IDC_MODIFY_SAVE);

    ASSERT_EQ(m_ui->Texts().size(), 1);
    EXPECT_TRUE(m_ui->Texts()[0].startsWith(QStringLiteral("Can not save file")))
        << m_ui->Texts()[0].toStdString();
    // The reason is the folder's, as the system gives it.
    EXPECT_TRUE(m_ui->Texts()[0].contains(temp + QStringLiteral(": "))) << m_ui->Texts()[0].toStdString();
    EXPECT_EQ(picture->m_strTempFile, workingCopy);
    EXPECT_EQ(Kinds(*picture), std::vector<int>{kEditCrop});
    EXPECT_EQ(picture->m_bEdited, 0);
    EXPECT_TRUE(picture->m_bModifiedInEditor);
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_TRUE(dialog.Canvas().GetEditingMode());

    // Leaving asks the save question; a Yes whose write fails keeps the dialog open.
    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdYes};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(m_ui->Texts().size(), 2);
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnCancelButton();
}

} // namespace

// One photo in two slideshows: each picture's Save makes a copy of its own, and a later Save of a
// saved project's picture makes a new copy, leaving the one the project file names as it was.
TEST_F(SaveAndReplay, EachSaveMakesANewCopyOfThePicturesOwn)
{
    const QString photo = WriteSolid(m_dir.path() + QStringLiteral("/pics/beach.jpg"), qRgb(30, 60, 220));
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("First")), 0);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Second")), 0);
    for (auto& slideshow : g_Project.m_slideshows)
        ASSERT_EQ(slideshow->AddImage(photo, g_Project.m_defaultSetting), 0);
    CSlideImageItem* first = g_Project.GetSlideshow(0)->GetImage(0);
    CSlideImageItem* second = g_Project.GetSlideshow(1)->GetImage(0);
    g_Project.m_nCurSlideshow = 0;
    EditWithText(first, 0, QStringLiteral("A"));
    const QString firstCopy = first->m_strTempFile;
    const QByteArray firstBytes = Bytes(firstCopy);
    g_Project.m_nCurSlideshow = 1;
    EditWithText(second, 0, QStringLiteral("BBBB"));
    EXPECT_NE(second->m_strTempFile, firstCopy);
    EXPECT_EQ(Bytes(firstCopy), firstBytes);
    EXPECT_NE(Bytes(second->m_strTempFile), firstBytes);

    g_Project.m_paths.m_strProjectFile = m_dir.path() + QStringLiteral("/beach.prg");
    g_Project.m_bModified = 1;
    ASSERT_TRUE(g_Project.SaveProjectQuiet());
    g_Project.m_nCurSlideshow = 0;
    ReplayOneTextAndSave(first, QStringLiteral("A"));
    EXPECT_NE(first->m_strTempFile, firstCopy);
    EXPECT_TRUE(IsEditedCopy(first->m_strTempFile, g_Project.m_paths.m_strWorkingFolder, photo));
    EXPECT_EQ(Bytes(firstCopy), firstBytes) << "named by the saved project";
}
