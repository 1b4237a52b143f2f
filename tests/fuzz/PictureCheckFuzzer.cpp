// Any bytes offered as a picture: the check that runs before anything is decoded (what the bytes
// are, how large their decoder will make them) must measure what libpng and libjpeg read from
// the same header, and the decoders never return more than their limits, whatever the header.

#include "presets/PictureDecoders.h"
#include "presets/Pictures.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace zr5;
    constexpr int side = 64;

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

    const auto image = Pictures::decode (data, size, side, side * side);
    if (image.isValid() && image.getBounds().getBottomRight() != measured)
        std::abort();

    for (const auto& decoded : { PictureDecoders::decodePng (data, size, side, side * side),
                                 PictureDecoders::decodeJpeg (data, size, side, side * side) })
        if (decoded.getWidth() > side || decoded.getHeight() > side)
            std::abort();

    return 0;
}
