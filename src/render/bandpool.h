#pragma once

#include <functional>

// Splits per-frame pixel loops into horizontal bands run side by side on a small persistent pool of
// threads (shared by every render). Each band writes only its own rows, so the result is the same as
// one pass over all rows. The calling thread works on the bands too and returns when all are done.
class CBandPool
{
public:
    // The process-wide pool: min(hardware threads - 1, 4) workers.
    static CBandPool& Instance();

    // Runs fn(first, last) over [0, rows) in bands of at least minRows rows (fewer bands when there
    // are few rows); with one band, or when banding is off, on the calling thread only.
    void Run(int rows, int minRows, const std::function<void(int, int)>& fn);

    // Bands per call at most (1 means single-threaded); used to compare banded and unbanded output.
    int MaxBands() const;
    void SetMaxBands(int bands);

    // Bands per call of the calling thread's own calls at most (0: the pool's limit). A render that
    // runs beside others takes one: the cores are busy anyway, and its bands only cost wake-ups.
    static void SetThreadMaxBands(int bands);

    ~CBandPool();
    CBandPool(const CBandPool&) = delete;
    CBandPool& operator=(const CBandPool&) = delete;

private:
    explicit CBandPool(int workers);
    struct CImpl;
    CImpl* m_pImpl;
};

// CBandPool::Instance().Run(rows, 16, fn).
void RunInBands(int rows, const std::function<void(int, int)>& fn);
