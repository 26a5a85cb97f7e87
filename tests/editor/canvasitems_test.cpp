// Text and decoration items on the canvas: grids, limits, font and colour changes, and the mouse:
// selection, moves, grips and the overlap check. Also renders the canvas states to the gallery.
#include "editortestkit.h"
#include "imagekit/fontmapping.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

void PaintBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    // A plain child widget does not paint its palette's Window colour unless this is set.
    widget->setAutoFillBackground(true);
}

// Fixture with the parts the tests share. gtest builds a new one for each test, so files, messages
// and paths do not pass from one to the next.
class CanvasItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = CFakeUi::Install();
        dir = MakeEditorTestDir();
        red = SaveDecoration(dir->path(), "red.png", QColor(220, 40, 40));
        blue = SaveDecoration(dir->path(), "blue.png", QColor(40, 80, 220));
    }
    void TearDown() override { SetUiServices(nullptr); }
    // 660 x 440 shown.
    void Open(CCanvasHost& h, int width = 3000, int height = 2000)
    {
        ASSERT_TRUE(h.canvas->LoadPicture(
            SavePicture(dir->path(), QString("p%1x%2.jpg").arg(width).arg(height), width, height)));
    }
    // Gives null when the item at that index is not a text; at() throws for an index past the end.
    // The canvas owns the item, so the pointer must not be used after the item is deleted.
    static CCanvasTextItem* Text(CCanvasHost& h, int index)
    {
        return dynamic_cast<CCanvasTextItem*>(h.canvas->Items().at(size_t(index)).get());
    }
    static QPoint At(CCanvasHost& h, int index)
    {
        const CCanvasItem* item = h.canvas->Items().at(size_t(index)).get();
        return QPoint(item->x, item->y);
    }
    void SaveShot(CCanvasHost& h, const QString& name)
    {
        QDir().mkpath(kEditorGalleryDir);
        EXPECT_TRUE(h.host->grab().save(kEditorGalleryDir + "/" + name + ".png"));
    }

    std::shared_ptr<CFakeUi> ui;
    std::unique_ptr<QTemporaryDir> dir;
    QString red, blue;
};

TEST_F(CanvasItems, TextGridAndItsLimit)
{
    CCanvasHost h;
    Open(h);
    const int height = 440;
    // The 31st call adds no item but still raises the counter, so the count ends at 31 with 30
    // items.
    for (int i = 0; i < 31; ++i)
        h.canvas->AddTextAtGrid("Insert text here!", DefaultTextLogFont());
    ASSERT_EQ(h.canvas->Items().size(), 30u) << "the 31st Add does nothing";
    EXPECT_EQ(h.canvas->GetTextCount(), 31);
    // Five columns 128 apart and six rows 20 apart, starting at (18, height - 140). Index 29 is
    // column 4 of row 5: 18 + 4 * 128 = 530 and 300 + 5 * 20 = 400, which is height - 40.
    EXPECT_EQ(At(h, 0), QPoint(18, height - 140));
    EXPECT_EQ(At(h, 1), QPoint(146, height - 140));
    EXPECT_EQ(At(h, 5), QPoint(18, height - 120));
    EXPECT_EQ(At(h, 29), QPoint(530, height - 40));
    EXPECT_EQ(h.canvas->Items().back()->cx, 100);
    EXPECT_EQ(h.canvas->Items().back()->cy, 16);
    ASSERT_EQ(h.canvas->Selection().size(), 1u) << "each new text is selected alone";
    EXPECT_EQ(h.canvas->Selection()[0], h.canvas->Items().back().get());
    EXPECT_EQ(h.pageTexts.back(), "Insert text here!");
}

TEST_F(CanvasItems, DeletedTextsStillCount)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("one", DefaultTextLogFont());
    h.canvas->AddTextAtGrid("two", DefaultTextLogFont());
    // The second text is the one selected, so it alone goes.
    h.canvas->DeleteSelectedItems();
    h.canvas->AddTextAtGrid("three", DefaultTextLogFont());
    ASSERT_EQ(h.canvas->Items().size(), 2u);
    // The position follows the counter, not the number of items: the third text gets 18 + 2 * 128
    // = 274.
    EXPECT_EQ(At(h, 1), QPoint(274, 300)) << "the next position, not the freed one";
    EXPECT_EQ(h.canvas->GetTextCount(), 3);
}

TEST_F(CanvasItems, DecorationGrid)
{
    CCanvasHost h;
    Open(h);
    // Ten decorations fill a row at steps of 65, the last at 5 + 9 * 65 = 590; the eleventh starts
    // the next row, 65 lower.
    for (int i = 0; i < 11; ++i)
        h.canvas->AddDecorationAtGrid(i % 2 ? blue : red);
    ASSERT_EQ(h.canvas->Items().size(), 11u);
    EXPECT_EQ(At(h, 0), QPoint(5, 0));
    EXPECT_EQ(At(h, 1), QPoint(70, 0));
    EXPECT_EQ(At(h, 9), QPoint(590, 0));
    EXPECT_EQ(At(h, 10), QPoint(5, 65));
    EXPECT_EQ(h.canvas->Items()[10]->cx, 60);
    EXPECT_TRUE(h.canvas->IsDecorationAdded());
    EXPECT_TRUE(ui->Texts().isEmpty());
}

TEST_F(CanvasItems, NarrowPicturesUseOneColumn)
{
    struct Case
    {
        int width, height; // source; shown 480 high
        int shownWidth;
        QPoint firstText, secondText, firstDecoration, secondDecoration;
    };
    // Decorations are 60 wide. Shown 96 wide, one fits with equal margins, 18 + 60 + 18; shown 192
    // wide, two fit with equal gaps, 24 + 60 + 24 + 60 + 24, so the second starts at 108.
    const Case cases[] = {
        // Below 110 no column fits at all (q = 0), below 220 one (q = 1): either would divide by 0.
        // One text per row needs 30 rows, more than 480 holds: they start at the top, not above it.
        {100, 1000, 48, {0, 0}, {0, 20}, {0, 0}, {0, 60}},
        {200, 1000, 96, {0, 0}, {0, 20}, {18, 0}, {18, 78}},
        {400, 1000, 192, {46, 0}, {46, 20}, {24, 0}, {108, 0}},
    };
    for (const Case& c : cases) {
        CCanvasHost h;
        Open(h, c.width, c.height);
        // The expected positions depend on the shown width, so a different scaling stops the test
        // here instead of failing in each position.
        ASSERT_EQ(h.canvas->GetShownWidth(), c.shownWidth);
        h.canvas->AddTextAtGrid("a", DefaultTextLogFont());
        h.canvas->AddTextAtGrid("b", DefaultTextLogFont());
        h.canvas->AddDecorationAtGrid(red);
        h.canvas->AddDecorationAtGrid(blue);
        ASSERT_EQ(h.canvas->Items().size(), 4u);
        EXPECT_EQ(At(h, 0), c.firstText) << c.width;
        EXPECT_EQ(At(h, 1), c.secondText) << c.width;
        EXPECT_EQ(At(h, 2), c.firstDecoration) << c.width;
        EXPECT_EQ(At(h, 3), c.secondDecoration) << c.width;
    }
}

TEST_F(CanvasItems, AnUnreadableDecorationIsSkippedWithAMessage)
{
    CCanvasHost h;
    Open(h);
    const QString broken = dir->path() + "/broken.png";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name and first bytes are those of a PNG but the image data is missing, so this load
    // fails in decoding, while absent.png has no file at all.
    file.write("\x89PNG\r\n\x1a\n truncated");
    file.close();
    h.canvas->AddDecorationAtGrid(broken);
    h.canvas->AddDecorationAtGrid(dir->path() + "/absent.png");
    h.canvas->AddDecorationAtGrid(QString()); // the page's answer when nothing is chosen
    h.canvas->AddDecorationAtGrid(red);
    ASSERT_EQ(h.canvas->Items().size(), 1u);
    // Three failed calls moved the grid on by three places: 5 + 3 * 65 = 200.
    EXPECT_EQ(At(h, 0), QPoint(5 + 3 * 65, 0)) << "the failed ones still counted";
    // Two messages for three failures: the empty path is passed over silently.
    ASSERT_EQ(ui->Texts().size(), 2);
    EXPECT_EQ(ui->Texts()[0], "Can not load file " + broken);
}

TEST_F(CanvasItems, DecorationsLeaveTheirBlackAndTransparentPixelsOut)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddDecorationAtGrid(red);
    // Without this the selection frame and grips would be drawn over the item and could reach the
    // pixels compared below.
    h.canvas->ClearSelection();
    h.canvas->Redraw();
    const QImage shot = h.Shot();
    // The shown picture comes without items, so it serves as the background to compare with.
    const QImage picture = h.canvas->ShownPicture().ToQImage();
    EXPECT_EQ(shot.pixel(5 + 30, 30), h.canvas->Surface().pixel(35, 30));
    const QColor centre = shot.pixelColor(35, 30);
    // Loose limits around the file's (220, 40, 40) leave room for small shifts from scaling.
    EXPECT_GT(centre.red(), 180);
    EXPECT_LT(centre.green(), 80);
    EXPECT_EQ(shot.pixel(6, 1), picture.pixel(6, 1)) << "the transparent corner shows the picture";
}

TEST_F(CanvasItems, ThirtyOneItemsShowTheNextLinkAndHideTheLast)
{
    CCanvasHost h;
    Open(h);
    for (int i = 0; i < 30; ++i)
        h.canvas->AddTextAtGrid("t", DefaultTextLogFont());
    // Both snapshots are taken with nothing selected; otherwise a selection frame would count as a
    // change.
    h.canvas->ClearSelection();
    h.canvas->Redraw();
    // The copy keeps its pixels when the canvas redraws, since QImage detaches on writing.
    const QImage before = h.canvas->Surface();
    h.canvas->AddDecorationAtGrid(red);
    ASSERT_EQ(h.canvas->Items().size(), 31u);
    h.canvas->ClearSelection();
    h.canvas->Redraw();
    const QImage after = h.canvas->Surface();
    EXPECT_EQ(after.pixel(35, 30), before.pixel(35, 30)) << "item 31 is not drawn";
    int changed = 0;
    // Starts as a null rectangle, which has no effect when united, so the result bounds exactly
    // the changed pixels.
    QRect changedArea;
    for (int py = 0; py < after.height(); ++py)
        for (int px = 0; px < after.width(); ++px)
            if (after.pixel(px, py) != before.pixel(px, py)) {
                ++changed;
                changedArea |= QRect(px, py, 1, 1);
            }
    EXPECT_GT(changed, 10) << "the link is drawn";
    EXPECT_TRUE(QRect(560, 420, 60, 20).contains(changedArea)) << "at (W - 100, H - 20)";
    EXPECT_GE(changedArea.left(), 560);
    // The point is the centre of the decoration's box at (5, 0), 60 x 60, so a miss means that the
    // item is left out of hit testing.
    h.Click({35, 30});
    EXPECT_TRUE(h.canvas->Selection().empty()) << "item 31 is not selectable";
}

// A font change fits the box to one line of the text in the new font: a height from that of a line
// (a negative height is the character height, so the made font's line) to 4 more, the width measured
// in the new font plus 10. The whole line shows, not an empty frame or its first word.
TEST_F(CanvasItems, FontChangeFitsTheBoxToTheNewFont)
{
    struct Case
    {
        const char* text;
        int height, weight;
    };
    const Case cases[] = {
        {"Insert text", -24, 400},      {"Insert text here!", -64, 700}, {"Insert text here!", 32, 400},
        {"Insert text here!", 16, 400}, {"Insert text here!", -11, 400}, {"Beach", -120, 700},
    };
    for (const Case& c : cases) {
        CCanvasHost h;
        Open(h);
        h.canvas->AddTextAtGrid(c.text, DefaultTextLogFont());
        CLogFont font = DefaultTextLogFont();
        font.lfHeight = c.height;
        font.lfWeight = c.weight;
        // Changes the text just added, which is the selection, and also becomes the font for new
        // texts.
        h.canvas->SetSelectedFont(font);
        CCanvasTextItem* item = Text(h, 0);
        EXPECT_EQ(item->LogFont().lfHeight, c.height);
        EXPECT_EQ(h.canvas->GetNewTextFont()->lfHeight, c.height);
        const QFont made = FontFromLogicalFont("Arial", c.height, c.weight, false, false);
        // A positive height already is the line height. A negative one leaves out part of the
        // line, so the line is measured and rounded up to whole pixels.
        const int line = c.height > 0 ? c.height : int(std::ceil(QFontMetricsF(made).height()));
        const int tw = QFontMetrics(made).horizontalAdvance(c.text);
        EXPECT_GE(item->cy, line) << c.height;
        EXPECT_LE(item->cy, line + 4) << c.height;
        EXPECT_EQ(item->cx, tw + 10) << c.height;
        EXPECT_EQ(item->GetTextWidth(), tw) << c.height;

        // Drawn alone on white: the ink spans the whole line inside the box.
        QImage surface(660, 440, QImage::Format_RGB32);
        surface.fill(Qt::white);
        {
            QPainter painter(&surface);
            item->Draw(painter, 0, 0);
        }
        QRect ink;
        for (int py = 0; py < surface.height(); ++py)
            for (int px = 0; px < surface.width(); ++px)
                if (qGray(surface.pixel(px, py)) < 128) ink |= QRect(px, py, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << c.height;
        EXPECT_TRUE(item->Rect().contains(ink)) << c.height;
        // Ink is a little narrower than the advance width because of the space beside the outer
        // glyphs, hence nine tenths and not the full width.
        EXPECT_GT(ink.width(), tw * 9 / 10) << c.height << " one whole line, not its first word";
    }
}

// The Part's own steps where they fit the text already: the same font again, and only the
// selected text changes.
TEST_F(CanvasItems, FontChangeSizeSteps)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("Insert text", DefaultTextLogFont());
    h.canvas->AddTextAtGrid("Insert text", DefaultTextLogFont());
    CCanvasTextItem* item = Text(h, 1);
    // The width is already known here, although an undrawn text reports 0: adding a text to the
    // canvas also gets it measured.
    const int tw = item->GetTextWidth();
    ASSERT_GT(tw, 20);
    // Keeps tw + 10 below 100, the width of a new box, so the change can be told apart from the
    // untouched first text.
    ASSERT_LT(tw, 90);
    h.canvas->SetSelectedFont(DefaultTextLogFont()); // height 16
    EXPECT_EQ(item->cx, tw + 10) << "first widened to tw + 160, then back to tw + 10";
    EXPECT_EQ(item->cy, 16);
    EXPECT_EQ(Text(h, 0)->cx, 100) << "only the selected text changes";
    EXPECT_EQ(Text(h, 0)->cy, 16);
}

TEST_F(CanvasItems, ColourAndTextGoToTheSelection)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("first", DefaultTextLogFont());
    h.canvas->AddTextAtGrid("second", DefaultTextLogFont());
    h.canvas->SetSelectedColor(0x0000FF);
    h.canvas->SetSelectedText("changed");
    EXPECT_EQ(Text(h, 1)->GetColor(), 0x0000FFu);
    EXPECT_EQ(Text(h, 1)->GetText(), "changed");
    EXPECT_EQ(Text(h, 0)->GetColor(), 0u);
    EXPECT_EQ(h.canvas->GetTextColor(), 0u) << "new texts stay black";
    // The decoration takes over the selection, so the next call finds no text to change and the
    // second text keeps its words.
    h.canvas->AddDecorationAtGrid(red);
    h.canvas->SetSelectedText("not a text");
    EXPECT_EQ(Text(h, 1)->GetText(), "changed");
}

TEST_F(CanvasItems, ClicksAndRubberBandSelect)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("left", DefaultTextLogFont());  // (18, 300)
    h.canvas->AddTextAtGrid("right", DefaultTextLogFont()); // (146, 300)
    h.canvas->AddDecorationAtGrid(red);                     // (5, 0)
    // Adding items also sends texts to the page; clearing leaves those caused by the clicks.
    h.pageTexts.clear();
    h.Click({150, 305});
    ASSERT_EQ(h.canvas->Selection().size(), 1u);
    EXPECT_EQ(h.canvas->Selection()[0], h.canvas->Items()[1].get());
    EXPECT_EQ(h.pageTexts, QStringList{"right"});
    h.Click({30, 30});
    EXPECT_EQ(h.pageTexts.back(), "") << "a decoration gives the page an empty text";
    h.pageTexts.clear();
    // The press lands on empty canvas, so a band starts and not a move. It ends at (200, 310),
    // past the top edge of both texts at 300 and left of the second one's right edge: touching is
    // enough. The decoration above stays outside.
    h.Drag({10, 250}, {{100, 280}, {200, 310}});
    EXPECT_EQ(h.canvas->Selection().size(), 2u) << "the band touches both texts";
    EXPECT_TRUE(h.pageTexts.isEmpty());
    h.Click({60, 305});
    EXPECT_EQ(h.canvas->Selection().size(), 2u) << "a click on a selected item keeps the selection";
    h.Click({400, 200});
    EXPECT_TRUE(h.canvas->Selection().empty());
}

TEST_F(CanvasItems, MovesAreClampedAndMarkThePicture)
{
    // Declared before the host because the canvas receives a bare pointer; locals are destroyed in
    // reverse order, so the record outlives the canvas.
    auto picture = CSlideImageItem::FromFile(SavePicture(dir->path(), "record.jpg", 30, 20));
    ASSERT_TRUE(picture);
    CCanvasHost h;
    Open(h);
    h.canvas->SetPictureRecord(picture.get());
    h.canvas->AddTextAtGrid("move me", DefaultTextLogFont()); // (18, 300) 100 x 16
    h.canvas->AddDecorationAtGrid(red);                       // (5, 0) 60 x 60
    // With nothing selected beforehand, the press picks the text alone, and the decoration stays
    // where it is.
    h.canvas->ClearSelection();
    // The pointer moves by (850, 5) in all. Unclamped the text would reach x = 868; it stops at
    // 660 - 100 = 560, while y takes the full step from 300 to 305.
    h.Drag({50, 305}, {{100, 305}, {500, 310}, {900, 310}});
    EXPECT_EQ(At(h, 0), QPoint(560, 305)) << "stops at the logical width";
    EXPECT_TRUE(picture->m_bModifiedInEditor);
    h.Drag({30, 30}, {{400, 30}, {800, 600}});
    EXPECT_EQ(At(h, 1), QPoint(660 - 60 - 10, 440 - 60 - 26)) << "a picture stops 10 and 26 before";
    EXPECT_EQ(h.canvas->GetState(), CPictureEditCanvas::kStateIdle);
}

TEST_F(CanvasItems, GripsResizeAndNeverReachZero)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("Insert text", DefaultTextLogFont()); // (18, 300) 100 x 16
    const int tw = Text(h, 0)->GetTextWidth();
    ASSERT_LT(tw, 150);
    // The press is at (18 + 100, 300 + 16), the centre of the bottom-right grip. A move of (50, 9)
    // makes the box 150 x 25, and the font height follows the new box height: 16 * 25 / 20 = 20.
    h.Drag({118, 316}, {{140, 320}, {168, 325}});
    EXPECT_EQ(Text(h, 0)->cx, 150);
    EXPECT_EQ(Text(h, 0)->cy, 25);
    EXPECT_EQ(Text(h, 0)->LogFont().lfHeight, 20) << "16 x 25 / 20";
    EXPECT_EQ(h.canvas->GetFontHeight(), 20);
    // Past the item's own corner: held at the least size, so the proportional rules still divide.
    h.Drag({168, 325}, {{100, 310}, {1, 1}}); // (0, 0) would mean the centre to QTest
    EXPECT_EQ(Text(h, 0)->cx, CPictureEditCanvas::kMinItemSize);
    EXPECT_EQ(Text(h, 0)->cy, CPictureEditCanvas::kMinItemSize);
    // Fitting the font starts from the smallest box here; the height must still come out above 0.
    h.canvas->SetSelectedFont(DefaultTextLogFont());
    EXPECT_GT(Text(h, 0)->cy, 0);
    // A picture's right-middle grip changes only its width.
    h.canvas->AddDecorationAtGrid(red); // (5, 0) 60 x 60
    // The press is at the right-middle grip, (5 + 60, 30). The pointer moves by (30, 10), and the
    // 10 downwards is ignored.
    h.Drag({65, 30}, {{80, 30}, {95, 40}});
    const CCanvasItem* decoration = h.canvas->Items()[1].get();
    EXPECT_EQ(decoration->cx, 90);
    EXPECT_EQ(decoration->cy, 60);
    EXPECT_EQ(QPoint(decoration->x, decoration->y), QPoint(5, 0));
}

TEST_F(CanvasItems, OverlapCheckAfterSave)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("one", DefaultTextLogFont());   // (18, 300)
    h.canvas->AddTextAtGrid("two", DefaultTextLogFont());   // (146, 300)
    h.canvas->AddTextAtGrid("three", DefaultTextLogFont()); // (274, 300)
    // With editing mode off, mouse actions on items run the overlap check; the click below finds
    // the three texts apart and stays silent.
    h.canvas->SetEditingMode(false);
    h.Click({150, 305});
    EXPECT_TRUE(ui->Texts().isEmpty());
    // Item 2 dragged onto item 1, then a click: the check finds it.
    h.Drag({150, 305}, {{100, 305}, {80, 305}});
    ASSERT_EQ(ui->Texts().size(), 1);
    EXPECT_EQ(ui->Texts()[0], "Button 1 overlap with other buttons!");
    // The move state outlasts the drag when the check reports an overlap, so a later Move without
    // a press still shifts the item, here from (80, 305) to (90, 310).
    EXPECT_EQ(h.canvas->GetState(), CPictureEditCanvas::kStateMoveItems);
    const QPoint before = At(h, 1);
    h.Move({90, 310});
    EXPECT_EQ(At(h, 1), before + QPoint(10, 5)) << "the selection follows the pointer until the next release";

    // Seven to thirty items: the walk ends at the last item.
    CCanvasHost apart;
    Open(apart);
    for (int i = 0; i < 8; ++i)
        apart.canvas->AddTextAtGrid("x", DefaultTextLogFont());
    // Messages from the first part are still in the shared list and would spoil the counts below.
    ui->m_asked.clear();
    EXPECT_FALSE(apart.canvas->CheckButtonOverlap());
    EXPECT_TRUE(ui->Texts().isEmpty());
    // The box spans 550 to 610 and 415 to 435, over the NEXT link's place at (560, 420). That zone
    // is checked even with nine items, fewer than fill a page.
    apart.canvas->AddTextItem("link", DefaultTextLogFont(), 0, 550, 415, 60, 20, 400, 0);
    EXPECT_TRUE(apart.canvas->CheckButtonOverlap());
    ASSERT_EQ(ui->Texts().size(), 1);
    EXPECT_EQ(ui->Texts().back(), "Button 9 overlap with button NEXT!");

    // More than a page: items 31 and on are walked against the PREVIOUS zone.
    CCanvasHost full;
    Open(full);
    for (int i = 0; i < 30; ++i)
        full.canvas->AddTextAtGrid("x", DefaultTextLogFont());
    full.canvas->AddDecorationAtGrid(red);
    // Item 32 also covers part of text 30 at (530, 400), yet the one message names the PREVIOUS
    // zone: that pair, split over two pages, is not reported.
    full.canvas->AddDecoration(red, 560, 400, 40, 40);
    ASSERT_EQ(full.canvas->Items().size(), 32u);
    ui->m_asked.clear();
    EXPECT_TRUE(full.canvas->CheckButtonOverlap());
    ASSERT_EQ(ui->Texts().size(), 1);
    EXPECT_EQ(ui->Texts().back(), "Button 32 overlap with button PREVIOUS!");
}

TEST_F(CanvasItems, RemoveAllKeepsTheCounters)
{
    CCanvasHost h;
    Open(h);
    h.canvas->AddTextAtGrid("a", DefaultTextLogFont());
    h.canvas->AddDecorationAtGrid(red);
    h.canvas->AddDecorationAtGrid(blue);
    // Removes the blue decoration alone, as the last one added. Its counter drops from 2 to 1,
    // unlike the text counter, which does not go back on a deletion.
    h.canvas->DeleteSelectedItems();
    EXPECT_EQ(h.canvas->GetDecorationCount(), 1) << "a deleted decoration is given back";
    h.canvas->RemoveAllItems();
    EXPECT_TRUE(h.canvas->Items().empty());
    // Clearing the canvas resets neither counter, so both still stand at 1 with no items left.
    EXPECT_EQ(h.canvas->GetTextCount(), 1);
    EXPECT_EQ(h.canvas->GetDecorationCount(), 1);
}

TEST_F(CanvasItems, Gallery)
{
    CCanvasHost h;
    // The host is the parent and deletes the backdrop, so it needs no owner here.
    auto backdrop = new QWidget(h.host.get());
    backdrop->setGeometry(20, 20, 660, 480);
    PaintBlack(backdrop);
    // Puts the backdrop behind its siblings; otherwise it would cover the canvas in the grabbed
    // picture.
    backdrop->lower();
    backdrop->show();
    // 4000 x 3000 is scaled by 0.16 to 640 x 480, so the second crop drag starts just inside the
    // bottom-right corner.
    Open(h, 4000, 3000);
    h.canvas->SetCropMode(true);
    h.Drag({2, 2}, {{60, 50}});
    h.Drag({637, 477}, {{560, 420}});
    // Grabbed while crop mode is still on, so the crop frame is in the picture.
    SaveShot(h, "editor_canvas_crop");

    h.canvas->SetCropMode(false);
    h.canvas->AddDecorationAtGrid(red);
    h.canvas->AddDecorationAtGrid(blue);
    h.canvas->AddDecorationAtGrid(red);
    h.canvas->AddTextAtGrid("Insert text here!", DefaultTextLogFont());
    h.canvas->AddTextAtGrid("Summer", DefaultTextLogFont());
    CLogFont big = DefaultTextLogFont();
    big.lfHeight = -28;
    big.lfWeight = 700;
    // Font and colour go to "Summer", the selected text; the first text keeps the default look for
    // contrast.
    h.canvas->SetSelectedFont(big);
    h.canvas->SetSelectedColor(0x2020E0);
    SaveShot(h, "editor_canvas_items");
}

} // namespace
