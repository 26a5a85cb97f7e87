// Save burns the items into the edited copy and stores the edits; the project file keeps them and
// opening the picture again rebuilds the same canvas and the same copy; the video shows the burn.
#include "editor/pendingedits.h"
#include "editordriver.h"
#include "editorfixture.h"
#include "render/encodesnapshot.h"
#include "render/framesink.h"
#include "render/rendercontext.h"
#include "support/recordingsink.h"

#include <QFile>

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
};

TEST_F(SaveAndReplay, ProjectFileKeepsTheEditsAndTheVideoShowsThem)
{
    CSlideshow* show = MakeSlideshow(1);
    CSlideImageItem* picture = show->GetImage(0);
    const QString source = picture->m_strOriginalFile;
    std::vector<CItemState> before;
    QString editedPath;
    {
        CModifyDialog dialog;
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
        editedPath = g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp/pic0.bmp");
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
        CModifyDialog dialog;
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
        g_Project.m_paths.m_nAspectRatio = c.aspect;
        CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
        {
            CModifyDialog dialog;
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
        CModifyDialog dialog;
        dialog.SetPicture(picture, 0);
        dialog.show();
        EXPECT_EQ(dialog.Canvas().geometry(), c.placed) << "opened again";
        EXPECT_EQ(dialog.Canvas().GetShownWidth(), c.placed.width());
        dialog.OnCancelButton();
    }
    g_Project.m_paths.m_nAspectRatio = 0;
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

    CModifyDialog dialog;
    dialog.SetPicture(picture, 0);
    dialog.show();
    CEditorDriver drive(dialog);
    drive.AddText();
    m_ui->m_asked.clear();
    drive.ClickDialogButton(IDC_MODIFY_SAVE);

    ASSERT_EQ(m_ui->Texts().size(), 1);
    EXPECT_TRUE(m_ui->Texts()[0].startsWith(QStringLiteral("Can not save file")))
        << m_ui->Texts()[0].toStdString();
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
