/*
 * Runs a repeating timer while the box is visible and ends the dialog as OK when the count reaches
 * zero. Hiding stops the timer without resetting the count, so a box shown again goes on from
 * where it was.
 */
#include "widgets/countdownbox.h"

#include "platform/uiservices.h"

#include <QPushButton>

CCountdownMessageBox::CCountdownMessageBox(const QString& caption, const QString& text, int seconds,
                                           QWidget* parent, int tickMs)
    : CMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent),
      m_nSecondsLeft(std::max(0, seconds))
{
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Cancel);
    // An interval of 0 would fire on every pass of the event loop.
    m_timer.setInterval(std::max(1, tickMs));
    connect(&m_timer, &QTimer::timeout, this, &CCountdownMessageBox::Tick);
    ShowSecondsLeft();
}

void CCountdownMessageBox::showEvent(QShowEvent* event)
{
    CMessageBox::showEvent(event);
    // The count starts when the user can see it.
    if (!m_timer.isActive()) {
        // With nothing to count, done waits for the event loop, so it runs after this show event
        // has returned.
        if (m_nSecondsLeft == 0)
            QTimer::singleShot(0, this, [this] { done(QMessageBox::Ok); });
        else
            m_timer.start();
    }
}

void CCountdownMessageBox::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    CMessageBox::hideEvent(event);
}

void CCountdownMessageBox::Tick()
{
    // From 3 the captions are 3, 2, 1, 0, and the third tick closes the box.
    if (m_nSecondsLeft > 0) --m_nSecondsLeft;
    ShowSecondsLeft();
    if (m_nSecondsLeft == 0) {
        m_timer.stop();
        done(QMessageBox::Ok);
    }
}

void CCountdownMessageBox::ShowSecondsLeft()
{
    if (QAbstractButton* ok = button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK (%1)").arg(m_nSecondsLeft));
}

int RunCountdownMessageBox(const QString& text, const QString& caption, int seconds, QWidget* parent,
                           int tickMs)
{
    CCountdownMessageBox box(caption, text, seconds, parent, tickMs);
    return box.exec() == QMessageBox::Ok ? kIdOk : kIdCancel;
}
