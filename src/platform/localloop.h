#pragma once

#include <functional>

class QEventLoop;
class QObject;

// Runs `loop` until something quits it or `ended` holds. A worker's queued confirmation posted
// while an outer event pass is being delivered can be held back until that pass is over, so a
// wait started inside such a pass also looks at the worker's own end every few milliseconds.
// `ended` is only called while `owner` lives (the loop itself when there is no owner).
void ExecLocalLoop(QEventLoop& loop, const QObject* owner, const std::function<bool()>& ended);
