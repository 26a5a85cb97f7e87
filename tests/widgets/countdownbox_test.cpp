/*
 * Runs the countdown message box for real and answers it in three ways: by letting the time run
 * out, by Escape and by a click on OK. The call blocks in a modal loop until the box closes, so
 * each test arms a timer first, and the timer's callback finds the open box and reads or answers
 * it from inside that loop.
 */
#include "kitstestapp.h"
#include "platform/uiservices.h"
#include "widgets/countdownbox.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kText =
    QStringLiteral("10s later will shutdown the computer!\nIf you do not want to shut down press cancel.");

// The box that is up, once it is.
CCountdownMessageBox* ShownBox()
{
    // Null both when no modal window is up and when the one that is up has another type.
    return qobject_cast<CCountdownMessageBox*>(QApplication::activeModalWidget());
}

TEST(CountdownMessageBox, AnswersOkWhenTheTimeRunsOut)
{
    EnsureKitsApp();
    QStringList okTexts;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CCountdownMessageBox* box = ShownBox()) {
            const QString text = box->button(QMessageBox::Ok)->text();
            // Only changes are recorded, so polling every 5 ms during a 200 ms tick adds each text
            // once.
            if (okTexts.isEmpty() || okTexts.back() != text) okTexts.append(text);
        }
    });
    watch.start();
    // Ticks long enough for the watcher to see each text even in a slow (sanitizer) build.
    EXPECT_EQ(RunCountdownMessageBox(kText, QStringLiteral("Shut down"), 3, nullptr, 200), kIdOk);
    // The OK button counted the seconds down, from the full time.
    ASSERT_GE(okTexts.size(), 2);
    EXPECT_EQ(okTexts.front(), "OK (3)");
    EXPECT_TRUE(okTexts.contains("OK (2)"));
}

TEST(CountdownMessageBox, EscapeAnswersCancelBeforeTheTime)
{
    EnsureKitsApp();
    bool saved = false;
    QTimer::singleShot(20, [&] {
        CCountdownMessageBox* box = ShownBox();
        // A failed ASSERT leaves only this callback; the box would then count down to OK and fail
        // the expectations below.
        ASSERT_NE(box, nullptr);
        if (!saved) SaveToGallery(box, QStringLiteral("countdownbox"));
        saved = true;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(RunCountdownMessageBox(kText, QStringLiteral("Shut down"), 10, nullptr, 1000), kIdCancel);
    EXPECT_TRUE(saved);
}

TEST(CountdownMessageBox, ClickingOkAnswersOkAtOnce)
{
    EnsureKitsApp();
    QTimer::singleShot(20, [] {
        if (CCountdownMessageBox* box = ShownBox()) {
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        }
    });
    EXPECT_EQ(RunCountdownMessageBox(kText, QStringLiteral("Shut down"), 10, nullptr, 1000), kIdOk);
}

} // namespace
