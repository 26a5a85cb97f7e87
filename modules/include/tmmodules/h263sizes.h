// The picture sizes baseline H.263 can code (sub-QCIF, QCIF, CIF, 4CIF, 16CIF). C++ only: the
// encoder module falls back to baseline H.263 at these sizes, and the program's tests hold the
// sizes its profiles offer with H.263 to them.
#pragma once

struct H263Size
{
    int width, height;
};

inline constexpr H263Size H263Sizes[] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};

constexpr bool IsH263Size(int width, int height)
{
    for (const H263Size& s : H263Sizes) {
        if (s.width == width && s.height == height) return true;
    }
    return false;
}
