// Hostile pictures in a process with an address-space limit, as a host started under
// `ulimit -v 8000000` runs: a picture that declares one size and decodes to another makes the
// decoder's allocation fail there, and the framework's decoders then write through a null
// pointer. This executable has its own main, which sets the limit before any test runs.
//
// AddressSanitizer and ThreadSanitizer reserve terabytes of address space for their shadow
// memory, so no such limit can be set under them: there these tests skip, and the main stage's
// release build is where they run.

#include "presets/PackArchive.h"
#include "presets/PackImages.h"
#include "presets/Pictures.h"
#include "presets/ThumbnailCache.h"

#include "CraftedPictures.h"
#include "LibraryFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZR5_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
#define ZR5_SHADOW_MEMORY 1
#endif
#endif

namespace zr5
{

namespace
{
constexpr rlim_t addressSpaceLimit = (rlim_t) 8'000'000 * 1024;

bool addressSpaceIsLimited()
{
    rlimit limit {};
    return getrlimit (RLIMIT_AS, &limit) == 0 && limit.rlim_cur <= addressSpaceLimit;
}

struct PicturesUnderAMemoryLimit
    : ::testing::Test
    , LibraryFixture
{
    void SetUp() override
    {
#ifdef ZR5_SHADOW_MEMORY
        GTEST_SKIP() << "a sanitizer's shadow memory leaves no room for an address-space limit";
#endif
        ASSERT_TRUE (addressSpaceIsLimited());
    }

    juce::File write (const juce::String& relative, const juce::MemoryBlock& bytes) const
    {
        const auto target = at (relative);
        target.getParentDirectory().createDirectory();
        EXPECT_TRUE (target.replaceWithData (bytes.getData(), bytes.getSize()));
        return target;
    }

    /** A 43-byte GIF: a 16 x 16 screen and a 65535 x 65535 frame (12.8 GB of pixels). */
    const juce::MemoryBlock gif = CraftedPictures::gif (16, 16, 65535, 65535);

    /** A 119-byte JPEG of 65500 x 65500 pixels with a 16 x 16 frame header in a comment. */
    const juce::MemoryBlock jpeg = CraftedPictures::jpegHidingAFrame (65500, 65500);
};
} // namespace

TEST_F (PicturesUnderAMemoryLimit, TheBrowsersPicturesRefuseThem)
{
    ThumbnailCache cache;

    for (const auto& file :
         { write ("settings/custom/Gif.png", gif), write ("settings/custom/Jpeg.jpg", jpeg),
           write ("settings/thumbnails/Jpeg named png.png", jpeg) })
        EXPECT_FALSE (cache.get (file).isValid()) << file.getFileName();

    for (const auto* bytes : { &gif, &jpeg })
        EXPECT_FALSE (
            Pictures::decode (bytes->getData(), bytes->getSize(), Pictures::maxShownSide,
                              (juce::int64) Pictures::maxShownSide * Pictures::maxShownSide)
                .isValid());
}

TEST_F (PicturesUnderAMemoryLimit, TheImageChooserAndTheImportRefuseThem)
{
    const auto pack = folder ("presets/Loot");
    const auto gifFile = write ("downloads/cover.png", gif);
    const auto jpegFile = write ("downloads/cover.jpg", jpeg);

    for (const auto& picked : { gifFile, jpegFile })
    {
        EXPECT_NE (checkPackImage (picked), PackImageCheck::accepted) << picked.getFileName();
        EXPECT_FALSE (setPackImage (folders, pack, picked)) << picked.getFileName();
    }

    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (gif, false), 9, "cover.png", {});
    builder.addEntry (new juce::MemoryInputStream (jpeg, false), 9, "cover.jpg", {});
    juce::MemoryOutputStream zip;
    ASSERT_TRUE (builder.writeToStream (zip, nullptr));
    const auto archive = write ("downloads/Loot.zkivo", zip.getMemoryBlock());

    const auto imported = importPackArchive (folders, archive);
    EXPECT_EQ (imported.pack, pack);
    EXPECT_EQ (imported.images, 0);
    EXPECT_EQ (folders.customImages().getNumberOfChildFiles (juce::File::findFiles), 0);
}

} // namespace zr5

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

#ifndef ZR5_SHADOW_MEMORY
    const rlimit limit { zr5::addressSpaceLimit, zr5::addressSpaceLimit };
    if (setrlimit (RLIMIT_AS, &limit) != 0)
        return 1;
#endif

    return RUN_ALL_TESTS();
}
