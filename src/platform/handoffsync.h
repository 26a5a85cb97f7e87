#pragma once

// Qt's event queue is locked with its own futex-based mutex, which ThreadSanitizer cannot see when
// Qt is not built with it: an event made on a worker and handled on the UI thread then looks like
// a race. These mark the hand-off as the queue orders it; without ThreadSanitizer they are nothing.
#if defined(__SANITIZE_THREAD__)
#define TM_HANDOFF_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TM_HANDOFF_ANNOTATIONS 1
#endif
#endif

#ifdef TM_HANDOFF_ANNOTATIONS
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
// The posting thread, once the object is complete and before it is queued.
inline void HandoffRelease(const void* object)
{
    __tsan_release(const_cast<void*>(object));
}
// The receiving thread, before it reads the object.
inline void HandoffAcquire(const void* object)
{
    __tsan_acquire(const_cast<void*>(object));
}
#else
inline void HandoffRelease(const void*) {}
inline void HandoffAcquire(const void*) {}
#endif

// The same for a worker's queued signals, whose events Qt makes: an emit from a worker thread is
// marked posted, the slot it reaches on the UI thread marks it arrived. One mark serves all, as the
// queue's lock orders every post before every later delivery.
inline const void* HandoffQueueMark()
{
    static const char mark = 0;
    return &mark;
}
inline void HandoffPosted()
{
    HandoffRelease(HandoffQueueMark());
}
inline void HandoffArrived()
{
    HandoffAcquire(HandoffQueueMark());
}
