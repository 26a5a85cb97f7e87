#include "widgets/dialogunits.h"
#include "widgettestapp.h"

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
