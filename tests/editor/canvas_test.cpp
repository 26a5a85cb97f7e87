// The editing canvas through its widget: fitting, the crop frame under the mouse, the geometric
// operations and their pending records.
#include "editortestkit.h"

#include "editor/editedcopy.h"
#include "model/picturerecord.h"
#include "model/slideimageitem.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Gives each test a fake UI that records messages and a folder of its own for pictures. Mouse
// points and frames in these tests are in shown pixels, not in pixels of the full picture.
class EditCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = CFakeUi::Install();
        dir = MakeEditorTestDir();
    }
    void TearDown() override { SetUiServices(nullptr); }
    QString Picture(int width, int height)
    {
        return SavePicture(dir->path(), QString("p%1x%2.jpg").arg(width).arg(height), width, height);
    }
    // A 640 x 480 picture in crop mode.
    void OpenCropping(CCanvasHost& h)
    {
        // 800 x 600 falls under the height rule: the scale is 600 / 480 = 1.25, and 800 / 1.25
        // gives the width of 640.
        ASSERT_TRUE(h.canvas->LoadPicture(Picture(800, 600)));
        h.canvas->SetCropMode(true);
    }
    static std::vector<int> PendingKinds()
    {
        std::vector<int> kinds;
        for (const auto& record : g_PendingEditList)
            kinds.push_back(record->m_nKind);
        return kinds;
    }
    // Reads the frame from its edges and checks on each call that the two other corners agree with
    // them. The right and bottom edges go in as corner points, so compare with a QRect built from
    // two points: its width() is one more than the distance between the edges.
    static QRect Frame(const CPictureEditCanvas& c)
    {
        const CCropFrame& f = c.GetCropFrame();
        EXPECT_EQ(f.TR, QPoint(f.Right(), f.Top()));
        EXPECT_EQ(f.BL, QPoint(f.Left(), f.Bottom()));
        return QRect(QPoint(f.Left(), f.Top()), QPoint(f.Right(), f.Bottom()));
    }

    std::shared_ptr<CFakeUi> ui;
    std::unique_ptr<QTemporaryDir> dir;
};

TEST_F(EditCanvas, FitTable)
{
    struct Case
    {
        int width, height;
        QRect window; // canvas geometry in the dialog
        float scale;
    };
    // The fit area is 660 x 480 at (20, 20). Pictures wider than 660 / 480 = 1.375 take the full
    // width, others the full height, and the result is centred. For 2195 x 1000 the scale is 2195
    // / 660 = 3.326, the height 300.68 is cut to 300, and the top is 20 + (480 - 300) / 2 = 110.
    const Case cases[] = {
        {4000, 3000, QRect(30, 20, 640, 480), 6.25f},
        {3000, 2000, QRect(20, 40, 660, 440), 4.5454545f},
        {1375, 1000, QRect(20, 20, 660, 480), 1000.0f / 480.0f}, // exactly 1.375: the height rule
        {2195, 1000, QRect(20, 110, 660, 300), 2195.0f / 660.0f},
    };
    // One canvas takes all cases in turn, so each load also has to replace the size left by the
    // one before.
    CCanvasHost h;
    for (const Case& c : cases) {
        ASSERT_TRUE(h.canvas->LoadPicture(Picture(c.width, c.height)));
        EXPECT_EQ(h.canvas->geometry(), c.window) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(h.canvas->GetScale(), c.scale);
        EXPECT_EQ(h.canvas->GetLogicalRect(), QRect(QPoint(0, 0), c.window.size()));
        EXPECT_EQ(h.canvas->Surface().size(), c.window.size())
            << "the surface follows the fit, not 375 x 300";
        EXPECT_EQ(h.canvas->ShownPicture().GetWidth(), c.window.width());
        EXPECT_EQ(h.canvas->ShownPicture().GetHeight(), c.window.height());
        EXPECT_EQ(h.canvas->FullPicture().GetWidth(), c.width);
        // The full frame ends at the width and height themselves, not one pixel less.
        EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 0), QPoint(c.window.width(), c.window.height())));
        EXPECT_TRUE(h.canvas->GetEditingMode());
    }
    EXPECT_TRUE(ui->Texts().isEmpty());
}

TEST_F(EditCanvas, APictureThatCannotBeLoadedKeepsTheOneShown)
{
    CCanvasHost h;
    ASSERT_TRUE(h.canvas->LoadPicture(Picture(3000, 2000)));
    const QString broken = dir->path() + "/broken.jpg";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and has a picture's extension, so it is the decoding that fails, not the
    // opening.
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(h.canvas->LoadPicture(broken));
    ASSERT_EQ(ui->Texts().size(), 1);
    EXPECT_EQ(ui->Texts()[0], "Can not load file " + broken);
    EXPECT_EQ(ui->m_asked[0].m_nIcon, kMbIconInformation);
    // Both the full picture and its placing have to survive: 3000 x 2000 stands at (20, 40), as in
    // the fit table.
    EXPECT_EQ(h.canvas->FullPicture().GetWidth(), 3000);
    EXPECT_EQ(h.canvas->geometry(), QRect(20, 40, 660, 440));
}

TEST_F(EditCanvas, ScreenRatioLock)
{
    CCanvasHost h;
    OpenCropping(h);
    g_Project.m_preferences.m_nAspectRatio = 0;
    h.canvas->LockCropRatio();
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 0), QPoint(640, 480))) << "4:3 leaves a 4:3 frame";
    g_Project.m_preferences.m_nAspectRatio = 2;
    h.canvas->LockCropRatio();
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 0), QPoint(640, 480))) << "an unknown ratio does nothing";
    // Index 1 locks to 16:9. The width of 640 stays, the height becomes 640 x 9 / 16 = 360, and
    // centring leaves (480 - 360) / 2 = 60 rows above and below.
    g_Project.m_preferences.m_nAspectRatio = 1;
    h.canvas->SetScreenRatioLocked(true);
    h.canvas->Redraw(); // keeps locking while the box is ticked
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 60), QPoint(640, 420)));
}

TEST_F(EditCanvas, FreeCropHandleDragKeepsSixPixels)
{
    CCanvasHost h;
    OpenCropping(h);
    // The press at (2, 2) is near the corner, not on it, yet the corner ends exactly at the last
    // point: the distance from press to corner is not carried along.
    h.Drag({2, 2}, {{50, 40}, {100, 100}});
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(100, 100), QPoint(640, 480)));
    // Bottom-right towards the top-left corner: 5 pixels refused, 6 accepted.
    h.Drag({637, 477}, {{105, 300}});
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(100, 100), QPoint(640, 480))) << "5 pixels wide is refused";
    h.Drag({637, 477}, {{106, 300}});
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(100, 100), QPoint(106, 300)));
    // The bottom-right handle has moved with the frame to (106, 300), so the next press is 3
    // pixels inside that corner.
    h.Drag({103, 297}, {{400, 300}});
    ASSERT_EQ(Frame(*h.canvas), QRect(QPoint(100, 100), QPoint(400, 300)));
    h.Drag({102, 297}, {{50, 105}});
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(100, 100), QPoint(400, 300))) << "bottom-left 5 below the top";
    // From the bottom-left, the drag sets the left and bottom edges and leaves the top at 100 and
    // the right at 400; 106 - 100 is just the 6 pixels needed.
    h.Drag({102, 297}, {{50, 106}});
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(50, 100), QPoint(400, 106)));
    // A point outside is refused as a whole: the corner is not pulled to the edge, and its row
    // does not change either.
    h.Drag({52, 102}, {{-1, 50}});
    EXPECT_EQ(Frame(*h.canvas).topLeft(), QPoint(50, 100)) << "outside the picture: refused";
    EXPECT_EQ(h.canvas->GetState(), CPictureEditCanvas::kStateIdle);
}

TEST_F(EditCanvas, RatioLockedDragsPastTheEdges)
{
    CCanvasHost h;
    OpenCropping(h);
    g_Project.m_preferences.m_nAspectRatio = 0;
    // A tall frame, then the 4:3 box ticked: the frame is locked at once.
    h.Drag({2, 2}, {{340, 60}});
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(340, 60), QPoint(640, 480)));
    h.canvas->SetScreenRatioLocked(true);
    h.canvas->Redraw();
    // The frame is 300 wide, so 4:3 asks for a height of 225 about the middle row (60 + 480) / 2 =
    // 270. Half of it is 112.5, and the expected rows lie 113 away: 157 and 383.
    ASSERT_EQ(Frame(*h.canvas), QRect(QPoint(340, 157), QPoint(640, 383)));
    // Top-right towards the upper left: the derived column passes the right edge, so the corner
    // goes to the edge and its row follows from the full width, above bottom-left.
    h.Drag({637, 159}, {{500, 140}});
    // Row 140 is 243 above the bottom, which asks for a width of 324 and so column 664, past 640.
    // With the corner at 640 the width is 300, the height 225, and the row 383 - 225 = 158.
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(340, 158), QPoint(640, 383)));
    EXPECT_LT(h.canvas->GetCropFrame().TR.y(), h.canvas->GetCropFrame().BL.y());

    // Mirrored: a tall frame at the left, top-left dragged past the left edge.
    h.canvas->SetScreenRatioLocked(false);
    ASSERT_TRUE(h.canvas->LoadPicture(Picture(800, 600)));
    h.canvas->SetCropMode(true);
    h.Drag({637, 477}, {{300, 400}});
    h.canvas->SetScreenRatioLocked(true);
    h.canvas->Redraw();
    // The dragged frame is 300 x 400 with its middle at row 200, and 113 rows either way give 87
    // and 313.
    ASSERT_EQ(Frame(*h.canvas), QRect(QPoint(0, 87), QPoint(300, 313)));
    h.Drag({2, 89}, {{100, 50}});
    // Row 50 would need a width of about 351 from column 300, which ends left of 0. The corner
    // stops at column 0 and its row is 313 - 225 = 88.
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 88), QPoint(300, 313)));
}

TEST_F(EditCanvas, MovingTheFrameStopsAtTheEdge)
{
    CCanvasHost h;
    OpenCropping(h);
    h.Drag({2, 2}, {{100, 100}});
    h.Drag({637, 477}, {{300, 300}});
    ASSERT_EQ(Frame(*h.canvas), QRect(QPoint(100, 100), QPoint(300, 300)));
    h.Move({200, 200});
    h.Press({200, 200});
    EXPECT_EQ(h.canvas->GetState(), CPictureEditCanvas::kStateMoveFrame);
    h.Move({150, 210});
    // The pointer went 50 left and 10 down from the press, and the whole frame with it; its size
    // of 200 x 200 stays.
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(50, 110), QPoint(250, 310)));
    // A step of 60 to the left would put the left edge at -10. The step is dropped whole, not
    // shortened to reach the edge.
    h.Move({90, 210});
    EXPECT_EQ(Frame(*h.canvas).topLeft(), QPoint(50, 110)) << "would pass 0: nothing moves";
    h.Move({100, 205});
    // From (150, 210) to (100, 205) is 50 left and 5 up. Had the refused point (90, 210) become
    // the new start, the frame would have gone right to column 60.
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 105), QPoint(200, 305)))
        << "measured from the last accepted point";
    h.Release({100, 205});
    EXPECT_EQ(h.canvas->GetState(), CPictureEditCanvas::kStateIdle);
}

TEST_F(EditCanvas, CropHalfTurnAndFlipGiveTheirRecordsAndChangeBothPictures)
{
    CCanvasHost h;
    ASSERT_TRUE(h.canvas->LoadPicture(Picture(4000, 3000)));
    EXPECT_TRUE(PendingKinds().empty());
    h.canvas->SetCropMode(true);
    h.Drag({2, 2}, {{100, 40}});
    h.Drag({637, 477}, {{420, 300}});
    // Taken before the crop, as the canvas then holds only the cut part. The crop has to keep
    // these pixels exactly, without scaling them anew.
    const QImage shownBefore = h.canvas->ShownPicture().ToQImage().copy(100, 40, 320, 260);
    h.canvas->CropToFrame();
    EXPECT_FALSE(h.canvas->GetCropMode());
    // The cut of 320 x 260 is not enlarged to fill the area, only centred: 20 + (660 - 320) / 2 =
    // 190 and 20 + (480 - 260) / 2 = 130.
    EXPECT_EQ(h.canvas->geometry(), QRect(190, 130, 320, 260));
    EXPECT_EQ(h.canvas->FullPicture().GetWidth(), 2000); // trunc(420 x 6.25) - trunc(100 x 6.25)
    // Each edge is scaled by itself: 300 x 6.25 = 1875 less 40 x 6.25 = 250.
    EXPECT_EQ(h.canvas->FullPicture().GetHeight(), 1625);
    EXPECT_EQ(h.canvas->ShownPicture().ToQImage(), shownBefore);
    EXPECT_EQ(Frame(*h.canvas), QRect(QPoint(0, 0), QPoint(320, 260)));
    const auto* crop = dynamic_cast<const CCropEditRecord*>(g_PendingEditList.GetAt(0));
    ASSERT_NE(crop, nullptr);
    // The record keeps the corners in shown pixels, as they were dragged, not scaled to the full
    // picture.
    EXPECT_EQ(crop->m_ptUpLeft, (CEditPoint{100, 40}));
    EXPECT_EQ(crop->m_ptDownRight, (CEditPoint{420, 300}));

    // One corner pixel is followed through the three operations in both pictures: to the bottom
    // right, then the top right, then back to the top left. A half turn, a flip and a mirror
    // together cancel out.
    const QRgb shownCorner = h.canvas->ShownPicture().ToQImage().pixel(0, 0);
    const QRgb fullCorner = h.canvas->FullPicture().ToQImage().pixel(0, 0);
    h.canvas->Rotate180();
    EXPECT_EQ(h.canvas->ShownPicture().ToQImage().pixel(319, 259), shownCorner);
    EXPECT_EQ(h.canvas->FullPicture().ToQImage().pixel(1999, 1624), fullCorner);
    h.canvas->Flip();
    EXPECT_EQ(h.canvas->ShownPicture().ToQImage().pixel(319, 0), shownCorner) << "upside down";
    EXPECT_EQ(h.canvas->FullPicture().ToQImage().pixel(1999, 0), fullCorner);
    h.canvas->Mirror();
    EXPECT_EQ(h.canvas->ShownPicture().ToQImage().pixel(0, 0), shownCorner);
    // The records stand in the order of the operations: crop 2, half turn 5, flip 6, mirror 7.
    EXPECT_EQ(PendingKinds(), (std::vector<int>{2, 5, 6, 7}));
    EXPECT_EQ(h.canvas->geometry().size(), QSize(320, 260)) << "half turns and flips keep the size";

    ASSERT_TRUE(h.canvas->LoadPicture(Picture(800, 600)));
    EXPECT_TRUE(PendingKinds().empty()) << "a load empties the pending list";
}

TEST_F(EditCanvas, QuarterTurnsRefitAndStoredCropsStandCentred)
{
    CCanvasHost h;
    ASSERT_TRUE(h.canvas->LoadPicture(Picture(3000, 2000)));
    h.canvas->RotateRight();
    EXPECT_EQ(h.canvas->FullPicture().GetWidth(), 2000);
    // The turned picture is 2000 x 3000 and takes the full height of 480, so its width is 2000 /
    // 6.25 = 320, centred at 20 + 170.
    EXPECT_EQ(h.canvas->geometry(), QRect(190, 20, 320, 480));
    EXPECT_FLOAT_EQ(h.canvas->GetScale(), 3000 * 0.0020833334f);
    h.canvas->RotateLeft();
    EXPECT_EQ(h.canvas->geometry(), QRect(20, 40, 660, 440));
    h.canvas->CropTo(10, 20, 330, 260);
    EXPECT_EQ(h.canvas->geometry(), QRect(20 + 170, 120 + 20, 320, 240))
        << "a replayed crop stands where the crop itself put it: centred, +20";
    // A stored crop outside the picture keeps nothing: refused, no record.
    h.canvas->CropTo(900, 900, 1000, 1000);
    EXPECT_EQ(h.canvas->geometry().size(), QSize(320, 240));
    // Right turn, left turn and one crop. A second 2 would mean that the refused crop had left a
    // record.
    EXPECT_EQ(PendingKinds(), (std::vector<int>{4, 3, 2}));
    // Corners in either order, clipped to the picture: the shown size is what was kept.
    h.canvas->CropTo(400, 300, 100, 100);
    // Sorted, the corners are (100, 100) and (400, 300). The picture is 320 x 240, so the second
    // is clipped to (320, 240), which leaves 220 x 140.
    EXPECT_EQ(h.canvas->geometry().size(), QSize(220, 140));
    EXPECT_EQ(h.canvas->GetShownWidth(), h.canvas->ShownPicture().GetWidth());
}

TEST_F(EditCanvas, CropShadingAndFrameAreDrawn)
{
    CCanvasHost h;
    OpenCropping(h);
    // Taken while the frame still covers the whole picture, so the point compared below is not
    // darkened yet.
    const QImage plain = h.Shot();
    h.Drag({2, 2}, {{100, 80}});
    const QImage shot = h.Shot();
    const QColor before = plain.pixelColor(50, 40), after = shot.pixelColor(50, 40);
    EXPECT_LT(after.value(), before.value()) << "darkened outside the frame";
    // Outside the frame, 159 of 255 parts of the colour remain: a red of 200 would become 124. The
    // margin of 2 allows for rounding.
    EXPECT_NEAR(after.red(), before.red() * 159 / 255, 2);
    EXPECT_EQ(shot.pixel(300, 300), plain.pixel(300, 300)) << "untouched inside";
    // The point is 2 pixels inside the dragged corner (100, 80), on its handle. The mask leaves
    // out alpha, which the inversion would change too.
    EXPECT_EQ(shot.pixel(102, 82) & 0xFFFFFF, ~h.canvas->Surface().pixel(102, 82) & 0xFFFFFF)
        << "inverted handle";
}

} // namespace

namespace {

TEST(EditCanvasReplay, TitlesAndStoredEditsComeBackOnLoading)
{
    EXPECT_EQ(GetPictureTitle("/photos/IMG_0001.JPG"), "IMG_0001");
    // The title loses four characters from the first dot of the file name on, whatever they are:
    // ".jpe" goes from "beach.jpeg" and the "g" stays, and "a.b.png" loses ".b.p". Edited copies
    // are looked up by title, so the odd results matter.
    EXPECT_EQ(GetPictureTitle("/photos/beach.jpeg"), "beachg");
    EXPECT_EQ(GetPictureTitle("a.b.png"), "ang");
    EXPECT_EQ(GetPictureTitle("/photos/noext"), "noext");

    auto ui = CFakeUi::Install();
    auto dir = MakeEditorTestDir();
    const QString source = SavePicture(dir->path(), "beach.jpg", 3000, 2000);
    const QString decoration = SaveDecoration(dir->path(), "star.png", Qt::yellow);
    auto picture = CSlideImageItem::FromFile(source);
    ASSERT_TRUE(picture);
    auto crop = std::make_unique<CCropEditRecord>();
    crop->m_ptUpLeft = {100, 40};
    crop->m_ptDownRight = {500, 340};
    picture->AppendEditRecord(std::move(crop), kEditCrop);
    auto text = std::make_unique<CTextEditRecord>();
    text->m_strText = "Courier text";
    text->x = 10;
    text->y = 20;
    text->cx = 150;
    text->cy = 30;
    text->m_szFontName = "Courier New";
    text->m_nFontHeight = -18;
    text->m_nFontWeight = 700;
    text->m_crFontColor = 0x0000FF;
    picture->AppendEditRecord(std::move(text), kEditText);
    auto image = std::make_unique<CImageEditRecord>();
    image->m_strImageName = decoration;
    image->x = 200;
    image->y = 100;
    image->cx = 50;
    image->cy = 40;
    picture->AppendEditRecord(std::move(image), kEditImage);
    // Flipping has no fields, so a plain record with the kind is enough.
    picture->AppendEditRecord(std::make_unique<CEditRecord>(), kEditFlipHorizontally);

    // The project is global and other tests use it, so the folder is put back once the loads are
    // done.
    const QString savedFolder = g_Project.m_paths.m_strWorkingFolder;
    g_Project.m_paths.m_strWorkingFolder = dir->path() + "/work";
    CCanvasHost h;
    h.canvas->SetPictureRecord(picture.get());
    ASSERT_TRUE(h.canvas->LoadPicture(source));
    EXPECT_EQ(h.canvas->Items().size(), 0u) << "no edited copy in the temp folder: nothing replayed";
    QDir().mkpath(dir->path() + "/work/temp");
    // An empty file will do: its being there under the title's name switches the replay on, and
    // the edits themselves come from the records.
    QFile copy(dir->path() + "/work/temp/beach.bmp");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    EXPECT_TRUE(EditedPictureExists(g_Project.m_paths.m_strWorkingFolder, "beach"));
    EXPECT_FALSE(EditedPictureExists(g_Project.m_paths.m_strWorkingFolder, "Beach")) << "case matters";
    ASSERT_TRUE(h.canvas->LoadPicture(source));
    g_Project.m_paths.m_strWorkingFolder = savedFolder;

    // The crop keeps 400 x 300, so it stands at 20 + (660 - 400) / 2 = 150 and 20 + (480 - 300) /
    // 2 = 110.
    EXPECT_EQ(h.canvas->geometry(), QRect(150, 110, 400, 300))
        << "the stored crop, centred as the fit places it";
    // Four records give two items: text and image become objects on the canvas, while crop and
    // flip change the picture.
    ASSERT_EQ(h.canvas->Items().size(), 2u);
    const auto* replayed = dynamic_cast<const CCanvasTextItem*>(h.canvas->Items()[0].get());
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->LogFont().lfFaceName, "Courier New") << "face and height on the canvas's font";
    EXPECT_EQ(replayed->LogFont().lfHeight, -18);
    EXPECT_EQ(replayed->LogFont().lfWeight, 700);
    EXPECT_EQ(replayed->GetColor(), 0x0000FFu);
    // The flip stored after the image does not move it: the rectangle is the stored one.
    EXPECT_EQ(h.canvas->Items()[1]->Rect(), QRect(200, 100, 50, 40));
    std::vector<int> kinds;
    for (const auto& record : g_PendingEditList)
        kinds.push_back(record->m_nKind);
    EXPECT_EQ(kinds, (std::vector<int>{kEditCrop, kEditFlipHorizontally})) << "geometric edits pending again";
    // Had the replay added its edits to the picture's own list, the count would have grown and the
    // next load would apply them twice.
    EXPECT_EQ(picture->m_editRecords.GetCount(), 4) << "the stored list is only read";
    SetUiServices(nullptr);
}

// A record of each kind that stores fields, every field off its default, goes onto the canvas and
// back into the record Save stores: whatever a kind's table holds, the copying both ways keeps it.
TEST(EditCanvasReplay, SaveStoresEveryFieldOfTheRecordsItReplayed)
{
    auto ui = CFakeUi::Install();
    auto dir = MakeEditorTestDir();
    const QString source = SavePicture(dir->path(), "beach.jpg", 3000, 2000);
    auto picture = CSlideImageItem::FromFile(source);
    ASSERT_TRUE(picture);
    auto text = std::make_unique<CTextEditRecord>();
    text->m_strText = "Courier text";
    text->x = 10;
    text->y = 20;
    text->cx = 150;
    text->cy = 30;
    text->m_szFontName = "Courier New";
    text->m_nFontHeight = -18;
    text->m_nFontWeight = 700;
    text->m_bFontItalic = 1;
    text->m_crFontColor = 0x0000FF;
    auto image = std::make_unique<CImageEditRecord>();
    image->m_strImageName = SaveDecoration(dir->path(), "star.png", Qt::yellow);
    image->x = 200;
    image->y = 100;
    image->cx = 50;
    image->cy = 40;
    auto crop = std::make_unique<CCropEditRecord>();
    crop->m_ptUpLeft = {100, 40};
    crop->m_ptDownRight = {500, 340};
    // One sample for each kind with fields, by kind. They stay here untouched as the values to
    // compare with after the save.
    std::map<int, std::unique_ptr<CEditRecord>> stored;
    stored[kEditCrop] = std::move(crop);
    stored[kEditText] = std::move(text);
    stored[kEditImage] = std::move(image);
    // Checks the samples before using them. A field equal to its default would pass below even if
    // the copying lost it, so each has to differ from that of a newly made record. A new kind with
    // fields, or a new field, fails here until the samples above cover it.
    for (int kind = 0; kind < kEditRecordKindCount; ++kind) {
        const CEditRecordType& type = *EditRecordTypeOf(kind);
        auto base = type.m_pfnMake();
        const auto defaults = type.m_pfnStored(*base);
        // Kinds that store nothing have nothing to lose and need no sample.
        if (defaults.empty()) continue;
        ASSERT_TRUE(stored.count(kind)) << type.m_pszElement << " has fields and no record here";
        const auto fields = type.m_pfnStored(*stored[kind]);
        for (size_t f = 0; f < fields.size(); ++f)
            EXPECT_NE(fields[f].second, defaults[f].second) << type.m_pszElement << "/" << fields[f].first;
    }
    // The crop first, as the editor stores it: the items then stand on the cropped picture.
    for (const int kind : {kEditCrop, kEditText, kEditImage})
        picture->AppendEditRecord(stored[kind]->Clone(), kind);

    const QString savedFolder = g_Project.m_paths.m_strWorkingFolder;
    g_Project.m_paths.m_strWorkingFolder = dir->path() + "/work";
    QDir().mkpath(dir->path() + "/work/temp");
    QFile copy(dir->path() + "/work/temp/beach.bmp"); // an edited copy: the stored edits replay
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    {
        CCanvasHost h;
        // Has to come before the load, which replays the records of the picture set here.
        h.canvas->SetPictureRecord(picture.get());
        ASSERT_TRUE(h.canvas->LoadPicture(source));
        ASSERT_TRUE(h.canvas->SaveEditedPicture());
    }
    g_Project.m_paths.m_strWorkingFolder = savedFolder;
    std::map<int, const CEditRecord*> saved;
    // The pointers are borrowed from the picture's list and hold only while it is unchanged. There
    // is one record of each kind, so none hides another in the map.
    for (const auto& record : picture->m_editRecords)
        saved[record->m_nKind] = record.get();
    for (const auto& [kind, record] : stored) {
        const CEditRecordType& type = *EditRecordTypeOf(kind);
        ASSERT_TRUE(saved.count(kind)) << type.m_pszElement;
        // Compares all stored fields by name and value, so fields added to a kind's table later
        // are covered without a change here.
        EXPECT_EQ(type.m_pfnStored(*saved[kind]), type.m_pfnStored(*record)) << type.m_pszElement;
    }
    SetUiServices(nullptr);
}

} // namespace
