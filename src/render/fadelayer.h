#pragma once

#include <QImage>
#include <climits>
#include <cstdint>
#include <vector>

// The old picture as a layer whose opacity is multiplied by a decay factor f at every sub-step a
// pixel spends inside a growing mask. The masks only grow, so a pixel's opacity after n sub-steps is
// f^(n - e + 1), e being the first sub-step that finds it inside: the layer keeps e per pixel and the
// count exactly, so no rounding can leave a pixel stuck short of transparent.
class CFadeLayer
{
public:
    static constexpr int kNever = INT_MAX;

    CFadeLayer(int width, int height);
    // entryOf(xc, yc) gives the first sub-step (1-based) that has the pixel centre inside the mask.
    template <typename EntryOf> void SetEntries(EntryOf&& entryOf)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                m_entry[size_t(y) * m_nWidth + x] = entryOf(x + 0.5, y + 0.5);
    }
    void SetDecay(double f);
    // frame := new picture with the layer over it, after doneSubSteps sub-steps.
    void Compose(QImage& frame, const QImage& oldPicture, const QImage& newPicture, long long doneSubSteps);

    // Entry helpers: the first k >= 1 with k x step > v (floor) or k x step >= v (ceil).
    static int FirstAbove(double v, double step);
    static int FirstReaching(double v, double step);

private:
    int Weight(long long m) const;

    int m_nWidth, m_nHeight;
    std::vector<int> m_entry;
    std::vector<uint16_t> m_weights; // old-picture weight (0..256) after m sub-steps inside, m >= 1
    double m_dDecay = 0;
};

// Sub-steps per frame for an edge that moves d per frame: none moves more than one pixel.
int SubStepsFor(double d);
