#include "presets/PictureDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace zr5::PictureDecoders
{

namespace
{
// Both libraries write straight into the framework's pixels, in its byte order.
static_assert (juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexG == 1
               && juce::PixelARGB::indexR == 2 && juce::PixelARGB::indexA == 3);
static_assert (juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexG == 1
               && juce::PixelRGB::indexR == 2);

bool fits (juce::int64 width, juce::int64 height, int maxSide, juce::int64 maxPixels)
{
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide
        && width * height <= maxPixels;
}

//==============================================================================
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
}

void jpegMessage (j_common_ptr) {}

/** libjpeg's progress hook, called before each step of its input: it counts the scans and the
    blocks each new one reads, and ends the decoding once either is over its limit. */
struct JpegWork
{
    jpeg_progress_mgr manager; // first, so that libjpeg's pointer is one to this
    int scan = 0;
    juce::int64 blocksRead = 0;
    juce::int64 maxBlocksRead = 0;
};

void jpegProgress (j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr> (common);
    auto* work = reinterpret_cast<JpegWork*> (info->progress);

    if (info->input_scan_number > maxJpegScans)
        jpegFailed (common);

    if (info->input_scan_number == work->scan)
        return;

    work->scan = info->input_scan_number;
    for (int i = 0; i < info->comps_in_scan; ++i)
        if (const auto* component = info->cur_comp_info[i])
            work->blocksRead += (juce::int64) component->width_in_blocks
                * (juce::int64) component->height_in_blocks;

    if (work->blocksRead > work->maxBlocksRead)
        jpegFailed (common);
}

/** All blocks of the picture's components; libjpeg has them from the frame header. */
juce::int64 jpegBlocks (const jpeg_decompress_struct& info)
{
    juce::int64 blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += (juce::int64) info.comp_info[i].width_in_blocks
            * (juce::int64) info.comp_info[i].height_in_blocks;
    return blocks;
}

// The steps below are the only frames libjpeg may jump out of: plain data only, nothing with a
// destructor, and nothing they set is read after a jump.

bool createJpeg (jpeg_decompress_struct& info, JpegErrors& errors)
{
    if (setjmp (errors.jump) != 0)
        return false;
    jpeg_create_decompress (&info);
    return true;
}

bool readJpegHeader (jpeg_decompress_struct& info, JpegErrors& errors, const void* data,
                     size_t size)
{
    if (setjmp (errors.jump) != 0)
        return false;

    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);
    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
        return false;

    // libjpeg turns every colour space into RGB but CMYK (and YCCK, which it turns into CMYK):
    // those come out as ink and are turned into RGB below.
    const bool ink = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = ink ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions (&info);
    return true;
}

bool readJpegPixels (jpeg_decompress_struct& info, JpegErrors& errors, juce::uint8* firstLine,
                     int lineStride, int pixelStride)
{
    if (setjmp (errors.jump) != 0)
        return false;

    const int components = info.out_color_space == JCS_CMYK ? 4 : 3;
    if (! jpeg_start_decompress (&info) || info.output_components != components)
        return false;

    // Print software (whose files carry Adobe's marker) stores CMYK inverted: 255 is no ink.
    const bool inverted = info.saw_Adobe_marker;

    auto rows = (*info.mem->alloc_sarray) (reinterpret_cast<j_common_ptr> (&info), JPOOL_IMAGE,
                                           info.output_width * (JDIMENSION) components, 1);

    while (info.output_scanline < info.output_height)
    {
        auto* line = firstLine + (size_t) info.output_scanline * (size_t) lineStride;
        if (jpeg_read_scanlines (&info, rows, 1) != 1)
            return false;

        const auto* source = rows[0];
        for (JDIMENSION x = 0; x < info.output_width;
             ++x, source += components, line += pixelStride)
        {
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (line);
            if (components == 3)
            {
                pixel->setARGB (0xff, source[0], source[1], source[2]);
                continue;
            }

            // What is left of white under each ink and the black.
            const auto left = [inverted] (int value) { return inverted ? value : 255 - value; };
            const int black = left (source[3]);
            const auto channel = [&] (int c)
            { return (juce::uint8) ((left (c) * black + 127) / 255); };
            pixel->setARGB (0xff, channel (source[0]), channel (source[1]), channel (source[2]));
        }
    }

    jpeg_finish_decompress (&info);
    return true;
}

bool startJpeg (jpeg_decompress_struct& info, JpegErrors& errors, const void* data, size_t size)
{
    std::memset (&info, 0, sizeof (info));
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegMessage;
    return data != nullptr && size > 0 && createJpeg (info, errors);
}
} // namespace

juce::Point<int> jpegSize (const void* data, size_t size)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    if (! startJpeg (info, errors, data, size))
        return {};

    juce::Point<int> found;
    if (readJpegHeader (info, errors, data, size))
        found = { (int) info.output_width, (int) info.output_height };

    jpeg_destroy_decompress (&info);
    return found;
}

juce::Image decodeJpeg (const void* data, size_t size, int maxSide, juce::int64 maxPixels)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    if (! startJpeg (info, errors, data, size))
        return {};

    // Whole-picture buffers (progressive pictures keep every coefficient) for up to three
    // full-size components; libjpeg refuses more instead of allocating it.
    info.mem->max_memory_to_use = (long) juce::jmin<juce::int64> (
        std::numeric_limits<long>::max() / 2, maxPixels * 6 + (16 << 20));
    JpegWork work {};
    work.manager.progress_monitor = jpegProgress;

    juce::Image image;
    bool decoded = false;

    if (readJpegHeader (info, errors, data, size)
        && fits (info.output_width, info.output_height, maxSide, maxPixels))
    {
        // Set only now: the header's first scan is counted against the picture's own blocks.
        work.maxBlocksRead =
            juce::jmax<juce::int64> (jpegBlocks (info) * maxJpegBlockReadsPerBlock, 1 << 20);
        info.progress = &work.manager;

        image = juce::Image (juce::Image::RGB, (int) info.output_width, (int) info.output_height,
                             false, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        decoded = readJpegPixels (info, errors, pixels.data, pixels.lineStride, pixels.pixelStride);
    }

    jpeg_destroy_decompress (&info);
    return decoded ? image : juce::Image();
}

juce::Point<int> pngSize (const void* data, size_t size)
{
    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;

    juce::Point<int> found;
    if (data != nullptr && png_image_begin_read_from_memory (&png, data, size) != 0)
        found = { (int) png.width, (int) png.height };

    png_image_free (&png);
    return found;
}

juce::Image decodePng (const void* data, size_t size, int maxSide, juce::int64 maxPixels)
{
    // libpng's simplified reader catches its own errors and reports them as a false result.
    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;

    juce::Image image;
    bool decoded = false;

    if (data != nullptr && png_image_begin_read_from_memory (&png, data, size) != 0
        && fits (png.width, png.height, maxSide, maxPixels))
    {
        const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;

        image = juce::Image (alpha ? juce::Image::ARGB : juce::Image::RGB, (int) png.width,
                             (int) png.height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        decoded =
            png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr) != 0;

        // libpng gives straight alpha; the framework's pictures hold it premultiplied.
        for (int y = 0; decoded && alpha && y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
    }

    png_image_free (&png);
    return decoded ? image : juce::Image();
}

} // namespace zr5::PictureDecoders
