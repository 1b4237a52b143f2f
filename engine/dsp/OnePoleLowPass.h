#pragma once

namespace zr5
{

/** The one-pole low-pass of the choruses and the drives: y := 0.39483434 x + 0.60516566 y, unity
    gain at DC. The lane versions of those stages take the same two coefficients.
*/
namespace OnePoleLowPass
{
constexpr float inputGain = 0.39483434f;
constexpr float stateGain = 0.60516566f;

/** One sample through the filter whose state is y; returns the new state. */
inline float step (float& y, float x) noexcept
{
    y = inputGain * x + stateGain * y;
    return y;
}
} // namespace OnePoleLowPass

} // namespace zr5
