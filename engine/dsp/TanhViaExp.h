#pragma once

#include <cmath>

namespace zr5
{

/** tanh (x) as 1 - 2 / (e^2x + 1): one exp instead of the library tanh's longer path, within
    4e-16 of it everywhere (the rounding of 1 - r near 0), so the saturating stages that call it
    once per sample keep their output to far below a float's resolution. An infinite or very large
    argument gives exactly +-1, NaN stays NaN. */
inline double tanhViaExp (double x) noexcept
{
    return 1.0 - 2.0 / (std::exp (2.0 * x) + 1.0);
}

} // namespace zr5
