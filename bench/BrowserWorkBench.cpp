// What the preset browser's slow work costs the message thread, through the real browser on a
// library in a temporary data folder: the longest the message loop is away while an archive of
// 2,500 presets is imported, while a camera picture picked for a pack is read, and while a pack
// of 5,000 presets is deleted; how long closing the editor takes while each of them runs; and the
// processor time the message thread spends loading a preset file of the largest size read.
//
// Run by hand, under xvfb-run -a -s "-screen 0 1920x1080x24":
//     build/bench/zr5_browser_bench

#include "editor/browser/PresetManagerView.h"
#include "engine/AppDataFolder.h"
#include "presets/LeftThreads.h"
#include "presets/PackArchive.h"
#include "presets/PresetReader.h"
#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tests/presets/CraftedPictures.h"
#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace
{

double threadTimeMs()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec * 1000.0 + (double) time.tv_nsec / 1.0e6;
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** The preset bar and its browser on a panel of the design size, over the library in the data
    folder; choosers answer with the files given to choose(). */
struct Browser
{
    Browser() { build(); }
    ~Browser()
    {
        bar.reset();
        test::pumpUntil ([] { return zr5::threadsLeftRunning() == 0; }, 60000);
    }

    void build()
    {
        bar.reset();
        processor = std::make_unique<zr5::TestSynthAudioProcessor>();
        bar = std::make_unique<zr5::PresetManagerView> (*processor, folders);
        panel.setBounds (0, 0, 2174, 836);
        panel.addAndMakeVisible (*bar);
        bar->setBounds (722, 12, 730, 44);
        bar->attachBrowserTo (panel);
        menu().setBounds (0, 68, 2174, 768);
        menu().openChooser =
            [this] (juce::FileChooser&, int, std::function<void (juce::Array<juce::File>)> done)
        { pending = std::move (done); };
    }

    zr5::PresetWindowMenu& menu() { return bar->browser; }

    void choose (const juce::Array<juce::File>& files)
    {
        if (auto done = std::move (pending))
            done (files);
    }

    /** A pack of this many presets, the browser built afresh to list it. */
    juce::File packOf (const juce::String& name, int presets)
    {
        const auto pack = folders.presets.getChildFile (name);
        pack.createDirectory();
        for (int i = 0; i < presets; ++i)
            pack.getChildFile ("Preset " + juce::String (i) + ".kivo")
                .replaceWithText ("<ZRSY01/>");
        build();
        return pack;
    }

    void pickPicture (const juce::File& pack, const juce::File& picture)
    {
        menu().menu.packModel.editedPack = pack.getFullPathName();
        menu().menu.packModel.onChangePackImage();
        choose ({ picture });
    }

    void deletePack (const juce::File& pack)
    {
        menu().menu.packModel.editedPack = pack.getFullPathName();
        menu().menu.packModel.onDeletePack();
        menu().deletePackPrompt.confirmButton.onClick();
    }

    const zr5::LibraryFolders folders { zr5::presetsFolderFor ("ZR-5"),
                                        zr5::settingsFolderFor ("ZR-5"),
                                        {} };
    std::unique_ptr<zr5::TestSynthAudioProcessor> processor;
    juce::Component panel;
    std::unique_ptr<zr5::PresetManagerView> bar;
    std::function<void (juce::Array<juce::File>)> pending;
};

juce::File downloads()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("zr5-browser-bench-downloads");
    folder.createDirectory();
    return folder;
}

juce::File cameraPicture()
{
    const auto file = downloads().getChildFile ("camera.jpg");
    if (! file.existsAsFile())
    {
        const auto bytes = zr5::CraftedPictures::written (6000, 4000, true);
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }
    return file;
}

/** Each iteration's milliseconds, taken as its time; the longest (or quickest) and the mean as
    counters at the end. */
struct Figures
{
    void add (benchmark::State& state, double ms)
    {
        state.SetIterationTime (ms / 1000.0);
        longest = juce::jmax (longest, ms);
        quickest = juce::jmin (quickest, ms);
        total += ms;
    }

    void report (benchmark::State& state, const std::string& what, bool quickestToo = false)
    {
        state.counters["longest_" + what + "_ms"] = longest;
        state.counters["mean_" + what + "_ms"] = total / (double) state.iterations();
        if (quickestToo)
            state.counters["quickest_" + what + "_ms"] = quickest;
    }

    double longest = 0.0, quickest = 1e9, total = 0.0;
};

void importGap (benchmark::State& state)
{
    Browser b;
    const auto archive = test::writeManyPresetsArchive (downloads().getChildFile ("Many.zkivo"),
                                                        zr5::maxArchivedPresets + 500);
    Figures gaps;
    for (auto _ : state)
        gaps.add (state,
                  test::longestGapWhile ([&] { return b.menu().importPanel.isImporting(); },
                                         [&] { b.menu().importPacks ({ archive }); }));
    gaps.report (state, "gap");
}

void pictureGap (benchmark::State& state)
{
    Browser b;
    const auto pack = b.packOf ("Keys", 3);
    const auto picture = cameraPicture();
    Figures gaps;
    for (auto _ : state)
        gaps.add (state,
                  test::longestGapWhile ([&] { return b.menu().isWorking(); },
                                         [&] { b.pickPicture (pack, picture); }));
    gaps.report (state, "gap");
}

void deleteGap (benchmark::State& state)
{
    Browser b;
    Figures gaps;
    for (auto _ : state)
    {
        const auto pack = b.packOf ("Huge", 5000);
        gaps.add (state,
                  test::longestGapWhile ([&] { return b.menu().isWorking(); },
                                         [&] { b.deletePack (pack); }));
    }
    gaps.report (state, "gap");
}

/** The time closing the editor takes while the work begun is under way. */
void closeWhileWorking (benchmark::State& state, int work)
{
    Browser b;
    const auto keys = b.packOf ("Keys", 3);
    const auto photos = test::writeManyPresetsArchive (
        downloads().getChildFile ("Photos.zkivo"), zr5::maxArchivedPresets,
        { { "cover.jpg", zr5::CraftedPictures::written (6000, 4000, true) } }, true);
    Figures closes;
    for (auto _ : state)
    {
        if (work == 0)
            b.menu().importPacks ({ photos });
        else if (work == 1)
            b.pickPicture (keys, cameraPicture());
        else
            b.deletePack (b.packOf ("Huge", 5000));

        const auto closing = now();
        b.bar.reset();
        closes.add (state, now() - closing);

        state.PauseTiming();
        test::pumpUntil ([] { return zr5::threadsLeftRunning() == 0; }, 60000);
        b.build();
        state.ResumeTiming();
    }
    closes.report (state, "close");
}

/** A preset of ours padded with entries of no parameter to the largest file read. */
juce::File largePreset (Browser& b)
{
    const auto large = b.packOf ("Keys", 1).getChildFile ("Large.kivo");
    zr5::writePresetFile (*b.processor, large);
    const auto text = large.loadFileAsString().toStdString();
    const auto end = text.rfind ("</");
    std::string padded = text.substr (0, end);
    for (int i = 0; padded.size() + text.size() - end < (size_t) zr5::maxPresetFileBytes - 64; ++i)
        padded += "<PARAM id=\"Unused " + std::to_string (i) + "\" value=\"0\"/>\n";
    padded += text.substr (end);
    large.replaceWithData (padded.data(), padded.size());
    return large;
}

void largePresetLoad (benchmark::State& state)
{
    Browser b;
    const auto large = largePreset (b);
    Figures loads;
    for (auto _ : state)
    {
        const auto started = threadTimeMs();
        b.menu().menu.choosePreset (large);
        loads.add (state, threadTimeMs() - started);
    }
    state.counters["file_kib"] = (double) large.getSize() / 1024.0;
    loads.report (state, "cpu", true);
}

BENCHMARK (importGap)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pictureGap)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (deleteGap)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (closeWhileWorking, import, 0)
    ->Iterations (5)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (closeWhileWorking, picture, 1)
    ->Iterations (5)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (closeWhileWorking, deletion, 2)
    ->Iterations (3)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK (largePresetLoad)->Iterations (10)->UseManualTime()->Unit (benchmark::kMillisecond);

} // namespace

int main (int argc, char** argv)
{
    // The data folder lives in a temporary folder for the run, never the user's own.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-browser-bench", {});
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    downloads().deleteRecursively();
    return 0;
}
