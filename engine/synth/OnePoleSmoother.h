#pragma once

namespace zr5
{

/** A one-pole low-pass: y := (1 - c) * x + c * y with c = (0.98 * k)^4 in single precision. */
class OnePoleSmoother
{
public:
    /** @param k  smoothing factor 0..1 (0.9 in the voices) */
    explicit OnePoleSmoother (float k = 0.9f) noexcept
    {
        const float scaled = 0.98f * k;
        c = scaled * scaled * scaled * scaled;
    }

    float process (float input) noexcept
    {
        y = (1.0f - c) * input + c * y;
        return y;
    }

    void reset() noexcept { y = 0.0f; }
    float getState() const noexcept { return y; }
    void setState (float newState) noexcept { y = newState; }
    float getCoefficient() const noexcept { return c; }

private:
    float c = 0.0f;
    float y = 0.0f;
};

} // namespace zr5
