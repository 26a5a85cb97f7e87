// A text on the canvas is burnt into the edited copy where the canvas shows it and as large: for
// any place, font height (positive cell or negative character height), face, colour, crop and turn,
// and for texts replayed from stored records. The thumbnail and the video show the same. Each case
// is rendered to the gallery as canvas and edited copy side by side.
#include "editordriver.h"
#include "editorfixture.h"
#include "render/encodesnapshot.h"
#include "render/framesink.h"
#include "render/rendercontext.h"
#include "support/gallerydir.h"
#include "support/recordingsink.h"

#include <QFile>
#include <cmath>
#include <functional>

namespace {

const QString kGallery = GalleryDir();
constexpr uint32_t kYellow = 0x0000FFFFu; // COLORREF 0x00BBGGRR
constexpr uint32_t kRed = 0x000000FFu;
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint32_t kCyan = 0x00FFFF00u;

// The pixels where `with` differs from `without`: the text drawn or burnt.
struct CInk
{
    QRect box;        // bounding box, top-down
    int count = 0;    // pixels that differ
    int outside = 0;  // of those, outside the allowed rectangle
    int inColour = 0; // of those, within a few steps of the text's colour
};

CInk FindInk(const QImage& with, const QImage& without, const QRect& allowed, QRgb colour)
{
    CInk ink;
    const QImage a = with.convertToFormat(QImage::Format_RGB32);
    const QImage b = without.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        int left = -1, right = -1;
        for (int x = 0; x < w; ++x) {
            const QRgb p = ra[x], q = rb[x];
            const int diff =
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            if (diff <= 30) continue;
            ++ink.count;
            if (!allowed.contains(x, y)) ++ink.outside;
            const int off = std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                            std::abs(qBlue(p) - qBlue(colour));
            if (off <= 12) ++ink.inColour;
            if (left < 0) left = x;
            right = x;
        }
        if (left >= 0) ink.box |= QRect(left, y, right - left + 1, 1);
    }
    return ink;
}

QRgb RgbFromColorRef(uint32_t c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect Scaled(const QRect& r, double s)
{
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s).toAlignedRect();
}

QRect Grown(const QRect& r, int by)
{
    return r.adjusted(-by, -by, by, by);
}

QImage LoadBmp(const QString& path)
{
    CxImage image;
    EXPECT_TRUE(image.Load(path, IMAGE_FORMAT_BMP)) << path.toStdString();
    return image.ToQImage().convertToFormat(QImage::Format_RGB32);
}

// The canvas as shown, and the edited copy reduced to the same size, side by side.
void SaveSideBySide(const QString& name, const QImage& canvas, const QImage& copy)
{
    QDir().mkpath(kGallery);
    const QImage small = copy.scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage both(canvas.width() * 2 + 30, canvas.height() + 20, QImage::Format_RGB32);
    both.fill(QColor(40, 40, 40));
    QPainter p(&both);
    p.drawImage(10, 10, canvas);
    p.drawImage(canvas.width() + 20, 10, small);
    p.end();
    EXPECT_TRUE(both.save(kGallery + QStringLiteral("/editor_textburn_") + name + QStringLiteral(".png")));
}

// What the canvas holds when Save is pressed, and what Save wrote.
struct CBurnt
{
    QRect box;         // the text's box on the canvas
    double scale = 1;  // full-size pixels per canvas pixel
    CInk canvasInk;    // the text on the canvas
    CInk copyInk;      // the text in the edited copy
    QImage canvasShot; // the canvas with the text
    QImage copy;       // the edited copy
};

// Redraws the canvas (no selection frame on the surface) and finds the text of the one item on it.
CInk CanvasInk(CPictureEditCanvas& canvas, uint32_t colour, QImage* shot)
{
    canvas.Redraw();
    const QImage surface = canvas.Surface().copy(0, 0, canvas.GetShownWidth(), canvas.GetShownHeight());
    if (shot) *shot = surface;
    return FindInk(surface, canvas.ShownPicture().ToQImage(), canvas.Items().front()->Rect(),
                   RgbFromColorRef(colour));
}

// Saves through the dialog's button and compares the copy with the full-size picture without text.
CBurnt SaveAndFind(CModifyDialog& dialog, uint32_t colour)
{
    CPictureEditCanvas& canvas = dialog.Canvas();
    CBurnt burnt;
    burnt.box = canvas.Items().front()->Rect();
    burnt.scale = canvas.GetScale();
    burnt.canvasInk = CanvasInk(canvas, colour, &burnt.canvasShot);
    const QImage base = canvas.FullPicture().ToQImage();
    dialog.Picture()->m_bModifiedInEditor = true;
    CEditorDriver(dialog).ClickDialogButton(IDC_MODIFY_SAVE);
    burnt.copy = LoadBmp(dialog.Picture()->m_strTempFile);
    EXPECT_EQ(burnt.copy.size(), base.size());
    burnt.copyInk =
        FindInk(burnt.copy, base, Grown(Scaled(burnt.box, burnt.scale), 3), RgbFromColorRef(colour));
    return burnt;
}

// The copy holds the canvas's text magnified: inside the scaled box, nothing far from it, the same
// extent as on the canvas times the scale, in the text's colour.
// Thin strokes (a regular face at 16 pixels) are edge pixels nearly all: their colour is not checked.
void ExpectSamePlaceAndSize(const CBurnt& b, const std::string& name, bool solidStrokes = true)
{
    SCOPED_TRACE(name);
    ASSERT_GT(b.canvasInk.count, 20) << "the canvas shows the text";
    EXPECT_EQ(b.canvasInk.outside, 0);
    ASSERT_GT(b.copyInk.count, 20 * b.scale) << "the copy shows the text";
    EXPECT_EQ(b.copyInk.outside, 0) << "ink outside the scaled box, at " << b.copyInk.box.x() << ","
                                    << b.copyInk.box.y();
    const QRect expected = Scaled(b.canvasInk.box, b.scale);
    const int slack = int(std::ceil(1.5 * b.scale)) + 3; // a canvas pixel either way, and rounding
    EXPECT_NEAR(b.copyInk.box.left(), expected.left(), slack);
    EXPECT_NEAR(b.copyInk.box.top(), expected.top(), slack);
    EXPECT_NEAR(b.copyInk.box.right(), expected.right(), slack);
    EXPECT_NEAR(b.copyInk.box.bottom(), expected.bottom(), slack);
    if (solidStrokes) {
        EXPECT_GT(b.copyInk.inColour, b.copyInk.count / 2) << "burnt in the text's colour";
    }
}

class TextBurn : public CEditorProjectTest
{
protected:
    CSlideImageItem* OnePicture(int w, int h)
    {
        g_Project.AddSlideshow(QStringLiteral("Show"));
        CSlideshow* show = g_Project.GetSlideshow(0);
        show->AddImage(WritePicture(QStringLiteral("photo.jpg"), w, h), g_Project.m_defaultSetting);
        g_Project.m_nCurSlideshow = 0;
        return show->GetImage(0);
    }
    // The editor shown on a new picture of w x h.
    std::unique_ptr<CModifyDialog> OpenOnPicture(int w, int h)
    {
        auto dialog = std::make_unique<CModifyDialog>(nullptr, g_Project);
        dialog->SetPicture(OnePicture(w, h), 0);
        dialog->show();
        return dialog;
    }
};

// Moves the one text so that its box's top-left lands at the point (clamped by the canvas).
void PlaceText(CEditorDriver& drive, CModifyDialog& dialog, QPoint topLeft)
{
    const QRect r = dialog.Canvas().Items().front()->Rect();
    drive.Drag(r.center(), r.center() + (topLeft - r.topLeft()));
}

struct TextCase
{
    const char* name;
    QSize picture;
    QPoint cropCorner; // (0, 0): no crop
    const char* text;
    QString face;
    int height; // as the font dialog answers: negative character height, positive cell height
    int weight;
    bool italic;
    uint32_t colour;
    int turn; // 0 none, else the transform page's button
    // Where the box's top-left goes, from the shown size and the box's size.
    std::function<QPoint(QSize shown, QSize box)> place;
};

QPoint LowerLeft(QSize shown, QSize box)
{
    return QPoint(4, shown.height() - box.height() - 4);
}
QPoint TopRight(QSize shown, QSize box)
{
    return QPoint(shown.width() - box.width() - 4, 4);
}
QPoint Middle(QSize shown, QSize box)
{
    return QPoint((shown.width() - box.width()) / 2, (shown.height() - box.height()) / 2);
}
QPoint WhereAdded(QSize, QSize)
{
    return QPoint(-1, -1);
}

const TextCase kTextCases[] = {
    // The user's case: 48 pt bold yellow in the lower left of a 12 MP photo.
    {"lower_left_48pt_bold_yellow",
     {4000, 3000},
     {},
     "Insert text here!",
     "Arial",
     -64,
     700,
     false,
     kYellow,
     0,
     LowerLeft},
    {"top_right_cell_height_red",
     {4000, 3000},
     {},
     "Summer 2026",
     "Arial",
     40,
     400,
     false,
     kRed,
     0,
     TopRight},
    {"middle_serif_italic_white",
     {3000, 2000},
     {},
     "Grandma's garden",
     "Times New Roman",
     -36,
     400,
     true,
     kWhite,
     0,
     Middle},
    {"mono_small_cyan", {4000, 3000}, {}, "IMG 0001", "Courier New", -14, 400, false, kCyan, 0, LowerLeft},
    {"after_crop_added_where_put",
     {4000, 3000},
     {340, 200},
     "After crop",
     "Arial",
     -28,
     700,
     false,
     kYellow,
     0,
     WhereAdded},
    {"after_crop_placed",
     {4000, 3000},
     {120, 60},
     "Cropped",
     "DejaVu Sans",
     -48,
     400,
     false,
     kRed,
     0,
     LowerLeft},
    {"half_turn",
     {4000, 3000},
     {},
     "Upside",
     "Arial",
     -40,
     700,
     false,
     kYellow,
     IDC_TRANSFORM_ROTATE180,
     TopRight},
    {"flip_and_crop",
     {3000, 2000},
     {200, 100},
     "Flipped",
     "Arial",
     30,
     700,
     false,
     kWhite,
     IDC_TRANSFORM_FLIP,
     Middle},
    {"mirror_portrait",
     {2000, 3000},
     {},
     "Mirror",
     "Arial",
     -52,
     700,
     true,
     kRed,
     IDC_TRANSFORM_MIRROR,
     LowerLeft},
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextBurnTable : public TextBurn, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(TextBurnTable, TheCopyShowsTheTextWhereTheCanvasShowsIt)
{
    const TextCase& c = GetParam();
    const std::unique_ptr<CModifyDialog> editor = OpenOnPicture(c.picture.width(), c.picture.height());
    CModifyDialog& dialog = *editor;
    CEditorDriver drive(dialog);
    CPictureEditCanvas& canvas = dialog.Canvas();
    if (!c.cropCorner.isNull()) drive.CropFromTopLeft(c.cropCorner);
    drive.AddText();
    ASSERT_EQ(canvas.Items().size(), 1u);
    drive.TypeText(QString::fromUtf8(c.text));
    ChooseFont(drive, *m_ui, MakeFontChoice(c.face, c.height, c.weight, c.italic));
    ChooseColour(drive, *m_ui, c.colour);
    const QSize shown(canvas.GetShownWidth(), canvas.GetShownHeight());
    const QPoint to = c.place(shown, canvas.Items().front()->Rect().size());
    if (to != QPoint(-1, -1)) PlaceText(drive, dialog, to);
    if (c.turn) drive.ClickPageButton(0, c.turn);
    const QRect box = canvas.Items().front()->Rect();
    ASSERT_TRUE(QRect(QPoint(0, 0), shown).contains(box)) << "the text lies on the picture";

    const CBurnt burnt = SaveAndFind(dialog, c.colour);
    ExpectSamePlaceAndSize(burnt, c.name);
    SaveSideBySide(QString::fromLatin1(c.name), canvas.grab().toImage(), burnt.copy);
    dialog.OnCancelButton();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBurnTable, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored text records replay to the box they name and burn there; a record written with a negative
// height by the earlier sizing (a box lower than its line) shows its text too. Records read from a
// project file keep no whole font: the height and face come from the record.
struct ReplayCase
{
    const char* name;
    std::vector<int> turnsBefore; // geometric records before the text
    QRect box;
    int height;
    int weight;
};

const ReplayCase kReplayCases[] = {
    {"negative_height_old_box", {}, {40, 320, 425, 68}, -64, 700},
    {"negative_height_fitted_box", {}, {20, 390, 490, 76}, -64, 700},
    {"positive_height", {}, {300, 40, 200, 36}, 32, 400},
    {"after_quarter_turn_left", {kEditRotateLeft90}, {20, 400, 300, 50}, -40, 700},
    {"after_quarter_turn_right_and_flip",
     {kEditRotateRight90, kEditFlipHorizontally},
     {60, 80, 250, 40},
     -30,
     400},
};

void PrintTo(const ReplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextReplayTable : public TextBurn, public ::testing::WithParamInterface<ReplayCase>
{
};

TEST_P(TextReplayTable, AStoredTextComesBackAtItsBoxAndBurnsThere)
{
    const ReplayCase& c = GetParam();
    CSlideImageItem* picture = OnePicture(4000, 3000);
    for (int kind : c.turnsBefore)
        picture->AppendEditRecord(std::make_unique<CEditRecord>(), kind);
    auto text = std::make_unique<CTextEditRecord>();
    text->m_strText = QStringLiteral("Insert text here!");
    text->x = c.box.x();
    text->y = c.box.y();
    text->cx = c.box.width();
    text->cy = c.box.height();
    text->m_szFontName = QStringLiteral("Arial");
    text->m_nFontHeight = c.height;
    text->m_nFontWeight = c.weight;
    text->m_crFontColor = kYellow;
    picture->AppendEditRecord(std::move(text), kEditText);
    picture->m_bEdited = 0; // as read from a project file
    // An edited copy of the title exists, so the records are replayed.
    QFile stub(g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp/photo.bmp"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.close();

    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(picture, 0);
    dialog.show();
    CPictureEditCanvas& canvas = dialog.Canvas();
    ASSERT_EQ(canvas.Items().size(), 1u);
    EXPECT_EQ(canvas.Items().front()->Rect(), c.box) << "replayed at the stored box";
    const CBurnt burnt = SaveAndFind(dialog, kYellow);
    ExpectSamePlaceAndSize(burnt, c.name);
    SaveSideBySide(QStringLiteral("replay_") + QString::fromLatin1(c.name), canvas.grab().toImage(),
                   burnt.copy);
    // Stored again in the same format: the box and the negative height as they were.
    const auto* stored = dynamic_cast<const CTextEditRecord*>(
        picture->m_editRecords.GetAt(picture->m_editRecords.GetCount() - 1));
    ASSERT_TRUE(stored);
    EXPECT_EQ(QRect(stored->x, stored->y, stored->cx, stored->cy), c.box);
    EXPECT_EQ(stored->m_nFontHeight, c.height);
    dialog.OnCancelButton();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextReplayTable, ::testing::ValuesIn(kReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ink of the text drawn in the item's font into a box of the width and as high as any text
// needs: all of it, as a box that cuts nothing shows it.
CInk WholeTextInk(const CCanvasTextItem& item, int width, uint32_t colour)
{
    CCanvasTextItem whole(QRect(0, 0, width, 2000), item.GetText(), item.LogFont(), colour,
                          item.LogFont().lfWeight, item.LogFont().lfItalic);
    QImage blank(width, 2000, QImage::Format_RGB32);
    blank.fill(Qt::black);
    QImage drawn = blank;
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::TextAntialiasing);
    whole.Draw(painter, 0, 0);
    painter.end();
    return FindInk(drawn, blank, drawn.rect(), RgbFromColorRef(colour));
}

struct TypedCase
{
    const char* name;
    QSize picture;
    int height;    // the font dialog's answer before typing, 0 for the new text's own font
    QString typed; // '\n' typed as Enter
    int lines;     // lines the grown box shows at least; 1: exactly one
};

const TypedCase kTypedCases[] = {
    {"OneLine", {640, 480}, 0, QStringLiteral("Ciao Roma 2026"), 1},
    {"TwoParagraphsLargerFont", {1200, 900}, -28, QStringLiteral("Ciao\nRoma 2026, Piazza Navona"), 2},
    // Wider than a narrow picture: the box stops at the canvas's width and wraps.
    {"WiderThanThePicture", {300, 1200}, -24, QStringLiteral("Ciao Roma 2026 dalla Piazza Navona"), 3},
};

class TypedText : public TextBurn, public ::testing::WithParamInterface<TypedCase>
{
};

// What the user types shows whole: the new text's box grows with it, within the canvas, and the
// copy burns the same text at the same place.
TEST_P(TypedText, ShowsWholeOnTheCanvasAndInTheCopy)
{
    const TypedCase& c = GetParam();
    const std::unique_ptr<CModifyDialog> editor = OpenOnPicture(c.picture.width(), c.picture.height());
    CModifyDialog& dialog = *editor;
    CSlideImageItem* picture = dialog.Picture();
    CEditorDriver drive(dialog);
    CPictureEditCanvas& canvas = dialog.Canvas();
    drive.AddText();
    if (c.height != 0) ChooseFont(drive, *m_ui, MakeFontChoice(QStringLiteral("Arial"), c.height, 700));
    ChooseColour(drive, *m_ui, kRed);
    drive.TypeText(c.typed);
    ASSERT_EQ(canvas.Items().size(), 1u);
    auto& item = static_cast<CCanvasTextItem&>(*canvas.Items().front());
    ASSERT_EQ(item.GetText(), c.typed);
    EXPECT_TRUE(canvas.GetLogicalRect().contains(item.Rect())) << "the box stays on the canvas";
    EXPECT_TRUE(picture->m_bModifiedInEditor);

    const CInk whole = WholeTextInk(item, item.cx, kRed);
    const CInk shown = CanvasInk(canvas, kRed, nullptr);
    ASSERT_GT(whole.count, 50);
    EXPECT_EQ(shown.box.size(), whole.box.size()) << "the canvas shows every line whole";
    const int lineHeight = item.MeasureOneLine().height();
    EXPECT_GT(whole.box.height(), (c.lines - 1) * lineHeight);
    if (c.lines == 1) {
        EXPECT_LE(whole.box.height(), lineHeight);
    } else if (c.lines > 2) {
        EXPECT_EQ(item.cx, canvas.GetShownWidth()) << "as wide as the canvas, no wider";
    }

    const CBurnt burnt = SaveAndFind(dialog, kRed);
    ExpectSamePlaceAndSize(burnt, c.name, c.height != 0);
    SaveSideBySide(QStringLiteral("typed_") + QString::fromLatin1(c.name), canvas.grab().toImage(),
                   burnt.copy);
    dialog.OnCancelButton();
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedText, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's case through to what the slide show shows: the thumbnail and a frame of the video hold
// the yellow text inside the box scaled to their size.
TEST_F(TextBurn, ThumbnailAndVideoShowTheTextInItsBox)
{
    CSlideImageItem* picture = OnePicture(4000, 3000);
    QRect box;
    {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CEditorDriver drive(dialog);
        drive.AddText();
        ChooseFont(drive, *m_ui, MakeFontChoice(QStringLiteral("Arial"), -64, 700));
        ChooseColour(drive, *m_ui, kYellow);
        PlaceText(drive, dialog, QPoint(4, 480 - dialog.Canvas().Items().front()->cy - 4));
        box = dialog.Canvas().Items().front()->Rect();
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        dialog.OnCancelButton();
    }
    auto yellowIn = [](const QImage& image, const QRect& allowed) {
        int inside = 0, outside = 0;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                if (qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) < 60)
                    ++(allowed.contains(x, y) ? inside : outside);
            }
        return std::pair(inside, outside);
    };
    // Canvas 640 x 480: the thumbnail is 80 x 60 (an eighth), the frame 640 x 480 (the same).
    const auto [thumbInside, thumbOutside] = yellowIn(picture->m_thumbnail, Grown(Scaled(box, 0.125), 2));
    EXPECT_GT(thumbInside, 10);
    EXPECT_EQ(thumbOutside, 0);

    const CRenderSlideshow render = MakeRenderSlideshow(*g_Project.GetSlideshow(0));
    CRecordingSink sink(true);
    CRenderSession session(kRenderEncode, 640, 480, &sink, nullptr);
    session.Context().m_pSlideshow = &render;
    ASSERT_EQ(RenderSlideshow(session.Context(), 25), 0);
    ASSERT_GT(sink.Count(), 30);
    const auto [frameInside, frameOutside] = yellowIn(sink.Frames().back(), Grown(box, 3));
    EXPECT_GT(frameInside, 500);
    EXPECT_EQ(frameOutside, 0);
}

} // namespace
