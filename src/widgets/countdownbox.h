#pragma once

#include "widgets/messagebox.h"

#include <QTimer>

// A question with OK and Cancel whose OK button counts the seconds down ("OK (10)") and answers
// OK when they run out. Escape or Cancel answers Cancel.
class CCountdownMessageBox : public CMessageBox
{
    Q_OBJECT
public:
    // tickMs is the length of one counted second (tests shorten it).
    CCountdownMessageBox(const QString& caption, const QString& text, int seconds, QWidget* parent = nullptr,
                         int tickMs = 1000);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Tick();
    void ShowSecondsLeft();

    QTimer m_timer;
    int m_nSecondsLeft;
};

// Runs the box modally; kIdOk (also when the time ran out) or kIdCancel.
int RunCountdownMessageBox(const QString& text, const QString& caption, int seconds,
                           QWidget* parent = nullptr, int tickMs = 1000);
