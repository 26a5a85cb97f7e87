// The editor works on the upright picture of a file stored turned with the camera's orientation
// tag: its canvas, its stored edits and the edited copy, for each of the eight tags.
#include "editor/editedcopy.h"
#include "editordriver.h"
#include "editorfixture.h"
#include "support/orientedpicture.h"

namespace {

using namespace oriented;

constexpr int kSide = 160; // 480 x 320 upright

class OrientedEdit : public CEditorProjectTest, public testing::WithParamInterface<int>
{
};

TEST_P(OrientedEdit, EditedCopyIsTheUprightPictureEdited)
{
    const int orientation = GetParam();
    const QString name = QStringLiteral("tagged%1").arg(orientation);
    QDir().mkpath(m_dir.path() + QStringLiteral("/pics"));
    const QString path =
        WriteOrientedJpeg(m_dir.path() + QStringLiteral("/pics/%1.jpg").arg(name), orientation, kSide);
    ASSERT_EQ(g_Project.AddSlideshow(QStringLiteral("Show")), 0);
    CSlideshow* show = g_Project.GetSlideshow(0);
    ASSERT_EQ(show->AddImage(path, g_Project.m_defaultSetting), 0);
    g_Project.m_nCurSlideshow = 0;
    CSlideImageItem* picture = show->GetImage(0);
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CEditorDriver drive(dialog);
        CPictureEditCanvas& canvas = dialog.Canvas();
        EXPECT_GT(canvas.GetShownWidth(), canvas.GetShownHeight()) << "the canvas shows the picture wide";
        drive.ClickPageButton(0, IDC_TRANSFORM_MIRROR);
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        dialog.OnCancelButton();
    }
    std::vector<int> kinds;
    for (const auto& record : picture->m_editRecords)
        kinds.push_back(record->m_nKind);
    EXPECT_EQ(kinds, std::vector<int>{kEditFlipVertically});
    const QString copyPath = picture->m_strTempFile;
    EXPECT_TRUE(IsEditedCopy(copyPath, g_Project.m_paths.m_strWorkingFolder, path));
    CxImage copy;
    ASSERT_TRUE(copy.Load(copyPath, IMAGE_FORMAT_BMP)) << copy.GetLastError().toStdString();
    ASSERT_EQ(copy.ToQImage().size(), QSize(kColumns * kSide, kRows * kSide));
    // Mirrored back, the copy is the upright picture.
    ExpectUpright(copy.ToQImage().mirrored(true, false), QRect(0, 0, kColumns * kSide, kRows * kSide), 16,
                  "edited copy");
}

INSTANTIATE_TEST_SUITE_P(EightTags, OrientedEdit, testing::Range(1, 9));

} // namespace
