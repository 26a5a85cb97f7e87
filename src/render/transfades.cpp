#include "render/renderimage.h"
#include "render/transitionloop.h"
#include "render/transitiontable.h"

// Alpha: a cross-fade (mode 0), or through white (1) or black (2): the old picture under a veil
// that thickens in the first half, the new picture out of the veil in the second.
int RenderTransitionAlpha(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    const int mode = run.Value1();
    const uint32_t tint = mode == 1 ? 0xffffffffu : 0xff000000u;
    const int T = run.T, half = T / 2;
    return run.Run([&](int i) {
        if (mode == 0) {
            BlendImages(run.Frame(), run.Old(), run.New(), OpacityWeight(float(i + 1) / float(T)));
        } else if (mode == 1 || mode == 2) {
            if (i < half) {
                const float a = float(i + 1) * 2 / float(T);
                BlendColourImage(run.Frame(), tint, run.Old(), 256 - OpacityWeight(a));
            } else {
                const float a = float(i - half + 1) * 2 / float(T);
                BlendColourImage(run.Frame(), tint, run.New(), OpacityWeight(a));
            }
        }
        // Any other mode draws nothing: the old picture stays until the still frames.
    });
}
