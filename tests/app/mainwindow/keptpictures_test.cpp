// A project opened while some of its pictures are away (a card out, a folder renamed) keeps them.

#include "app/mainwindow/maindialogfixture.h"
#include "app/pages/output/tabburn.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/slidedetaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/shared/projecttree.h"
#include "editor/modifydialog.h"
#include "model/editrecord.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "resourceids.h"
#include "support/gallerydir.h"
#include "support/mediaprobe.h"
#include "support/projectrecords.h"

#include <QListWidget>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace {

// What the project file stores for a picture, as the program holds it.
struct CStoredPicture
{
    QString m_strOriginal;
    QString m_strWorkingCopy;
    int m_nStartTime;
    int m_nStill;
    int m_nTransitionTime;
    int m_nEffect;
    int m_nKind;
    int m_nTransition;
    // The type alone would not tell two blinds transitions apart, so their values are held beside
    // it.
    std::pair<int, int> m_transitionValues;
    int m_nBrightness;
    // Clones owned by this snapshot, so they stay valid after RemoveAllSlideshows drops the
    // project's own records.
    std::vector<std::unique_ptr<CEditRecord>> m_edits;

    // Copies the compared values out of the item and keeps no reference to it, so the item may be
    // destroyed and loaded anew before ExpectIn runs.
    explicit CStoredPicture(const CSlideImageItem& p)
        : m_strOriginal(p.m_strOriginalFile), m_strWorkingCopy(p.m_strTempFile), m_nStartTime(p.m_nStartTime),
          m_nStill(p.m_setting.m_effect.m_nStillTime),
          m_nTransitionTime(p.m_setting.m_effect.m_nTransitionTime),
          m_nEffect(p.m_setting.m_effect.m_nSingleEffect), m_nKind(p.m_setting.m_effect.m_nEffectKind),
          m_nTransition(p.m_setting.m_effect.Transition().GetType()),
          m_transitionValues(p.m_setting.m_effect.Transition().GetValues()), m_nBrightness(p.m_nBrightnessPos)
    {
        for (int r = 0; r < p.m_editRecords.GetCount(); ++r)
            m_edits.push_back(p.m_editRecords.GetAt(r)->Clone());
    }
    // Compares another item, usually the one a later Open made, with the snapshot. The field
    // checks are non-fatal, so one mismatch does not hide the next.
    void ExpectIn(const CSlideImageItem& p) const
    {
        // Adds the picture's path to a failure below, since the same lines run for five pictures.
        SCOPED_TRACE(m_strOriginal.toStdString());
        EXPECT_EQ(p.m_strOriginalFile, m_strOriginal);
        EXPECT_EQ(p.m_strTempFile, m_strWorkingCopy);
        EXPECT_EQ(p.m_nStartTime, m_nStartTime);
        const CSlideEffect& e = p.m_setting.m_effect;
        EXPECT_EQ(e.m_nStillTime, m_nStill);
        EXPECT_EQ(e.m_nTransitionTime, m_nTransitionTime);
        EXPECT_EQ(e.m_nSingleEffect, m_nEffect);
        EXPECT_EQ(e.m_nEffectKind, m_nKind);
        EXPECT_EQ(e.Transition().GetType(), m_nTransition);
        EXPECT_EQ(e.Transition().GetValues(), m_transitionValues);
        EXPECT_EQ(p.m_nBrightnessPos, m_nBrightness);
        // Fatal, because the loop below indexes the item's records by the snapshot's count and
        // would run past the end of a shorter list.
        ASSERT_EQ(p.m_editRecords.GetCount(), int(m_edits.size()));
        for (size_t r = 0; r < m_edits.size(); ++r)
            EXPECT_TRUE(EditRecordsEqual(*p.m_editRecords.GetAt(int(r)), *m_edits[r])) << r;
    }
};

// Works on a five-picture project through the main window's own controls. Stored takes a deep
// snapshot of the model while all files are at hand, and ExpectStored holds the live project
// against it after each later step.
class KeptPicturesTest : public CMainDialogTest
{
protected:
    // Two slideshows: the second picture of the first and the whole second on the card folder.
    void BuildProject()
    {
        // The program folder is the built one because the test ends with a real video run; the
        // project's own files go to the test's folder.
        g_Project.Initialize(QStringLiteral(TM_PROGRAM_DIR), m_strFolder);
        g_Project.m_defaultSetting.m_effect.m_nStillTime = 1;
        g_Project.m_defaultSetting.m_effect.m_nTransitionTime = 1;
        g_Project.m_defaultSetting.m_strOutputFolder = m_strFolder + QStringLiteral("/out");
        const QString paths[2][3] = {
            {QStringLiteral("here/a.jpg"), QStringLiteral("card/b.jpg"), QStringLiteral("here/c.jpg")},
            {QStringLiteral("card/d.jpg"), QStringLiteral("card/e.jpg"), {}}};
        const char* names[2] = {"Trip", "Card"};
        for (int s = 0; s < 2; ++s) {
            ASSERT_EQ(g_Project.AddSlideshow(QString::fromLatin1(names[s])), 0);
            CSlideshow& show = *g_Project.m_slideshows.back();
            // An empty path ends a slideshow early: the first gets three pictures, the second two.
            for (int i = 0; i < 3 && !paths[s][i].isEmpty(); ++i) {
                // The hue steps by 60 over both slideshows (0, 60, 120, then 180, 240), so the
                // five pictures differ in colour.
                ASSERT_EQ(
                    show.AddImage(Picture(paths[s][i], QColor::fromHsv(60 * (s * 3 + i), 200, 220), 160, 120),
                                  g_Project.m_defaultSetting),
                    0);
                CSlideImageItem& picture = *show.m_images.back();
                CSlideEffect& effect = picture.m_setting.m_effect;
                // Values vary with the position, so a record that came back in the wrong place or
                // with the defaults would show. For card/b.jpg (s = 0, i = 1) they are still time
                // 2, transition time 1, effect 4, kind 1 and blinds values 1 and 7.
                effect.m_nStillTime = 1 + i;
                effect.m_nTransitionTime = i % 2;
                effect.m_nSingleEffect = 3 + s * 3 + i;
                effect.m_nEffectKind = i % 3;
                auto transition = CreateTransitionParam(TRANSITION_BLINDS);
                SetTransitionValues(*transition, 1, 6 + i);
                // Ownership moves into the effect here, so the values have to be set on the
                // transition before this line.
                effect.SetTransition(std::move(transition));
            }
            // The times were written straight into the effects after AddImage, so the frames are
            // counted again before start times and totals are read for the comparison.
            show.RecalcFrames();
        }
        // The card picture of the first slideshow carries edits and an adjustment.
        CSlideImageItem& edited = *g_Project.m_slideshows[0]->m_images[1];
        // Three edits of different shape: text and crop carry data of their own, while the
        // rotation is a plain CEditRecord told apart by the kind passed with it. Both the file and
        // Clone have to bring back the derived fields as well.
        auto text = std::make_unique<CTextEditRecord>();
        text->m_strText = QStringLiteral("On the card");
        text->m_szFontName = QStringLiteral("DejaVu Sans");
        text->cx = 90;
        edited.AppendEditRecord(std::move(text), kEditText);
        auto crop = std::make_unique<CCropEditRecord>();
        crop->m_ptDownRight = {150, 110};
        edited.AppendEditRecord(std::move(crop), kEditCrop);
        edited.AppendEditRecord(std::make_unique<CEditRecord>(), kEditRotateLeft90);
        edited.m_nBrightnessPos = 4;
        g_Project.m_nCurSlideshow = 0;
        g_Project.EstimateOutputSize();
    }
    void Open(const QString& project)
    {
        // Boxes of earlier steps are dropped, so that Texts() afterwards holds just what this Open
        // said. The file dialog's answer has to be in place before the click that asks for it.
        m_ui->m_asked.clear();
        m_ui->m_openAnswer = {project};
        ClickControl(IDC_MAIN_OPEN);
        CPhotoThumbnailList& list = Dialog().PhotosPage().ThumbnailList();
        // Thumbnails are made after the project is loaded; the page takes no picture command until
        // they are done.
        EXPECT_TRUE(WaitUntil([&] { return !list.IsBusy(); }, kEventWaitMs)) << "thumbnails";
        Settle();
    }
    // Clicks the slideshow's node in the photos page's tree and waits for its thumbnails.
    void ShowSlideshow(int index)
    {
        // After Open the last slideshow read is the current one, here "Card", so a test that looks
        // at "Trip" has to switch to it first.
        CTabPhotos& photos = Dialog().PhotosPage();
        CProjectStructureTree& tree = photos.ProjectTree();
        QTreeWidgetItem* node = tree.SlideshowNode(index);
        ASSERT_NE(node, nullptr) << index;
        // The click below goes to a point in the viewport, so the node has to be scrolled into
        // view for its rectangle to lie there.
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        CPhotoThumbnailList& list = photos.ThumbnailList();
        // Both conditions are needed: an idle list may still show the previous slideshow, and the
        // right slideshow may still be waiting for thumbnails.
        EXPECT_TRUE(
            WaitUntil([&] { return list.Slideshow() == g_Project.GetSlideshow(index) && !list.IsBusy(); },
                      kEventWaitMs))
            << index;
        Settle();
    }
    // Outer index is the slideshow, inner index the picture, both in project order; ExpectStored
    // pairs items by the same two positions.
    std::vector<std::vector<CStoredPicture>> Stored() const
    {
        std::vector<std::vector<CStoredPicture>> stored;
        for (const auto& show : g_Project.m_slideshows) {
            stored.emplace_back();
            for (const auto& picture : show->m_images)
                stored.back().emplace_back(*picture);
        }
        return stored;
    }
    void ExpectStored(const std::vector<std::vector<CStoredPicture>>& stored) const
    {
        // The count checks are fatal because the loops index the project by the snapshot's sizes.
        ASSERT_EQ(g_Project.GetSlideshowCount(), int(stored.size()));
        for (size_t s = 0; s < stored.size(); ++s) {
            ASSERT_EQ(g_Project.m_slideshows[s]->GetImageCount(), int(stored[s].size())) << s;
            for (size_t i = 0; i < stored[s].size(); ++i)
                stored[s][i].ExpectIn(*g_Project.m_slideshows[s]->m_images[i]);
        }
    }
};

// The card folder renamed away: Open keeps its pictures marked, Save writes them back byte for
// byte; the folder back: Open loads every picture as it was stored and the videos have every frame.
TEST_F(KeptPicturesTest, PicturesAwayAtOpenStayAndLoadAgainWhenTheirFolderIsBack)
{
    BuildProject();
    const QString project = SaveProjectTo(m_strFolder + QStringLiteral("/trip.prg"));
    ASSERT_FALSE(project.isEmpty());
    const QList<QByteArray> original = ProjectFileRecords(project, "pic");
    // Three pictures in "Trip" and two in "Card".
    ASSERT_EQ(original.size(), 5);
    // Snapshot, file records and frame totals are all taken before the project is emptied; they
    // are the reference for each later check.
    const auto stored = Stored();
    const int frames[2] = {g_Project.m_slideshows[0]->GetTotalFrames(),
                           g_Project.m_slideshows[1]->GetTotalFrames()};
    const QString card = m_strFolder + QStringLiteral("/pics/card"), away = card + QStringLiteral(".away");
    const QStringList onCard = {card + QStringLiteral("/b.jpg"), card + QStringLiteral("/d.jpg"),
                                card + QStringLiteral("/e.jpg")};
    // Emptied and marked unmodified, so that Open loads everything from the file and asks no save
    // question, which would count as a second box below.
    g_Project.RemoveAllSlideshows();
    g_Project.m_bModified = 0;
    ASSERT_TRUE(QDir().rename(card, away));

    Open(project);
    ASSERT_EQ(m_ui->Texts().size(), 1) << m_ui->Texts().join(" | ").toStdString();
    // The system's own wording for a missing file, so the expected text follows the platform
    // instead of a fixed string.
    const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));
    // One box for the whole load: a heading, a line for each kept picture in project order, and a
    // closing note. Each piece fills its own placeholders before they are joined.
    EXPECT_EQ(m_ui->Texts()[0],
              QStringLiteral("Some parts of '%1' could not be loaded").arg(project) +
                  QStringLiteral("\n- picture '%1' in slideshow 'Trip': %2 (kept)").arg(onCard[0], gone) +
                  QStringLiteral("\n- picture '%1' in slideshow 'Card': %2 (kept)").arg(onCard[1], gone) +
                  QStringLiteral("\n- picture '%1' in slideshow 'Card': %2 (kept)").arg(onCard[2], gone) +
                  QStringLiteral("\nKept pictures stay in the project as they were stored and show only the "
                                 "background until their files can be read again."));
    ExpectStored(stored);
    // A picture that cannot be read still takes its full time, so the totals equal those counted
    // with the files present.
    EXPECT_EQ(g_Project.m_slideshows[0]->GetTotalFrames(), frames[0]);
    EXPECT_EQ(g_Project.m_slideshows[1]->GetTotalFrames(), frames[1]);
    // The marks: the crossed grey tile in the list, no made-up time in the details, and Create's
    // check before the run names them.
    ShowSlideshow(0);
    CTabPhotos& photos = Dialog().PhotosPage();
    CPhotoThumbnailList& list = photos.ThumbnailList();
    ASSERT_EQ(list.count(), 3);
    const CSlideshow& trip = *g_Project.m_slideshows[0];
    // Of this slideshow's three pictures just b.jpg, at index 1, lay on the card.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(trip.m_images[size_t(i)]->m_bUnreadable, i == 1) << i;
    const QImage shown = list.item(1)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    const QImage mark = UnreadableThumbnail(shown.width(), shown.height());
    // QImage finds images of different formats unequal, so the pixmap's image is brought to one
    // fixed format before the comparison.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), mark);
    // The counterpart: a readable picture must not look like the mark, or the check above would
    // prove nothing.
    EXPECT_NE(list.item(0)
                  ->data(Qt::DecorationRole)
                  .value<QPixmap>()
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32),
              mark);
    photos.DetailList().FillSlideDetailList(&trip);
    EXPECT_TRUE(photos.DetailList().GetCellText(1, 2).isEmpty())
        << photos.DetailList().GetCellText(1, 2).toStdString();
    // The same column has text for a readable picture, so the empty cell above comes from the
    // missing file and not from an empty column.
    EXPECT_FALSE(photos.DetailList().GetCellText(0, 2).isEmpty());
    photos.DetailList().resize(list.size());
    EXPECT_TRUE(
        photos.DetailList().grab().save(GalleryDir() + QStringLiteral("/slidedetaillist_kept_picture.png")));
    // The comparison includes the order: b, then d and e of the second slideshow.
    EXPECT_EQ(CTabBurn::UnreadablePicturesOf(g_Project), onCard);
    EXPECT_TRUE(photos.grab().save(GalleryDir() + QStringLiteral("/tabphotos_kept_pictures.png")));
    // Edit on the kept picture says why it cannot be edited now and opens no editor.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    bool editorOpened = false;
    // An editor run modally would hold the click below until someone closed it. This timer rejects
    // it and sets the flag, so a wrongly opened editor fails the test instead of hanging it.
    QTimer::singleShot(100, [&] {
        if (auto* editor = qobject_cast<CModifyDialog*>(QApplication::activeModalWidget())) {
            editorOpened = true;
            editor->done(QDialog::Rejected);
        }
    });
    m_ui->m_asked.clear();
    ClickControl(IDC_PHOTOS_EDIT_PICTURE);
    EXPECT_FALSE(editorOpened);
    EXPECT_EQ(m_ui->Texts(),
              QStringList{
                  QStringLiteral("'%1' cannot be edited now: %2\nIt stays in the slideshow as it was stored.")
                      .arg(onCard[0], gone)});
    // The refused edit must leave the stored values and edit records untouched.
    ExpectStored(stored);

    // Saved while the card is away: the records come back byte for byte.
    g_Project.m_bModified = 1;
    // Save writes only a modified project, hence the flag set just before; its return to 0 shows
    // that the save went through.
    ClickControl(IDC_MAIN_SAVE);
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_EQ(ProjectFileRecords(project, "pic"), original);

    ASSERT_TRUE(QDir().rename(away, card));
    // The project was just saved and is unmodified, so no save question comes, and with the files
    // back there is nothing to report either.
    Open(project);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join(" | ").toStdString();
    ExpectStored(stored);
    for (const auto& show : g_Project.m_slideshows)
        for (const auto& picture : show->m_images) {
            // File status and size are not part of the snapshot; they show that the file itself
            // was found again.
            EXPECT_FALSE(picture->m_bNoFileStatus);
            EXPECT_GT(picture->m_nFileSize, 0);
        }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(trip.m_images.size() > size_t(i) &&
                     g_Project.m_slideshows[0]->m_images[size_t(i)]->m_bUnreadable)
            << i;
    EXPECT_TRUE(CTabBurn::UnreadablePicturesOf(g_Project).isEmpty());

    CMainDialog& dialog = Dialog();
    SwitchToPage(CMainDialog::kOutputPage);
    QWidget* create = dialog.OutputPage().findChild<QWidget*>(ControlObjectName(IDC_BURN_CREATE));
    ASSERT_NE(create, nullptr);
    m_ui->m_asked.clear();
    // Attached before the click so that no message is missed. UM_MAKE_VIDEO_BUSY with 1 turns the
    // commands back on, which marks the end of the run.
    CMessageLog finished(&dialog);
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return finished.Count(UM_MAKE_VIDEO_BUSY, 1) == 1; }, 120000))
        << "boxes: " << m_ui->Texts().join(" | ").toStdString();
    EXPECT_EQ(dialog.OutputPage().LastResult().m_nResult, kRunSucceeded)
        << m_ui->Texts().join(" | ").toStdString();
    for (int s = 0; s < 2; ++s) {
        const QString video = g_Project.m_slideshows[size_t(s)]->m_strVideoFile;
        const CProbeResult probe = ProbeMedia(video);
        ASSERT_TRUE(probe.m_bOk) << video.toStdString();
        const CProbeStream* stream = probe.Find(QStringLiteral("video"));
        ASSERT_NE(stream, nullptr);
        // The expected count dates from before the card went away, so a picture lost or shortened
        // on the way through Open, Save and Open would make the video differ.
        EXPECT_EQ(stream->m_nFrames, frames[s]) << video.toStdString();
    }
}

} // namespace
