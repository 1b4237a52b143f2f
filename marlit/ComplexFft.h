/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's fallback FFT (juce_FFT.cpp) for ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#pragma once

#include <complex>
#include <vector>

namespace marlit
{

/** A power-of-two FFT that gives the framework's fallback FFT (juce::dsp::FFT without FFTW)
    bit for bit, with its real-only transforms in the same layout.

    The framework's recursion runs as passes: the inputs are first gathered in the order its
    recursion leaves them, then each level's butterflies run over all of that level's blocks,
    from the deepest level up. Each output value goes through the same float operations in the
    same order; only independent butterflies are interleaved, two complex values to an SSE2
    register (four to an AVX register where the processor has AVX2).
*/
class ComplexFft
{
public:
    using Complex = std::complex<float>;

    /** @param order  log2 of the size, 2 or more */
    explicit ComplexFft (int order);

    int getSize() const noexcept { return size; }

    /** What juce::dsp::FFT::perform does: input and output must not overlap. */
    void perform (const Complex* input, Complex* output, bool inverse) const noexcept;

    /** juce::dsp::FFT::performRealOnlyForwardTransform: data holds size real samples and room for
        2 x size floats, and receives size complex bins. scratch holds size complex values. */
    void performRealOnlyForwardTransform (float* data, Complex* scratch) const noexcept;

    /** juce::dsp::FFT::performRealOnlyInverseTransform: data holds size complex bins (2 x size
        floats), of which the lower half is read, and receives size real samples followed by the
        imaginary parts. scratch holds size complex values. */
    void performRealOnlyInverseTransform (float* data, Complex* scratch) const noexcept;

private:
    /** One level of butterflies: blocks of radix x length values, each with twiddle strides. */
    struct Pass
    {
        int radix, length, stride;
        /** The twiddles of each multiple of the stride a butterfly of this level reads, per
            direction: index [q - 1][i] holds the table's entry q i stride. */
        std::vector<Complex> forward[3], inverse[3];
        /** The same twiddles for pairs of butterflies, per pair eight floats: the real parts
            twice each (t0.re, t0.re, t1.re, t1.re), then the imaginary parts with the first of
            each negated (-t0.im, t0.im, -t1.im, t1.im). */
        std::vector<float> forwardPairs[3], inversePairs[3];
        /** The same for four butterflies at a time, per four sixteen floats: the real parts
            twice each, then the imaginary parts with the first of each pair negated. */
        std::vector<float> forwardQuads[3], inverseQuads[3];
    };

    static std::vector<Complex> makeTwiddles (int fftSize, bool inverse);
    void transform (const Complex* input, Complex* output, bool inverse) const noexcept;
    /** The gather fused with the deepest level's butterflies, of radix 2 or 4 and length 1. */
    void gatherWithButterflies2 (const Complex* input, Complex* output,
                                 const Complex* twiddles) const noexcept;
    void gatherWithButterflies4 (const Complex* input, Complex* output, const Complex* twiddles,
                                 bool inverse) const noexcept;
    static void butterfly2 (const Pass& pass, const Complex* twiddles, Complex* data) noexcept;
    /** Every block of a radix-4 level. */
    void butterflies4 (const Pass& pass, bool inverse, Complex* data) const noexcept;
    /** One block of a radix-4 level, value by value. */
    static void butterfly4 (const Pass& pass, const std::vector<Complex>* twiddles, bool inverse,
                            Complex* data) noexcept;

    int size;
    std::vector<int> gatherOrder;
    std::vector<Pass> passes;
};

} // namespace marlit
