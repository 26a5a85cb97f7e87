#include "render/fadelayer.h"
#include "render/renderimage.h"
#include "render/rowsavx2.h"
#include "render/transitionloop.h"
#include "render/transitiontable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr size_t kMaxWeightTable = size_t(1) << 22;

} // namespace

CFadeLayer::CFadeLayer(int width, int height)
    : m_nWidth(width), m_nHeight(height), m_entry(size_t(width) * height, kNever)
{
}

int SubStepsFor(double d)
{
    if (!(d > 1)) return 1;
    return int(std::min(d + 1, double(1 << 20)));
}

int CFadeLayer::FirstAbove(double v, double step)
{
    if (!(step > 0) || !std::isfinite(v)) return kNever;
    const double k = std::floor(v / step) + 1;
    return k < 1 ? 1 : (k >= double(kNever) ? kNever : int(k));
}

int CFadeLayer::FirstReaching(double v, double step)
{
    if (!(step > 0) || !std::isfinite(v)) return kNever;
    const double k = std::ceil(v / step);
    return k < 1 ? 1 : (k >= double(kNever) ? kNever : int(k));
}

void CFadeLayer::SetDecay(double f)
{
    m_dDecay = std::clamp(std::isfinite(f) ? f : 1.0, 0.0, 1.0);
    m_weights.clear();
    m_weights.push_back(256); // m = 0: untouched
    double a = 1;
    while (m_weights.size() < kMaxWeightTable) {
        a *= m_dDecay;
        const int w = int(std::lround(a * 256));
        m_weights.push_back(uint16_t(w));
        if (w == 0 || m_dDecay >= 1) break;
    }
}

int CFadeLayer::Weight(long long m) const
{
    if (m <= 0) return 256;
    if (m < (long long)m_weights.size()) return m_weights[size_t(m)];
    if (m_dDecay >= 1) return 256;
    if (m_weights.back() == 0) return 0;
    return int(std::lround(std::pow(m_dDecay, double(m)) * 256));
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Compose's row eight pixels at a time, for tables whose last weight holds for every m past them. The
// sums fit in 32 bits: done + 1 - e lies in [done + 1 - INT_MAX, done]. Returns where it stopped.
__attribute__((target("avx2"))) int ComposeRowAvx2(const int* e, const uint32_t* o, const uint32_t* n,
                                                   uint32_t* d, int width, int done, const uint16_t* table,
                                                   int tableEnd)
{
    const __m256i next = _mm256_set1_epi32(done + 1), one = _mm256_set1_epi32(1);
    const __m256i last = _mm256_set1_epi32(tableEnd - 1), full = _mm256_set1_epi32(256);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    // Weight k read as the upper half of the 32 bits from k - 1, so no read passes the table's end.
    const int* words = reinterpret_cast<const int*>(table);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i m = _mm256_sub_epi32(next, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + x)));
        const __m256i before = _mm256_sub_epi32(_mm256_min_epi32(_mm256_max_epi32(m, one), last), one);
        __m256i wt = _mm256_srli_epi32(_mm256_i32gather_epi32(words, before, 2), 16);
        wt = _mm256_blendv_epi8(wt, full, _mm256_cmpgt_epi32(one, m));
        __m256i wl, wh;
        SpreadWeightsAvx2(wt, wl, wh);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_or_si256(LerpPixelsAvx2(a, b, wl, wh), opaque));
    }
    return x;
}
#endif

} // namespace

void CFadeLayer::Compose(QImage& frame, const QImage& oldPicture, const QImage& newPicture, long long done)
{
    const int w = std::min(m_nWidth, frame.width()), h = std::min(m_nHeight, frame.height());
    const long long tableEnd = (long long)m_weights.size();
    // Past the table every m weighs as its last entry, unless the decay never reached 0 within it.
    const bool lastHolds = m_dDecay >= 1 || (!m_weights.empty() && m_weights.back() == 0);
    const bool vector = RowsInAvx2() && lastHolds && tableEnd >= 2 && done >= 0 && done < INT_MAX;
    for (int y = 0; y < h; ++y) {
        const int* e = m_entry.data() + size_t(y) * m_nWidth;
        const uint32_t* o = reinterpret_cast<const uint32_t*>(oldPicture.constScanLine(y));
        const uint32_t* n = reinterpret_cast<const uint32_t*>(newPicture.constScanLine(y));
        uint32_t* d = reinterpret_cast<uint32_t*>(frame.scanLine(y));
        int x = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (vector) x = ComposeRowAvx2(e, o, n, d, w, int(done), m_weights.data(), int(tableEnd));
#endif
        for (; x < w; ++x) {
            const long long m = done - e[x] + 1;
            if (m <= 0) {
                d[x] = o[x] | 0xff000000u;
                continue;
            }
            const int wt = m < tableEnd ? m_weights[size_t(m)] : Weight(m);
            d[x] = (wt == 0 ? n[x] : LerpPixel(n[x], o[x], uint32_t(wt))) | 0xff000000u;
        }
    }
}

namespace {

// Decay per sub-step of distance r against a band width: 0.2 after one band width, hard at width 0.
double DecayFor(double r, double bandWidth)
{
    return bandWidth > 0 ? std::pow(0.2, std::fabs(r) / bandWidth) : 0.0;
}

// The frame loop shared by the mask renderers: s sub-steps per frame.
int RunFade(CTransitionRun& run, CFadeLayer& layer, int subSteps)
{
    return run.Run(
        [&](int i) { layer.Compose(run.Frame(), run.Old(), run.New(), (long long)(i + 1) * subSteps); });
}

} // namespace

int RenderTransitionCircle(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    CFadeLayer layer(run.W, run.H);
    const int W = run.W, H = run.H, band = run.Value2();
    // Distances in rows, the frame's width as it is seen.
    const double par = run.PixelAspect();
    int s = 1;
    if (run.T > 0) {
        const float d = (float(band) + float(W * par)) * float(M_SQRT2) / float(run.T) * 0.5f;
        s = SubStepsFor(d);
        const double r = d / s;
        layer.SetDecay(DecayFor(r, band));
        if (run.Value1() == 0) {
            const double cx = W * 0.5, cy = H * 0.5;
            layer.SetEntries([&](double x, double y) {
                return CFadeLayer::FirstAbove(std::hypot((x - cx) * par, y - cy), r);
            });
        } else if (run.Value1() == 1) {
            const double cx = W / 2, cy = H / 2, outer = std::hypot(W * par, double(H)) / 2;
            layer.SetEntries([&](double x, double y) {
                const double dist = std::hypot((x - cx) * par, y - cy);
                return dist < outer ? CFadeLayer::FirstReaching(outer - dist, r) : CFadeLayer::kNever;
            });
        }
    }
    return RunFade(run, layer, s);
}

int RenderTransitionClock(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    CFadeLayer layer(run.W, run.H);
    const int choice = run.Value1();
    const bool smooth = run.Value2() != 0;
    const int subSteps = smooth ? 5 : 1;
    if (run.T > 0 && choice >= 0 && choice <= 2) {
        static const int fingers[3] = {1, 2, 4};
        const float span = 360.0f / float(fingers[choice]);
        const float perFrame = (smooth ? span * 1.05f : span) / float(run.T);
        const double da = double(perFrame) / subSteps;
        layer.SetDecay(!smooth ? 0.0 : std::pow(0.2, choice == 2 ? 1.0 / 30 : 1.0 / 15));
        const double cx = run.W * 0.5, cy = run.H * 0.5, par = run.PixelAspect();
        layer.SetEntries([&](double x, double y) {
            // Clockwise from twelve o'clock, as on screen.
            double a = std::atan2(y - cy, (x - cx) * par) * 180 / M_PI + 90;
            a = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
            return CFadeLayer::FirstAbove(std::fmod(a, double(span)), da);
        });
    }
    return RunFade(run, layer, subSteps);
}

int RenderTransitionDiagonalSweep(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    CFadeLayer layer(run.W, run.H);
    const int W = run.W, H = run.H, band = run.Value2(), dir = run.Value1();
    int s = 1;
    if (run.T > 0 && (dir == 0 || dir == 1)) {
        const float d = float(2 * W + band) / float(run.T);
        s = SubStepsFor(d);
        const double step = d / s;
        layer.SetDecay(band > 0 ? std::pow(0.2, step / (3.0 * band)) : 0.0);
        // The moving edge runs from P1 at the top to P4 at the bottom, W behind it.
        layer.SetEntries([&](double x, double y) {
            const double lag = double(W) * y / H;
            return dir == 0 ? CFadeLayer::FirstAbove(x + lag, step)
                            : CFadeLayer::FirstAbove(W + lag - x, step);
        });
    }
    return RunFade(run, layer, s);
}

int RenderTransitionShutter(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    CFadeLayer layer(run.W, run.H);
    const int band = run.Value2(), dir = run.Value1();
    int s = 1;
    if (run.T > 0 && (dir == 0 || dir == 1)) {
        const float k = 0.5f + 0.00875f * float(band);
        const float d =
            dir == 0 ? float(run.W) * k / float(run.T) * 0.5f : k * float(run.H) / float(run.T) * 0.5f;
        s = SubStepsFor(d);
        const double grow = 2.0 * d / s;
        layer.SetDecay(DecayFor(d / s, band));
        const double size = dir == 0 ? run.W : run.H;
        const int whole = CFadeLayer::FirstReaching(size * 0.5, grow);
        layer.SetEntries([&](double x, double y) {
            const double p = dir == 0 ? x : y;
            return std::min(
                {CFadeLayer::FirstAbove(p, grow), CFadeLayer::FirstReaching(size - p, grow), whole});
        });
    }
    return RunFade(run, layer, s);
}

int RenderTransitionSweep(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    CFadeLayer layer(run.W, run.H);
    const int band = run.Value2(), dir = run.Value1();
    int s = 1;
    if (run.T > 0 && dir >= 0 && dir <= 3) {
        const float length = float(band + (dir <= 1 ? run.W : run.H));
        const float d = length / float(run.T);
        s = SubStepsFor(d);
        const double r = d / s;
        layer.SetDecay(DecayFor(r, band));
        const double W = run.W, H = run.H;
        layer.SetEntries([&](double x, double y) {
            switch (dir) {
            case 0:
                return CFadeLayer::FirstAbove(x, r);
            case 1:
                return CFadeLayer::FirstReaching(W - x, r);
            case 2:
                return CFadeLayer::FirstReaching(H - y, r);
            default:
                return CFadeLayer::FirstAbove(y, r);
            }
        });
    }
    return RunFade(run, layer, s);
}
