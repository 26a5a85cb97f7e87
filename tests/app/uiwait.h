#pragma once

#include "support/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Runs the event loop until the condition holds or the time is up.
template <class Condition> bool WaitUntil(Condition condition, int milliseconds = kEventWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(10);
    }
    return true;
}

// Polls every 20 ms (from the event loop, so nothing waits inside another loop) until the
// widget `find` gives appears, then runs `act` with it, or with null once the time is up. For the
// modal dialogs and menus that a click is about to open. The polling ends with `scope`, so it never
// outlives what `act` refers to.
template <class T>
void WhenItShows(QObject* scope, std::function<T*()> find, std::function<void(T*)> act,
                 int milliseconds = kEventWaitMs)
{
    auto* poll = new QTimer(scope);
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    QObject::connect(poll, &QTimer::timeout, [poll, timer, find, act, milliseconds] {
        T* widget = find();
        if (!widget && timer->elapsed() < milliseconds) return;
        poll->stop();
        poll->deleteLater();
        act(widget);
    });
    poll->start(20);
}

// The modal dialog of class T that is open now, if any.
template <class T> T* ActiveModal()
{
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// A finder for WhenItShows: the shown message box whose text is one of `texts`, if any.
inline std::function<QMessageBox*()> ShownMessageBox(QStringList texts)
{
    return [texts] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && texts.contains(box->text()))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
}
