#include "engine/dsp/SineTable.h"

#include <cmath>

namespace zr5
{

static std::array<float, sineTableSize> makeSineTable()
{
    std::array<float, sineTableSize> table {};
    constexpr double twoPi = 6.283185307179586476925286766559;

    // The second half mirrors the first, so element k is exactly the negative of element 2300 - k.
    for (int k = 0; k <= sineTableSize / 2; ++k)
        table[(size_t) k] = (float) std::sin (twoPi * k / sineTableSize);

    table[sineTableSize / 2] = 0.0f;

    for (int k = 1; k < sineTableSize / 2; ++k)
        table[(size_t) (sineTableSize - k)] = -table[(size_t) k];

    return table;
}

const std::array<float, sineTableSize> sineTable = makeSineTable();

} // namespace zr5
