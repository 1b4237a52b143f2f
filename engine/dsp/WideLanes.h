#pragma once

#include <atomic>

namespace zr5
{

/** Set to false by tests that compare the AVX2 form of a loop with its SSE2 form. */
inline std::atomic<bool> avx2LanesAllowed { true };

/** Set to false by tests that compare the AVX-512 form of a loop with its narrower forms. */
inline std::atomic<bool> avx512LanesAllowed { true };

/** Which of the wider instruction sets the processor runs: asked once. */
struct ProcessorFeatures
{
    bool avx = false, avx2 = false, avx512 = false;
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
        // The forms built for AVX-512 use its foundation and its double-word conversions; the
        // check includes that the system saves the wider registers.
        found.avx512 = found.avx2 && __builtin_cpu_supports ("avx512f") != 0
            && __builtin_cpu_supports ("avx512dq") != 0;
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

/** Whether a loop built for AVX-512 as well takes that form: the processor has it and no test
    has turned it off (nor AVX2, which the form also uses). All forms give the same bits. */
inline bool avx512Lanes() noexcept
{
    return processorFeatures().avx512 && avx512LanesAllowed.load (std::memory_order_relaxed)
        && avx2Lanes();
}

} // namespace zr5
