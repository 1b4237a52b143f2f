#pragma once

#include <algorithm>
#include <atomic>

namespace zr5
{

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

/** The instruction sets the loops built more than once choose between at run time, each wider
    one taking in those before it. */
enum class InstructionSet
{
    sse2,
    avx,
    avx2,
    avx512
};

/** The widest set the processor runs. */
inline InstructionSet widestInstructionSet() noexcept
{
    const auto& features = processorFeatures();
    if (! features.avx)
        return InstructionSet::sse2;
    if (! features.avx2)
        return InstructionSet::avx;
    return features.avx512 ? InstructionSet::avx512 : InstructionSet::avx2;
}

/** The widest set the run-time choices may take; the processor's own unless a test caps it. */
inline std::atomic<InstructionSet> instructionSetCap { InstructionSet::avx512 };

/** Makes every run-time choice take at most the given set, so that tests can run each form a
    loop is built in on the one processor; InstructionSet::avx512 lets them take the widest the
    processor has again. Both products' loops give the same bits with every set. */
inline void capInstructionSet (InstructionSet widest) noexcept
{
    instructionSetCap.store (widest, std::memory_order_relaxed);
}

/** The set the run-time choices take: the processor's widest, within the cap. */
inline InstructionSet instructionSet() noexcept
{
    return std::min (widestInstructionSet(), instructionSetCap.load (std::memory_order_relaxed));
}

/** Whether loops with a form in AVX's encoding (four doubles or eight floats to a register,
    without AVX2's integer operations) take it. */
inline bool avxLanes() noexcept
{
    return instructionSet() >= InstructionSet::avx;
}

/** Whether a loop built twice, for any x86-64 processor and for AVX2, takes its AVX2 form. Both
    forms give the same bits. */
inline bool avx2Lanes() noexcept
{
    return instructionSet() >= InstructionSet::avx2;
}

/** Whether a loop with a form for AVX-512 (its 32 registers) takes it, instead of its AVX2 one. */
inline bool avx512Lanes() noexcept
{
    return instructionSet() == InstructionSet::avx512;
}

} // namespace zr5
