// Grabs every control in each of its states into PNG files under <build>/gallery, for a person to
// look at. Each file is named <control>_<state>.png.
#include "skin/skinlibrary.h"
#include "support/gallerydir.h"
#include "widgets/bitmapresource.h"
#include "widgets/capacitybar.h"
#include "widgets/colorbutton.h"
#include "widgets/gridswitchbutton.h"
#include "widgets/skinbutton.h"
#include "widgets/timeleft.h"
#include "widgettestapp.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kGalleryDir = GalleryDir();

// Every PNG of the gallery folder (these shots and any other test's) on one page, enlarged twice,
// with its name: gallery/index.png. Made once all tests have run.
void SaveContactSheet()
{
    // Works in two passes: the first finds a place for each shot, row by row, and so learns the
    // height of the page; the second draws the shots and their names.
    constexpr int kGap = 6, kLabel = 14, kWidth = 1600, kCell = 220;
    // Small shots twice their size, whole windows as they are.
    auto scale = [](const QImage& image) { return image.width() > 400 ? 1 : 2; };
    const QStringList names = QDir(kGalleryDir).entryList({"*.png"}, QDir::Files, QDir::Name);
    std::vector<std::pair<QString, QImage>> shots;
    // The sheet of an earlier run lies in the same folder and must not become part of the new one.
    // Chopping four characters removes ".png" from the label.
    for (const QString& name : names)
        if (name != "index.png") shots.emplace_back(name.chopped(4), QImage(kGalleryDir + "/" + name));
    int x = kGap, y = kGap, rowHeight = 0;
    std::vector<QPoint> places;
    for (const auto& shot : shots) {
        const QSize size = shot.second.size() * scale(shot.second);
        // Starts a new row when the shot would cross the right edge. The test on x keeps a shot
        // wider than the page from leaving an empty row above it. For example, two windows 852
        // wide do not share a row: the second would begin at 864 and end at 1716, past 1600.
        if (x + size.width() > kWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kLabel + kGap;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        // A cell is at least 220 wide so that a long name has room under a small shot: one 124
        // wide after scaling still moves x on by 226.
        x += std::max(size.width(), kCell) + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The last row has not been added to y yet, so its height and label are added here. With no
    // shots at all the sheet is still 26 pixels high.
    QImage sheet(kWidth, y + rowHeight + kLabel + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    for (size_t i = 0; i < shots.size(); ++i) {
        const QImage& image = shots[i].second;
        p.drawImage(QRect(places[i], image.size() * scale(image)), image);
        p.drawText(places[i] + QPoint(0, image.height() * scale(image) + kLabel - 3), shots[i].first);
    }
    // The painter must let go of the image before it is saved.
    p.end();
    sheet.save(kGalleryDir + "/index.png");
}

// Its teardown runs after the last test of the program, when the shots of this run are on disk.
class CGalleryEnvironment : public ::testing::Environment
{
public:
    // Other test programs write their windows here at the same time, so nothing is removed.
    void SetUp() override { QDir().mkpath(kGalleryDir); }
    void TearDown() override { SaveContactSheet(); }
};
// Registered during static initialisation, before the tests are started. The framework takes
// ownership and deletes the object, so nothing here may delete it.
const ::testing::Environment* const g_galleryEnvironment =
    ::testing::AddGlobalTestEnvironment(new CGalleryEnvironment);

// Holds the window on which the controls are shown. Each test gets a new one, and controls made as
// local variables go before it, so the window never deletes them itself.
class Gallery : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureWidgetApp();
        QDir().mkpath(kGalleryDir);
    }
    void SetUp() override
    {
        m_host.resize(860, 600);
        PaintHost(&m_host, 0xFFD9E2EC);
        m_host.show();
    }
    // The control as it shows on its window, with a margin of the window around it.
    void Save(QWidget* control, const QString& name)
    {
        // Lets pending layout and paint events run, so the picture shows the state just set.
        QCoreApplication::processEvents();
        // Clipping keeps the margin inside the window: a button at (10, 2) of 54x20 would be
        // grabbed from y = -2 and is cut to a 62x26 picture from y = 0.
        const QRect area = control->geometry().adjusted(-4, -4, 4, 4) & m_host.rect();
        const QImage image = m_host.grab(area).toImage();
        const QString path = kGalleryDir + "/" + name + ".png";
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    static void Hover(CSkinButton* button)
    {
        const QPointF at(2, 2);
        // The event goes straight to the button, so the hover look does not depend on where the
        // real pointer is.
        QMouseEvent move(QEvent::MouseMove, at, QPointF(button->mapToGlobal(QPoint(2, 2))), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
    }
    static void Unhover(CSkinButton* button)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
    // Normal, hover, pressed and disabled looks of one button.
    void SaveButtonStates(CSkinButton* button, const QString& name)
    {
        Save(button, name + "_normal");
        Hover(button);
        Save(button, name + "_hover");
        // setDown changes the look without a click, so no handler runs. Hover is still on at this
        // point, as it is when a user presses a button.
        button->setDown(true);
        Save(button, name + "_pressed");
        // Pressed and hover are both taken back before disabling, so that neither shows in the
        // disabled picture, and the button ends up enabled as it began.
        button->setDown(false);
        Unhover(button);
        button->setEnabled(false);
        Save(button, name + "_disabled");
        button->setEnabled(true);
    }

    QWidget m_host;
};

TEST_F(Gallery, SkinButtons)
{
    CSkinButton caption(&m_host);
    caption.setText(QStringLiteral("Project"));
    caption.setGeometry(10, 2, 54, 20);
    caption.show();
    SaveButtonStates(&caption, "skinbutton_caption");

    CSkinButton raised(&m_host);
    raised.setText(QStringLiteral("Setting Effect"));
    raised.SetFlat(false);
    raised.setGeometry(10, 40, 96, 25);
    raised.show();
    SaveButtonStates(&raised, "skinbutton_raised");
}

// The image buttons of the pages and dialogs with their own bitmaps, on the colour of their window.
TEST_F(Gallery, ImageButtons)
{
    const struct
    {
        const char* name;
        // The order is hover, normal, pressed, the same as in the arguments of LoadStateBitmaps.
        // Rows that repeat one number use the same bitmap for all three states.
        int hover, normal, pressed;
        QRgb window;
    } buttons[] = {
        {"import", 282, 278, 281, 0xFFEEF2F7},        {"add", 183, 181, 182, 0xFFEEF2F7},
        {"delete", 185, 186, 187, 0xFFEEF2F7},        {"moveup", 188, 189, 190, 0xFFEEF2F7},
        {"movedown", 191, 192, 193, 0xFFEEF2F7},      {"arrange", 195, 194, 196, 0xFFEEF2F7},
        {"rotateleft", 199, 197, 198, 0xFFEEF2F7},    {"rotateright", 200, 201, 202, 0xFFEEF2F7},
        {"edit", 291, 289, 290, 0xFFEEF2F7},          {"lookupmode", 283, 284, 285, 0xFFEEF2F7},
        {"hidenames", 288, 287, 286, 0xFFEEF2F7},     {"timing_add", 208, 208, 208, 0xFFE9EEF5},
        {"timing_delete", 209, 209, 209, 0xFFE9EEF5}, {"timing_play", 210, 210, 210, 0xFFE9EEF5},
        {"timing_stop", 211, 211, 211, 0xFFE9EEF5},   {"browse", 214, 214, 214, 0xFFE9EEF4},
        {"open", 215, 215, 215, 0xFF1F2E42},          {"save", 216, 216, 216, 0xFF1F2E42},
    };
    for (const auto& b : buttons) {
        PaintHost(&m_host, b.window);
        // Made anew for each row, so no bitmap of the previous button remains and only one button
        // stands on the window.
        CSkinButton button(&m_host);
        ASSERT_EQ(kBtnOk, button.LoadStateBitmaps(b.hover, kMagentaKey, b.normal, kMagentaKey, b.pressed,
                                                  kMagentaKey));
        ASSERT_TRUE(button.HasStateBitmap(CSkinButton::kHover)) << b.name;
        // The button takes the size of its normal bitmap, so the picture is neither stretched nor
        // cut.
        const QSize size = LoadBitmapResource(b.normal).size();
        button.setGeometry(QRect(QPoint(20, 20), size));
        button.SetCursorResource(IDC_HAND_CURSOR);
        button.show();
        SaveButtonStates(&button, QStringLiteral("imagebutton_%1").arg(b.name));
    }
}

TEST_F(Gallery, PageBar)
{
    // Owned by the window, as in the main dialog; the bar destroys its pages.
    auto* bar = new CGridSwitchButton(&m_host);
    bar->setGeometry(0, 38, 524, 27);
    bar->show();
    ASSERT_EQ(kBtnOk, bar->SetCellBitmaps(IDB_PAGE_BAR_CELL0, kMagentaKey, IDB_PAGE_BAR_CELL0, kMagentaKey,
                                          IDB_PAGE_BAR_CELL0, kMagentaKey, 4));
    for (int i = 0; i < 4; ++i)
        bar->AddPanel(new QWidget(&m_host));
    // A QRect made from two points includes both corners, so the pages get 851x429 pixels.
    bar->PlacePanels(QRect(QPoint(0, 64), QPoint(850, 492)));
    for (int cell = 0; cell < 4; ++cell) {
        bar->SelectCell(cell);
        Save(bar, QStringLiteral("pagebar_cell%1").arg(cell));
    }
    // Deleted while the window still lives; the pages are children of the window but go with the
    // bar.
    delete bar;
}

TEST_F(Gallery, ColorSwatch)
{
    CColorSwatchButton swatch(&m_host);
    swatch.move(20, 20);
    swatch.show();
    const struct
    {
        const char* name;
        QColor color;
    } colors[] = {{"red", QColor(220, 30, 40)}, {"white", Qt::white}, {"black", Qt::black}};
    for (const auto& c : colors) {
        swatch.SetColor(c.color);
        Save(&swatch, QStringLiteral("colorswatch_%1_normal").arg(c.name));
        // One swatch serves all colours, so the pressed look is undone before the next one.
        swatch.setDown(true);
        Save(&swatch, QStringLiteral("colorswatch_%1_pressed").arg(c.name));
        swatch.setDown(false);
    }
}

TEST_F(Gallery, CapacityBar)
{
    CCapacityBar bar(&m_host);
    bar.setGeometry(60, 510, 650, 32);
    bar.SetRange32(0, 4500);
    bar.SetFillColor(0xFF00FF00);
    bar.SetRemainderColor(0xFF008000);
    bar.SetTransparent(false);
    bar.show();
    const struct
    {
        const char* name;
        // 1125 of 4500 is a quarter. 6000 lies past the end and is clamped, so "over" should look
        // like "full".
        int pos;
    } positions[] = {{"empty", 0}, {"quarter", 1125}, {"half", 2250}, {"full", 4500}, {"over", 6000}};
    for (const auto& p : positions) {
        bar.SetPos(p.pos);
        Save(&bar, QStringLiteral("capacitybar_%1").arg(p.name));
    }
    // Keeps its built-in colours for comparison. The three bars share the window, so each has a
    // place where its grabbed margin does not touch another.
    CCapacityBar plain(&m_host);
    plain.setGeometry(60, 450, 650, 32);
    plain.SetRange32(0, 4500);
    plain.SetPos(3000);
    plain.show();
    Save(&plain, "capacitybar_default_colours_opaque");
    CCapacityBar vertical(&m_host);
    vertical.setOrientation(Qt::Vertical);
    vertical.setGeometry(760, 200, 32, 200);
    vertical.SetRange32(0, 100);
    vertical.SetPos(60);
    vertical.SetShowCaption(false);
    vertical.SetTransparent(false);
    vertical.show();
    Save(&vertical, "capacitybar_vertical");
}

TEST_F(Gallery, TimeLeftDisplay)
{
    CTimeLeftDisplay display(&m_host);
    display.move(20, 20);
    display.show();
    // Taken before the digits are loaded, since the display can only show plain text as long as it
    // has no bitmaps.
    display.setText(QStringLiteral("no bitmaps"));
    display.adjustSize();
    Save(&display, "timeleft_without_bitmaps");
    ASSERT_EQ(0, display.LoadDigitBitmaps(IDB_TIME_BACKGROUND, IDB_TIME_BIG_DIGITS, IDB_TIME_SMALL_DIGITS));
    Save(&display, "timeleft_cleared");
    const struct
    {
        const char* name;
        // Seconds: 45296 is 12 * 3600 + 34 * 60 + 56, and 90000 is 25 hours, which shows how the
        // display copes with more than a day.
        int remaining;
    } times[] = {{"0h01m23s", 83}, {"12h34m56s", 45296}, {"09h08m07s", 32887}, {"over_a_day", 90000}};
    for (const auto& t : times) {
        display.Reset(t.remaining);
        // Start and current time are both 0, so no time has passed and the display shows the full
        // remaining time.
        display.SetStartTime(0);
        display.UpdateEstimate(0);
        Save(&display, QStringLiteral("timeleft_%1").arg(t.name));
    }
}

// The main dialog's own controls where it places them, under the program's skin.
TEST_F(Gallery, MainDialogUnderSkin)
{
    // The skin is loaded before the dialog is made, and it stays loaded until the pictures have
    // been saved.
    SkinInitialise();
    ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("maindialog"));
    dialog.resize(852, 582);
    SkinSetWindowSkin(&dialog, QStringLiteral("maindialog"));
    CSkinButton project(&dialog), help(&dialog), open(&dialog), save(&dialog);
    project.setText(QStringLiteral("Project"));
    project.setGeometry(10, 2, 54, 20);
    help.setText(QStringLiteral("Help"));
    help.setGeometry(65, 2, 54, 20);
    open.LoadStateBitmaps(215, kMagentaKey, 215, kMagentaKey, 215, kMagentaKey);
    open.setGeometry(720, 510, 32, 32);
    save.LoadStateBitmaps(216, kMagentaKey, 216, kMagentaKey, 216, kMagentaKey);
    save.setGeometry(775, 510, 32, 32);
    auto* bar = new CGridSwitchButton(&dialog);
    bar->SetCellBitmaps(IDB_PAGE_BAR_CELL0, kMagentaKey, IDB_PAGE_BAR_CELL0, kMagentaKey, IDB_PAGE_BAR_CELL0,
                        kMagentaKey, 4);
    bar->setGeometry(0, 38, 524, 27);
    auto* page = new QWidget(&dialog);
    // The page is taken out of the general skinning first and then given a section of its own.
    SkinExcludeWindow(page);
    SkinSetWindowSkin(page, QStringLiteral("childdialog1"));
    bar->AddPanel(page);
    bar->PlacePanels(QRect(QPoint(0, 64), QPoint(850, 492)));
    bar->SelectCell(0);
    CCapacityBar capacity(&dialog);
    capacity.SetRange32(0, 4500);
    // 1720 of 4500 is 38 percent, which fills 244 of the 639 body columns.
    capacity.SetPos(1720);
    capacity.SetFillColor(0xFF00FF00);
    capacity.SetRemainderColor(0xFF008000);
    capacity.SetTransparent(false);
    SkinExcludeWindow(&capacity);
    capacity.setGeometry(60, 510, 650, 32);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().toImage().save(kGalleryDir + "/skinned_maindialog.png"));
    EXPECT_TRUE(
        dialog.grab(QRect(0, 0, 852, 70)).toImage().save(kGalleryDir + "/skinned_maindialog_top.png"));
    // The lower strip from (50, 500) takes in the capacity bar and both image buttons, which lie
    // between y = 510 and 541.
    EXPECT_TRUE(
        dialog.grab(QRect(50, 500, 770, 52)).toImage().save(kGalleryDir + "/skinned_maindialog_bottom.png"));
    SkinShutdown();
}

} // namespace
