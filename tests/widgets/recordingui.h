#pragma once

#include "platform/uiservices.h"
#include "support/eventwait.h"
#include "support/fakeui.h"
#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The widget tests share one application object, whoever makes it first.
// The resources come from the source tree.
inline void EnsureApplication()
{
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "controls_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs the event loop (and deferred deletes) until the condition holds or the time is up.
template <typename Condition> bool WaitFor(Condition condition, int milliseconds = kEventWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}
