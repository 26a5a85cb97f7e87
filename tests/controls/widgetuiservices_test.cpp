/*
 * Tests the message box and the folder dialog against the real modal Qt dialogs they open. Each
 * test first arms a zero-delay timer and then makes the blocking call. The dialog's own event loop
 * runs the timer, which inspects and answers the dialog, and that lets the call return its result.
 * The answer must be armed before the call, or nothing would end the dialog.
 */
#include "controls/widgetuiservices.h"
#include "recordingui.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next modal dialog once it is up.
template <typename Answer> void AnswerNextDialog(Answer answer)
{
    // The lambda holds a shared pointer to itself, so it is still alive after this function
    // returns and can queue itself again every 10 ms.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, poll] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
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
        AnswerNextDialog([&, press = c.press](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            shownText = box->text();
            box->button(press)->click();
        });
        EXPECT_EQ(ui.MessageBox("Do you want to quit?", "Query", c.buttons, kMbIconQuestion), c.result);
        EXPECT_EQ(shownText, "Do you want to quit?");
    }
}

TEST(WidgetUiServices, FolderDialogStartsAtTheFolderAndCancelGivesNothing)
{
    EnsureApplication();
    QTemporaryDir dir(qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath()) + "/folderdlg-XXXXXX");
    // Both sides are compared in canonical form, so a symbolic link in the temporary path cannot
    // make one folder look like two.
    const QString start = QDir(dir.path()).canonicalPath();
    CWidgetUiServices ui;
    QString seen;
    AnswerNextDialog([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        seen = QDir(dialog->directory().absolutePath()).canonicalPath();
        dialog->reject();
    });
    EXPECT_TRUE(ui.GetFolder("Please select a destination folder", start).isEmpty());
    EXPECT_EQ(seen, start);
}

} // namespace
