/*
 * Runs a nested event loop beside a repeating timer that polls the caller's end condition.
 */
#include "platform/localloop.h"

#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int kEndCheckMs = 5;
}

void ExecLocalLoop(QEventLoop& loop, const QObject* owner, const std::function<bool()>& ended)
{
    // A quit before exec has no effect, so an end already reached returns here.
    if (ended()) return;
    QTimer check;
    check.setInterval(kEndCheckMs);
    QObject::connect(&check, &QTimer::timeout, owner ? owner : &loop, [&loop, &ended] {
        if (ended()) loop.quit();
    });
    check.start();
    loop.exec();
}
