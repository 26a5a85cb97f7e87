/*
 * Drives the photo page's thumbnail list with real mouse, key and drag events, and also tests its
 * thumbnail worker and the index records carried by a drag. Fill puts placeholder items in the
 * list at once and starts the worker; finished thumbnails come back through the event loop and are
 * stored in the slideshow's pictures and shown in the cells. The list stays busy until the
 * worker's end is delivered or the request is stopped, so most tests fill, wait for idle and then
 * look at cells and slideshow together. The messages the list posts are counted by the host
 * window.
 */
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/thumbnailworker.h"
#include "app/viewsfixture.h"
#include "messages/windowroles.h"
#include "support/eventwait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

// Holds a shown list over the fixture's document, with the host window registered as the main
// dialog so that posted messages can be counted. The helpers compare the two sides that must
// agree: the list's items and the slideshow's pictures.
class PhotoListTest : public CViewsTest
{
protected:
    PhotoListTest()
    {
        m_list = new CPhotoThumbnailList(&m_host, m_doc);
        m_list->setGeometry(10, 10, 620, 380);
        m_list->Init();
        m_list->show();
        QApplication::setActiveWindow(&m_host);
        RegisterWindow(kMainDialogWindow, &m_host);
    }
    ~PhotoListTest() override
    {
        // The role is cleared before the list and the host go, so no message can be sent to a
        // window that is being destroyed. Deleting the list is harmless when a test has already
        // deleted it and left the pointer null.
        RegisterWindow(kMainDialogWindow, nullptr);
        delete m_list;
    }
    bool WaitIdle(int ms = kEventWaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        // qWait runs events while it waits. A plain sleep would never end the busy state, because
        // the worker's results and its end are delivered through the event loop.
        while (m_list->IsBusy() && clock.elapsed() < ms)
            QTest::qWait(5);
        // One more pass delivers what was posted just as the list became idle, such as the ready
        // message.
        QCoreApplication::processEvents();
        return !m_list->IsBusy();
    }
    QPoint Center(int item) const { return m_list->visualItemRect(m_list->item(item)).center(); }
    QWidget* Viewport() const { return m_list->viewport(); }
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < m_list->count(); ++i)
            texts << m_list->item(i)->text();
        return texts;
    }
    // The centre pixel of an item's icon, to be compared with PictureColour, the centre pixel of
    // the picture's stored thumbnail. Equal colours show that the cell holds its own picture after
    // a fill or a reorder. The item must already have an icon.
    QRgb ItemColour(int item) const
    {
        const QImage image = m_list->item(item)->data(Qt::DecorationRole).value<QPixmap>().toImage();
        return image.pixel(image.width() / 2, image.height() / 2);
    }
    static QRgb PictureColour(const CSlideImageItem& picture)
    {
        return picture.m_thumbnail.pixel(picture.m_thumbnail.width() / 2, picture.m_thumbnail.height() / 2);
    }
    void Select(const std::vector<int>& items)
    {
        // The plain click replaces any earlier selection, and the Ctrl clicks then toggle further
        // items. The list must not be empty, and an index given twice would be deselected again.
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Center(items.front()));
        for (size_t i = 1; i < items.size(); ++i)
            QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, Center(items[i]));
    }
    // Presses on a selected item and moves past the drag distance; the script plays the drop.
    int DragTo(int from, int onto)
    {
        // The script is set up before the press, because the drag starts inside the mouse moves
        // below and needs its drop ready by then.
        CScriptedDrag script(Viewport(), {Center(onto)});
        const QPoint start = Center(from);
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // With Qt's default drag distance of 10 pixels, the 4-pixel move is still short of a drag
        // and the 40-pixel move is past it.
        QTest::mouseMove(Viewport(), start + QPoint(4, 0));
        QTest::mouseMove(Viewport(), start + QPoint(40, 0));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
        // Counts the drops played, not the moves made: a drop onto a selected item also gives 1
        // although the order stays.
        return script.m_nDrops;
    }

    CPhotoThumbnailList* m_list = nullptr;
};

TEST_F(PhotoListTest, PlaceholdersAtOnceThenEveryThumbnailAndReady)
{
    CSlideshow& slideshow = MakeSlideshow("fill", 24);
    m_list->Fill(&slideshow);
    // No events have run since Fill, so these 24 items are placeholders that already carry their
    // names.
    ASSERT_EQ(m_list->count(), 24);
    EXPECT_TRUE(m_list->IsBusy());
    EXPECT_EQ(Texts().front(), "p0.jpg");
    ASSERT_TRUE(WaitIdle());
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(slideshow.GetImage(i)->HasThumbnail()) << i;
        EXPECT_EQ(slideshow.GetImage(i)->m_thumbnail.size(), QSize(80, 60));
        EXPECT_EQ(ItemColour(i), PictureColour(*slideshow.GetImage(i))) << i;
    }
    QCoreApplication::processEvents();
    // One message for the whole fill, not one per picture, and it carries the slideshow's list
    // index.
    ASSERT_EQ(m_host.Count(UM_THUMBNAILS_READY), 1);
    EXPECT_EQ(m_host.m_received.back().second, slideshow.GetListIndex());
    // A fill of pictures that have their thumbnails shows them at once.
    m_list->Fill(&slideshow);
    // Checked before any event runs: the thumbnails kept in the pictures are used directly,
    // without waiting for the worker.
    EXPECT_EQ(ItemColour(5), PictureColour(*slideshow.GetImage(5)));
    EXPECT_TRUE(WaitIdle());
}

TEST_F(PhotoListTest, WorkerDeliversInListOrderThenDone)
{
    QObject receiver;
    std::vector<int> order;
    int done = 0;
    bool complete = false;
    std::vector<QString> paths;
    CThumbnailWorker::CRequest request;
    request.m_nGeneration = 7;
    // The sizes run from 40 by 30 to 547 by 303, so the pictures take unequal time to make. List
    // order therefore has to come from the worker and not from which picture is ready first. Each
    // result is still 80 by 60.
    for (int i = 0; i < 40; ++i)
        request.m_entries.push_back(
            {i, Picture(QStringLiteral("w/p%1.png").arg(i), 40 + i * 13, 30 + i * 7)});
    CThumbnailWorker worker(4);
    QObject::connect(
        &worker, &CThumbnailWorker::ThumbnailReady, &receiver,
        [&](const CThumbnailWorker::CResult& r) {
            // A result arriving after Done would fail here, since Done must be the last thing
            // delivered.
            EXPECT_EQ(done, 0);
            EXPECT_EQ(r.m_nGeneration, 7u);
            EXPECT_EQ(r.m_thumbnail.size(), QSize(80, 60));
            order.push_back(r.m_entry.m_nIndex);
        },
        Qt::QueuedConnection);
    // Queued connections run both handlers in the receiver's thread, which is the test's own, so
    // order, done and complete need no lock. The worker is declared after them and is therefore
    // destroyed first.
    QObject::connect(
        &worker, &CThumbnailWorker::Done, &receiver,
        [&](unsigned generation, bool all) {
            EXPECT_EQ(generation, 7u);
            complete = all;
            ++done;
        },
        Qt::QueuedConnection);
    worker.Start(request);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 20000)
        QTest::qWait(2);
    ASSERT_EQ(done, 1);
    EXPECT_TRUE(complete);
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

// The stop ends the list's request at once, without waiting for the worker: the next fill starts
// while the stopped threads finish their pictures beside it, and nothing of theirs is taken.
TEST_F(PhotoListTest, SwitchingSlideshowStopsTheWorkerAndNothingLeaks)
{
    // Large pictures keep the worker occupied, so the stop arrives while there is still work left.
    CSlideshow& first = MakeSlideshow("first", 40, 1600, 1200, 0);
    CSlideshow& second = MakeSlideshow("second", 6, 1600, 1200, 200);
    m_list->Fill(&first);
    ASSERT_TRUE(m_list->IsBusy());
    m_list->StopThumbnailWorker();
    EXPECT_FALSE(m_list->IsBusy());
    // Thumbnails the first slideshow has at the stop. The same count is taken again at the end,
    // and any difference would be a late result that was wrongly accepted.
    int made = 0;
    for (int i = 0; i < first.GetImageCount(); ++i)
        made += first.GetImage(i)->HasThumbnail();
    // Busy until the worker's end is delivered: the fill does not wait for the thumbnails. (Whether
    // its threads still run at this point is the machine's timing, not the list's.)
    m_list->Fill(&second);
    EXPECT_TRUE(m_list->IsBusy());
    ASSERT_TRUE(WaitIdle());
    // Idle covers just the current request. Waiting for the live requests to reach zero lets the
    // stopped one finish too, so that its late results have had their chance to do harm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_list->LiveWorkerRequests() == 0; }, kEventWaitMs));
    ASSERT_EQ(m_list->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ItemColour(i), PictureColour(*second.GetImage(i))) << i;
    // The first slideshow's pictures got no thumbnail after the stop.
    QTest::qWait(50);
    int after = 0;
    for (int i = 0; i < first.GetImageCount(); ++i)
        after += first.GetImage(i)->HasThumbnail();
    EXPECT_EQ(after, made);
}

TEST_F(PhotoListTest, SlideshowDeletedWhileTheWorkerRunsIsNotWritten)
{
    CSlideshow& doomed = MakeSlideshow("doomed", 30, 1600, 1200);
    m_list->Fill(&doomed);
    // No events run between the fill and the removal, so no thumbnail can have been delivered yet.
    // The doomed slideshow is still read below, so the object has to outlive its place in the
    // document.
    m_doc.RemoveSlideshow(0);
    ASSERT_TRUE(WaitIdle());
    for (int i = 0; i < doomed.GetImageCount(); ++i)
        EXPECT_FALSE(doomed.GetImage(i)->HasThumbnail()) << i;
    QCoreApplication::processEvents();
    EXPECT_EQ(m_host.Count(UM_THUMBNAILS_READY), 0);
    // Nothing can be deleted or moved through it either.
    m_list->selectAll();
    // The items are still in the list and selected, but their slideshow has left the document, so
    // the deletion must not reach its 30 pictures.
    m_list->DeleteSelectedItems();
    EXPECT_EQ(doomed.GetImageCount(), 30);
}

TEST_F(PhotoListTest, StopRacingTheWorkersEndReturns)
{
    CSlideshow& slideshow = MakeSlideshow("race", 2);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 40; ++i) {
        // Without clearing, later rounds would find finished thumbnails and leave the worker
        // nothing to race with.
        for (int k = 0; k < slideshow.GetImageCount(); ++k)
            slideshow.GetImage(k)->m_thumbnail = QImage();
        m_list->Fill(&slideshow);
        // The pause steps from 0 to 900 microseconds, for example 300 in round 13, so the stop
        // falls before, during and after the worker's end. It runs no events, so an end already
        // posted is still undelivered when the stop comes.
        std::this_thread::sleep_for(std::chrono::microseconds(100 * (i % 10)));
        m_list->StopThumbnailWorker();
        ASSERT_FALSE(m_list->IsBusy()) << i;
        // A second stop does nothing.
        m_list->StopThumbnailWorker();
    }
    // The list goes with stopped requests still finishing: its worker joins them.
    m_list->Fill(&slideshow);
    m_list->StopThumbnailWorker();
    // The exchange leaves the member null, so the fixture's destructor does not delete the list a
    // second time.
    delete std::exchange(m_list, nullptr);
    // The limit covers all the rounds and the list's destruction, so a stop that waited out a long
    // timeout would show up here.
    EXPECT_LT(clock.elapsed(), 20000);
}

// A worker whose done never arrives (here removed, as if held back): the stop needs nothing of it,
// and a fill afterwards runs and finishes as usual.
TEST_F(PhotoListTest, StopReturnsWhenTheWorkersDoneIsHeldBack)
{
    CSlideshow& slideshow = MakeSlideshow("held", 3);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(m_list->IsBusy());
    // The worker ends (waited for without running events); what it posted stays out of reach, as
    // behind an outer pass.
    QElapsedTimer ending;
    ending.start();
    while (m_list->LiveWorkerRequests() > 0 && ending.elapsed() < kEventWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m_list->LiveWorkerRequests(), 0) << "the worker did not end";
    // Queued signals travel as MetaCall events, so this discards both the thumbnails and the end
    // that were waiting for the list.
    QCoreApplication::removePostedEvents(m_list, QEvent::MetaCall);
    m_list->StopThumbnailWorker();
    EXPECT_FALSE(m_list->IsBusy());
    // A fill afterwards runs and finishes as usual.
    for (int k = 0; k < slideshow.GetImageCount(); ++k)
        slideshow.GetImage(k)->m_thumbnail = QImage();
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    for (int k = 0; k < slideshow.GetImageCount(); ++k)
        EXPECT_TRUE(slideshow.GetImage(k)->HasThumbnail()) << k;
}

TEST_F(PhotoListTest, DragReorderMovesTheSelectionBeforeTheTarget)
{
    CSlideshow& slideshow = MakeSlideshow("drag", 6);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    Select({3, 4});
    ASSERT_EQ(m_list->GetSelectedIndices(), (std::vector<int>{3, 4}));
    // Taking 3 and 4 out leaves 0, 1, 2, 5. Putting them back before 1 gives 0, 3, 4, 1, 2, 5, and
    // the selection follows them to positions 1 and 2.
    EXPECT_EQ(DragTo(3, 1), 1);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "3", "4", "1", "2", "5"}));
    EXPECT_EQ(Texts(), (QStringList{"p0.jpg", "p3.jpg", "p4.jpg", "p1.jpg", "p2.jpg", "p5.jpg"}));
    EXPECT_EQ(m_list->GetSelectedIndices(), (std::vector<int>{1, 2}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ItemColour(i), PictureColour(*slideshow.GetImage(i))) << i;
    // The insertion mark must be gone after the drop; -1 means no item is marked.
    EXPECT_EQ(m_list->InsertionItem(), -1);
    // Dropping onto a selected item does nothing.
    EXPECT_EQ(DragTo(1, 2), 1);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "3", "4", "1", "2", "5"}));
    // A drag from an unselected item moves nothing.
    m_list->clearSelection();
    CScriptedDrag script(Viewport(), {Center(0)});
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, Center(5));
    QTest::mouseMove(Viewport(), Center(5) + QPoint(40, 0));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, Center(5) + QPoint(40, 0));
    EXPECT_EQ(script.m_nDrops, 0);
}

TEST_F(PhotoListTest, ForeignDropsAreRefused)
{
    CSlideshow& slideshow = MakeSlideshow("foreign", 4);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    Select({2});
    QMimeData foreign;
    // The format and the record are just what the list itself would send, and index 2 is even
    // selected. The data does not come from a drag of this list, and that alone must be enough to
    // refuse it.
    foreign.setData(kThumbnailClipFormat, EncodeIndexRecord({2}));
    EXPECT_FALSE(DropOn(Viewport(), Center(0), &foreign));
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(m_list->InsertionItem(), -1);
}

TEST_F(PhotoListTest, MovesAtTheEndsAndWithTwoSelectedDoNothing)
{
    CSlideshow& slideshow = MakeSlideshow("moves", 4);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    const QStringList original = Texts();
    Select({0});
    m_list->MoveSelectedUp();
    EXPECT_EQ(Texts(), original);
    Select({3});
    m_list->MoveSelectedDown();
    EXPECT_EQ(Texts(), original);
    // Moving works on a single selected picture. With two selected, both calls must leave the
    // order alone, which is checked after the pair.
    Select({1, 2});
    m_list->MoveSelectedUp();
    m_list->MoveSelectedDown();
    EXPECT_EQ(Texts(), original);
    Select({1});
    m_list->MoveSelectedDown();
    EXPECT_EQ(Texts(), (QStringList{"p0.jpg", "p2.jpg", "p1.jpg", "p3.jpg"}));
    // The selection travels with the moved picture, so the move up below acts on the same one and
    // restores the order.
    EXPECT_EQ(m_list->GetSelectedIndices(), (std::vector<int>{2}));
    m_list->MoveSelectedUp();
    EXPECT_EQ(Texts(), original);
    EXPECT_EQ(m_list->GetFirstSelected(), 1);
}

TEST_F(PhotoListTest, HiddenNamesShrinkTheSpacingAndStayHiddenAfterAReorder)
{
    // With names hidden, a cell is the 80 by 60 thumbnail plus 16 across and 15 down, which gives
    // 96 by 75; names add 35 to the height. Size 2 keeps the same margins around twice the
    // thumbnail: 176 by 135.
    EXPECT_EQ(m_list->gridSize(), QSize(96, 110));
    m_list->SetNamesShown(false);
    EXPECT_EQ(m_list->gridSize(), QSize(96, 75));
    m_list->SetThumbnailSize(2);
    EXPECT_EQ(m_list->gridSize(), QSize(176, 135));
    m_list->SetThumbnailSize(1);
    CSlideshow& slideshow = MakeSlideshow("hidden", 5);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    // The items' texts are emptied, so a reorder must not bring the names back into them. The
    // pictures keep their names, which is how the order is checked below.
    EXPECT_EQ(Texts(), QStringList(5, QString()));
    Select({3});
    DragTo(3, 0);
    EXPECT_EQ(Names(slideshow), (QStringList{"3", "0", "1", "2", "4"}));
    EXPECT_EQ(Texts(), QStringList(5, QString()));
    m_list->SetNamesShown(true);
    EXPECT_EQ(m_list->gridSize(), QSize(96, 110));
}

TEST_F(PhotoListTest, DeleteKeyAsksThePageAndDeleteRemovesTheSelection)
{
    CSlideshow& slideshow = MakeSlideshow("delete", 5);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    Select({1, 3});
    QTest::keyClick(m_list, Qt::Key_Delete);
    QCoreApplication::processEvents();
    // The key just posts a request to the host, and all five pictures remain. The removal happens
    // when DeleteSelectedItems is called.
    EXPECT_EQ(m_host.Count(UM_DELETE_PICTURES), 1);
    EXPECT_EQ(slideshow.GetImageCount(), 5);
    m_list->DeleteSelectedItems();
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "2", "4"}));
    EXPECT_EQ(Texts(), (QStringList{"p0.jpg", "p2.jpg", "p4.jpg"}));
    EXPECT_TRUE(m_list->GetSelectedIndices().empty());
    QTest::keyClick(m_list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_list->GetSelectedIndices().size(), 3u);
}

TEST_F(PhotoListTest, EdgeScrollOfAShortListDoesNothing)
{
    CSlideshow& slideshow = MakeSlideshow("short", 3);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    Select({0});
    // The drag events hold a bare pointer to this data, so it has to live until both have been
    // handled.
    std::unique_ptr<QMimeData> data(MakeDragData(kThumbnailClipFormat, EncodeIndexRecord({0})));
    // The enter comes first, as in a real drag, and both events lie 5 pixels below the top edge,
    // where scrolling could start. The wait that follows gives a scroll timer time to fire.
    QDragEnterEvent enter(QPoint(50, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Viewport(), &enter);
    QDragMoveEvent move(QPoint(50, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Viewport(), &move);
    QTest::qWait(350);
    EXPECT_EQ(m_list->verticalScrollBar()->value(), 0);
}

TEST_F(PhotoListTest, RefreshMakesTheThumbnailAgainOffTheUiThread)
{
    CSlideshow& slideshow = MakeSlideshow("refresh", 3);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    CSlideImageItem& picture = *slideshow.GetImage(1);
    // Blackening the stored thumbnail makes a remade one recognisable, since the picture itself is
    // not black.
    picture.m_thumbnail.fill(Qt::black);
    m_list->RefreshThumbnail(&slideshow, 1);
    m_list->RefreshThumbnail(&slideshow, 7); // refused while busy, and out of range anyway
    ASSERT_TRUE(WaitIdle());
    EXPECT_NE(PictureColour(picture), qRgb(0, 0, 0));
    EXPECT_EQ(ItemColour(1), PictureColour(picture));
}

// A picture that cannot be read shows the unreadable mark (a grey face crossed in red) in its cell
// at once, not an empty one, and is marked so. A JPEG cut in its scans shows what it holds; readable
// pictures are not marked.
TEST_F(PhotoListTest, UnreadablePicturesShowTheMarkInTheirCells)
{
    CSlideshow& slideshow = MakeSlideshow("damaged", 6, 160, 120);
    // Picture 0 is not in the table and stays whole, as the readable one to compare with.
    const struct
    {
        int index;
        qsizetype keep; // bytes kept of the file; -2: all but the last quarter, -1: removed
        bool unreadable;
    } cuts[] = {{1, 0, true}, {2, 12, true}, {3, 200, true}, {4, -1, true}, {5, -2, false}};
    for (const auto& cut : cuts) {
        const QString path = slideshow.GetImage(cut.index)->m_strTempFile;
        if (cut.keep == -1) {
            ASSERT_TRUE(QFile::remove(path));
            continue;
        }
        // ReadWrite keeps the contents, whereas opening with WriteOnly alone would empty the file
        // before the resize. With -2, a file of 1000 bytes is cut to 750.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(cut.keep == -2 ? file.size() * 3 / 4 : cut.keep));
    }
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    // Picture 1, cut to no bytes at all, supplies the reference mark; the others are compared with
    // it.
    const QRgb mark = PictureColour(*slideshow.GetImage(1));
    EXPECT_GT(qRed(mark), 150);
    EXPECT_LT(qGreen(mark), 80);
    const QImage face = slideshow.GetImage(1)->m_thumbnail;
    // The left edge at half height lies beside the red cross and shows the grey of the face.
    EXPECT_EQ(face.pixel(1, face.height() / 2), qRgb(0xD8, 0xD8, 0xD8)) << "no empty white cell";
    EXPECT_FALSE(slideshow.GetImage(0)->m_bUnreadable);
    EXPECT_NE(PictureColour(*slideshow.GetImage(0)), mark);
    for (const auto& cut : cuts) {
        const CSlideImageItem& picture = *slideshow.GetImage(cut.index);
        EXPECT_EQ(picture.m_bUnreadable, cut.unreadable) << cut.index;
        // Whole images are compared, so the unreadable pictures must share exactly one mark,
        // whatever the damage was.
        EXPECT_EQ(picture.m_thumbnail == face, cut.unreadable) << cut.index;
        EXPECT_EQ(ItemColour(cut.index) == mark, cut.unreadable) << cut.index;
    }
    // The cut JPEG's top holds its own colour.
    const QImage kept = slideshow.GetImage(5)->m_thumbnail;
    // Picture 5 should have hue 5 * 37 = 185; the tolerance of 8 allows for JPEG loss. The sample
    // is taken a quarter of the way down, because the cut removes the end of the file and the
    // lower part of the picture may be missing.
    EXPECT_NEAR(QColor(kept.pixel(kept.width() / 2, kept.height() / 4)).hsvHue(), 5 * 37, 8);
    QCoreApplication::processEvents();
    const QImage shot = m_host.grab(m_list->geometry().adjusted(-4, -4, 4, 4)).toImage();
    EXPECT_TRUE(shot.save(GalleryDir() + "/photothumbnaillist_unreadable.png"));
}

TEST_F(PhotoListTest, GalleryWithSelection)
{
    CSlideshow& slideshow = MakeSlideshow("gallery", 14, 160, 120);
    m_list->Fill(&slideshow);
    ASSERT_TRUE(WaitIdle());
    Select({2, 3, 8});
    QCoreApplication::processEvents();
    // Only the saving is checked; the picture is there to be looked at, with 4 pixels of the host
    // shown around the list.
    const QImage shot = m_host.grab(m_list->geometry().adjusted(-4, -4, 4, 4)).toImage();
    EXPECT_TRUE(shot.save(GalleryDir() + "/photothumbnaillist_selection.png"));
}

// One block of bytes and whether it decodes. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct CRecordCase
{
    const char* m_pszName;
    QByteArray m_block;
    bool m_bValid;
};

class IndexRecords : public testing::TestWithParam<CRecordCase>
{
};

TEST_P(IndexRecords, DecodeOnlyWholeRecords)
{
    const CRecordCase c = GetParam();
    EXPECT_EQ(DecodeIndexRecord(c.m_block).has_value(), c.m_bValid);
}

// A record is a count followed by its indices. No bytes at all is invalid, but a count of zero is
// a whole record. The first 8 bytes of the record for {3, 4} promise more indices than follow,
// four FF bytes read as the count -1, and a single extra byte after a whole record also spoils it.
INSTANTIATE_TEST_SUITE_P(
    Blocks, IndexRecords,
    testing::Values(CRecordCase{"Empty", QByteArray(), false},
                    CRecordCase{"ZeroCount", EncodeIndexRecord({}), true},
                    CRecordCase{"TwoIndices", EncodeIndexRecord({3, 4}), true},
                    CRecordCase{"CountTooLarge", EncodeIndexRecord({3, 4}).left(8), false},
                    CRecordCase{"NegativeCount", QByteArray::fromHex("ffffffff"), false},
                    CRecordCase{"NegativeIndex", EncodeIndexRecord({1, -2}), false},
                    CRecordCase{"Ragged", EncodeIndexRecord({1}) + "x", false}),
    [](const testing::TestParamInfo<CRecordCase>& info) { return std::string(info.param.m_pszName); });

} // namespace
