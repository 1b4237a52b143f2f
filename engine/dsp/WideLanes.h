#pragma once

#include <atomic>

namespace zr5
{

/** Set to false by tests that compare the AVX2 form of a loop with its SSE2 form. */
inline std::atomic<bool> avx2LanesAllowed { true };

/** Whether the processor runs AVX, and AVX2, instructions: asked once. */
inline bool processorHasAvx() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
    }();
    return hasAvx;
#else
    return false;
#endif
}

inline bool processorHasAvx2() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return hasAvx2;
#else
    return false;
#endif
}

/** Whether a loop built twice, for any x86-64 processor and for AVX2, takes its AVX2 form: the
    processor has AVX2 and no test has turned it off. Both forms give the same bits. */
inline bool avx2Lanes() noexcept
{
    return processorHasAvx2() && avx2LanesAllowed.load (std::memory_order_relaxed);
}

} // namespace zr5
