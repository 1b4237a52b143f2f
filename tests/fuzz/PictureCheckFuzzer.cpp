// Any bytes offered as a picture: the check that runs before anything is decoded (what the bytes
// are, how large their decoder will make them) must measure what libpng and libjpeg read from
// the same header, and the decoders never return more than their limits, whatever the header.
//
// Built twice: with small limits, so that many inputs a second reach deep into the decoders,
// and (ZR5_FUZZ_FULL_SIZE) with the limits of a pack image as it comes in, for inputs of full
// size, where large pictures and many scans cost what they cost in the browser.

#include "presets/PackImages.h"
#include "presets/PictureDecoders.h"
#include "presets/Pictures.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace zr5;
#ifdef ZR5_FUZZ_FULL_SIZE
    constexpr int side = maxPackImageSide;
    constexpr juce::int64 pixels = maxPackImagePixels;
#else
    constexpr int side = 64;
    constexpr juce::int64 pixels = side * side;
#endif

    const auto info = Pictures::inspect (data, size);
    if (info.isPicture() != (info.width > 0 && info.height > 0))
        std::abort();

    // Where the check finds a PNG or JPEG, its library's own header reading agrees (or refuses).
    const juce::Point<int> measured { info.width, info.height };
    const auto read = info.type == Pictures::Type::png ? PictureDecoders::pngSize (data, size)
        : info.type == Pictures::Type::jpeg            ? PictureDecoders::jpegSize (data, size)
                                                       : juce::Point<int>();
    if (read != juce::Point<int>() && read != measured)
        std::abort();

    const auto image = Pictures::decode (data, size, side, pixels);
    if (image.isValid() && image.getBounds().getBottomRight() != measured)
        std::abort();

    for (const auto& decoded : { PictureDecoders::decodePng (data, size, side, pixels),
                                 PictureDecoders::decodeJpeg (data, size, side, pixels) })
        if (decoded.getWidth() > side || decoded.getHeight() > side
            || (juce::int64) decoded.getWidth() * decoded.getHeight() > pixels)
            std::abort();

#ifdef ZR5_FUZZ_FULL_SIZE
    // The whole way of a picked pack image: decoded, scaled down and written again.
    const auto prepared = preparePackImage (juce::MemoryBlock (data, size), ".jpg");
    if (prepared.isAccepted()
        && (prepared.bytes.isEmpty() || prepared.width > Pictures::maxShownSide
            || prepared.height > Pictures::maxShownSide))
        std::abort();
#endif

    return 0;
}
