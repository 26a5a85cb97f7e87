#include "recordingui.h"
#include "support/gallerydir.h"
#include "widgets/countdownbox.h"
#include "widgets/widgetuiservices.h"

#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers the next modal dialog of type Dialog once it is up. A dialog still up after the limit (none
// of that type came, or the answer did not close it) fails the test and is closed, so exec() returns
// rather than waiting forever for input.
template <typename Dialog, typename Answer> struct CDialogAnswerer
{
    struct State
    {
        QElapsedTimer clock;
        bool answered = false;
        QPointer<Dialog> dialog;
    };
    Answer answer;
    std::shared_ptr<State> state;
    int limitMs;

    void operator()() const
    {
        if (state->answered && (!state->dialog || !state->dialog->isVisible())) return; // closed: done
        QWidget* modal = QApplication::activeModalWidget();
        if (!state->answered) {
            if (auto* dialog = qobject_cast<Dialog*>(modal)) {
                state->answered = true;
                state->dialog = dialog;
                answer(dialog);
            }
        }
        if (state->clock.elapsed() > limitMs) {
            ADD_FAILURE() << "a modal dialog was still waiting for input after " << limitMs << " ms";
            if (state->dialog) state->dialog->close();
            if (modal) modal->close();
            return;
        }
        QTimer::singleShot(10, *this);
    }
};

template <typename Dialog, typename Answer> void AnswerNextDialog(Answer answer, int limitMs = kEventWaitMs)
{
    using Answerer = CDialogAnswerer<Dialog, Answer>;
    auto state = std::make_shared<typename Answerer::State>();
    state->clock.start();
    QTimer::singleShot(0, Answerer{answer, state, limitMs});
}

TEST(WidgetUiServices, MessageBoxButtonsMapToTheirResults)
{
    EnsureApplication();
    CWidgetUiServices ui;
    struct Case
    {
        int buttons;
        QMessageBox::StandardButton press;
        int result;
    };
    for (const Case& c : {Case{kMbOk, QMessageBox::Ok, kIdOk}, Case{kMbYesNo, QMessageBox::No, kIdNo},
                          Case{kMbYesNoCancel, QMessageBox::Yes, kIdYes},
                          Case{kMbOkCancel, QMessageBox::Cancel, kIdCancel}}) {
        QString shownText;
        AnswerNextDialog<QMessageBox>([&, press = c.press](QMessageBox* box) {
            shownText = box->text();
            box->button(press)->click();
        });
        EXPECT_EQ(ui.MessageBox("Do you want to quit?", "Query", c.buttons, kMbIconQuestion), c.result);
        EXPECT_EQ(shownText, "Do you want to quit?");
    }
}

// What a window manager's frame needs to show a title whole: the title in the desktop's title
// font, bold as frames draw it, beside the frame's three buttons.
int FrameTitleWidth(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 3 * metrics.height();
}

// A box is at least as wide as its title needs, however short its text: the plain box and the
// countdown box alike (the large-font and desktop runs check it at their resolutions).
TEST(WidgetUiServices, MessageBoxIsAsWideAsItsTitleNeedsAndFitsItsText)
{
    EnsureApplication();
    CWidgetUiServices ui;
    const struct
    {
        const char* caption;
        const char* text;
    } cases[] = {{"Tavin Morvane", "Make video files successful!"},
                 {"Tavin Morvane", "Rotate successful!"},
                 {"Tavin Morvane", "Done"},
                 {"A caption far longer than the line of text it stands over", "Done"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int width = 0;
        AnswerNextDialog<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            if (&c == &cases[0]) box->grab().save(GalleryDir() + QStringLiteral("/messagebox_success.png"));
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(ui.MessageBox(c.text, c.caption, kMbOk, kMbIconInformation), kIdOk);
        EXPECT_GE(width, FrameTitleWidth(c.caption)) << c.caption;
        EXPECT_LE(width, QGuiApplication::primaryScreen()->availableGeometry().width());
    }
    int width = 0;
    AnswerNextDialog<QMessageBox>([&](QMessageBox* box) {
        width = box->width();
        box->button(QMessageBox::Cancel)->click();
    });
    const QString caption = QStringLiteral("Tavin Morvane - power off when done");
    EXPECT_EQ(RunCountdownMessageBox(QStringLiteral("Power off?"), caption, 30), kIdCancel);
    EXPECT_GE(width, FrameTitleWidth(caption));
}

TEST(WidgetUiServices, FolderDialogStartsAtTheFolderAndCancelGivesNothing)
{
    EnsureApplication();
    QTemporaryDir dir(qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath()) + "/folderdlg-XXXXXX");
    const QString start = QDir(dir.path()).canonicalPath();
    CWidgetUiServices ui;
    QString seen;
    AnswerNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        seen = QDir(dialog->directory().absolutePath()).canonicalPath();
        dialog->reject();
    });
    EXPECT_TRUE(ui.GetFolder("Please select a destination folder", start).isEmpty());
    EXPECT_EQ(seen, start);
}

TEST(WidgetUiServices, FontDialogStartsAtTheFontAndGivesACharacterHeight)
{
    EnsureApplication();
    CWidgetUiServices ui;
    QFont seen;
    AnswerNextDialog<QFontDialog>([&](QFontDialog* dialog) {
        seen = dialog->currentFont();
        QFont chosen = seen;
        chosen.setPixelSize(24);
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    CFontChoice font{"DejaVu Sans", -20, 700, true, false, false};
    ASSERT_TRUE(ui.GetFont(font));
    EXPECT_EQ(QFontInfo(seen).pixelSize(), 20);
    EXPECT_TRUE(seen.italic());
    EXPECT_EQ(font.height, -24) << "the character height, negative as the descriptions keep it";
    EXPECT_FALSE(font.face.isEmpty());

    AnswerNextDialog<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
    CFontChoice kept{"DejaVu Sans", -20, 400};
    EXPECT_FALSE(ui.GetFont(kept));
    EXPECT_EQ(kept.height, -20);
}

// The font dialog opens on the text's own family and style, also for a face known by an alias
// ("Arial" is drawn with Liberation Sans): an upright regular text does not open as "Oblique".
TEST(WidgetUiServices, FontDialogOpensOnTheTextsOwnStyle)
{
    EnsureApplication();
    const struct
    {
        const char* face;
        int weight;
        bool italic;
        const char* style;
    } cases[] = {
        {"Arial", 400, false, "Regular"},
        {"Arial", 700, false, "Bold"},
        {"Arial", 400, true, "Italic"},
        {"DejaVu Sans", 400, false, "Book"},
        {"DejaVu Sans", 700, true, "Bold Oblique"},
    };
    CWidgetUiServices ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.style);
        const QString drawnFamily = QFontInfo(QFont(QString::fromLatin1(c.face))).family();
        QFont seen;
        AnswerNextDialog<QFontDialog>([&](QFontDialog* dialog) {
            seen = dialog->currentFont();
            dialog->reject();
        });
        CFontChoice font{QString::fromLatin1(c.face), -16, c.weight, c.italic, false, false};
        EXPECT_FALSE(ui.GetFont(font));
        const QFontInfo shown(seen);
        EXPECT_EQ(shown.family(), drawnFamily);
        EXPECT_EQ(shown.styleName(), QString::fromLatin1(c.style));
        EXPECT_EQ(seen.italic(), c.italic);
        EXPECT_EQ(seen.weight(), c.weight);
    }

    // Accepted as it opened, the choice is the text's font again.
    AnswerNextDialog<QFontDialog>([](QFontDialog* dialog) { dialog->accept(); });
    CFontChoice regular{"Arial", -16, 400, false, false, false};
    ASSERT_TRUE(ui.GetFont(regular));
    EXPECT_EQ(regular.weight, 400);
    EXPECT_FALSE(regular.italic);
}

TEST(WidgetUiServices, ColourDialogTakesAndGivesColorRefs)
{
    EnsureApplication();
    CWidgetUiServices ui;
    QColor seen;
    AnswerNextDialog<QColorDialog>([&](QColorDialog* dialog) {
        seen = dialog->currentColor();
        dialog->setCurrentColor(QColor(0, 200, 10));
        dialog->accept();
    });
    uint32_t colour = 0x0000FF; // red
    ASSERT_TRUE(ui.GetColor(colour));
    EXPECT_EQ(seen, QColor(255, 0, 0));
    EXPECT_EQ(colour, 0x0AC800u);
    AnswerNextDialog<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ui.GetColor(colour));
    EXPECT_EQ(colour, 0x0AC800u);
}

} // namespace
