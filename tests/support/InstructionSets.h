// The instruction sets the run-time choices pick between, for the tests that run every form of a
// loop the processor can run and compare them.

#pragma once

#include "engine/dsp/WideLanes.h"

#include <vector>

namespace test
{

/** Every set this processor runs, the narrowest first. */
inline std::vector<zr5::InstructionSet> supportedInstructionSets()
{
    std::vector<zr5::InstructionSet> sets;
    for (const auto set : { zr5::InstructionSet::sse2, zr5::InstructionSet::avx,
                            zr5::InstructionSet::avx2, zr5::InstructionSet::avx512 })
        if (set <= zr5::widestInstructionSet())
            sets.push_back (set);

    return sets;
}

inline const char* nameOf (zr5::InstructionSet set)
{
    switch (set)
    {
        case zr5::InstructionSet::sse2: return "SSE2";
        case zr5::InstructionSet::avx: return "AVX";
        case zr5::InstructionSet::avx2: return "AVX2";
        case zr5::InstructionSet::avx512: return "AVX-512";
    }

    return "?";
}

/** Caps the run-time choices at a set while it lives; the processor's widest again after. */
struct InstructionSetCap
{
    explicit InstructionSetCap (zr5::InstructionSet widest) { zr5::capInstructionSet (widest); }
    ~InstructionSetCap() { zr5::capInstructionSet (zr5::InstructionSet::avx512); }

    InstructionSetCap (const InstructionSetCap&) = delete;
    InstructionSetCap& operator= (const InstructionSetCap&) = delete;
};

} // namespace test
