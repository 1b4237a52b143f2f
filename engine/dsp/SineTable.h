#pragma once

#include <array>

namespace zr5
{

/** Number of entries in one cycle of the shared sine table. */
constexpr int sineTableSize = 2300;

/** One cycle of a sine, sin (2 pi k / 2300) for k = 0 .. 2299, peak at index 575.

    Readers keep their own phase in table units wrapped into [0, 2300) and truncate it to an
    index; there is no guard element and no interpolation.
*/
extern const std::array<float, sineTableSize> sineTable;

} // namespace zr5
