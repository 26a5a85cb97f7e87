#include "support/eventwait.h"
#include "widgets/colorbutton.h"
#include "widgets/dialogunits.h"
#include "widgets/screenfit.h"
#include "widgets/skinbutton.h"
#include "widgettestapp.h"

#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

TEST(DialogUnits, ScaleByTheDialogFontsBaseUnits)
{
    EnsureWidgetApp();
    const QSize base = DialogBaseUnits();
    // An 8-point sans font: a few pixels wide, a dozen or so high.
    EXPECT_GE(base.width(), 4);
    EXPECT_LE(base.width(), 9);
    EXPECT_GE(base.height(), 9);
    EXPECT_LE(base.height(), 18);
    EXPECT_EQ(DialogFont().pointSize(), 8);
    EXPECT_EQ(DialogUnitsToPixelsX(4), base.width());
    EXPECT_EQ(DialogUnitsToPixelsY(8), base.height());
    EXPECT_EQ(DialogUnitsToPixels(QRect(4, 8, 40, 16)),
              QRect(base.width(), base.height(), 10 * base.width(), 2 * base.height()));
    EXPECT_EQ(DialogUnitsToPixelsX(0), 0);
}

// Under a skin whose padding leaves too little room, a plain button takes a narrower padding of its
// own; a skinned button, or one derived from it, draws its own face and keeps the skin's.
TEST(DialogUnits, NarrowerPaddingOnlyForPlainButtons)
{
    EnsureWidgetApp();
    QDialog host;
    host.setStyleSheet(QStringLiteral("QPushButton { padding-left: 40px; padding-right: 40px; }"));
    const struct
    {
        const char* name;
        QPushButton* button;
        bool narrowed;
    } cases[] = {{"plain", new QPushButton(&host), true},
                 {"skinned", new CSkinButton(&host), false},
                 {"derived from the skinned", new CColorSwatchButton(&host), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.button->setFixedSize(100, 24);
        c.button->setText(QStringLiteral("Caption"));
        c.button->ensurePolished();
        ASSERT_TRUE(c.button->style()->inherits("QStyleSheetStyle"));
        FitButtonText(c.button);
        EXPECT_EQ(c.button->styleSheet().contains(QStringLiteral("padding-left: 2px")), c.narrowed);
    }
}

namespace {

struct ScreenFitCase
{
    const char* name;
    int width, height; // the dialog's fixed size, in parts of the screen's available area (percent)
    bool shrinks;
};

class FitToScreen : public testing::TestWithParam<ScreenFitCase>
{
};

// A fixed layout larger than the screen shrinks as a whole (places, sizes, fonts) and its controls
// still take clicks; one that fits keeps its size.
TEST_P(FitToScreen, DialogLargerThanTheScreenIsScaledToFitAndStaysUsable)
{
    EnsureWidgetApp();
    const ScreenFitCase& c = GetParam();
    QDialog dialog;
    const QRect available = dialog.screen()->availableGeometry();
    const QSize size(available.width() * c.width / 100, available.height() * c.height / 100);
    dialog.setFixedSize(size);
    dialog.setFont(DialogFont());
    auto* button = new QPushButton(QStringLiteral("Next Pic"), &dialog);
    const QRect place(size.width() - 120, size.height() - 40, 100, 24);
    button->setGeometry(place);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const double pointSize = dialog.font().pointSizeF();

    const double factor = FitWindowToScreen(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    if (!c.shrinks) {
        EXPECT_EQ(factor, 1.0);
        EXPECT_EQ(dialog.size(), size);
        EXPECT_EQ(button->geometry(), place);
    } else {
        EXPECT_LT(factor, 1.0);
        EXPECT_LE(dialog.width(), available.width()) << dialog.width() << " on " << available.width();
        EXPECT_LE(dialog.height(), available.height()) << dialog.height() << " on " << available.height();
        EXPECT_NEAR(dialog.width(), size.width() * factor, 1.0);
        // The button keeps its place in the layout, shrunk by the same factor, and so does its text.
        EXPECT_NEAR(button->x(), place.x() * factor, 1.0);
        EXPECT_NEAR(button->width(), place.width() * factor, 1.0);
        EXPECT_NEAR(button->font().pointSizeF(), pointSize * factor, 0.01);
        EXPECT_TRUE(dialog.rect().contains(button->geometry()));
    }
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitToScreen,
                         testing::Values(ScreenFitCase{"Fits", 60, 50, false},
                                         ScreenFitCase{"Wider", 130, 60, true},
                                         ScreenFitCase{"Taller", 70, 140, true},
                                         ScreenFitCase{"Both", 150, 150, true}),
                         [](const testing::TestParamInfo<ScreenFitCase>& info) { return info.param.name; });

} // namespace
