#pragma once

#include <atomic>

namespace zr5
{

/** Set to false by tests that compare the AVX2 form of a loop with its SSE2 form. */
inline std::atomic<bool> avx2LanesAllowed { true };

/** Which of the wider instruction sets the processor runs: asked once. */
struct ProcessorFeatures
{
    bool avx = false, avx2 = false;
    /** AVX-512's foundation and its 128- and 256-bit forms: 32 vector registers. */
    bool avx512 = false;
};

inline const ProcessorFeatures& processorFeatures() noexcept
{
    static const ProcessorFeatures features = []
    {
        ProcessorFeatures found;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        found.avx = __builtin_cpu_supports ("avx") != 0;
        found.avx2 = __builtin_cpu_supports ("avx2") != 0;
        found.avx512 =
            __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512vl") != 0;
#endif
        return found;
    }();
    return features;
}

/** Whether a loop built twice, for any x86-64 processor and for AVX2, takes its AVX2 form: the
    processor has AVX2 and no test has turned it off. Both forms give the same bits. */
inline bool avx2Lanes() noexcept
{
    return processorFeatures().avx2 && avx2LanesAllowed.load (std::memory_order_relaxed);
}

} // namespace zr5
