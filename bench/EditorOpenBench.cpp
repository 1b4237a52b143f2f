// What opening an editor costs, per product: the time from createEditor to the first frame
// painted on screen at the default size, and the heap an open editor holds at the default and at
// the full size. The synthesizer opens with a library of 2,000 presets in 40 packs on disk (in a
// temporary machine-data folder), its wave display running.
//
// Run by hand, under xvfb-run -a -s "-screen 0 1920x1080x24" with LIBGL_ALWAYS_SOFTWARE=1:
//     build/bench/zr5_editor_open_bench [--factory-only | --presets N]
// --factory-only leaves the library as the factory installs it; --presets N makes the library N
// presets in packs of 50 (2,000 without it).

#include "HeapAccounting.h"
#include "editor/TestSynthAudioProcessorEditor.h"
#include "engine/AppDataFolder.h"
#include "marlit/ZR5MarlitAudioProcessor.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XvfbAtoms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
/** Packs of 50 presets beside the factory packs, `count` presets in all: copies of the factory's
    own presets, so each file is a real sound the browser lists and reads. */
void fillTheLibrary (int count)
{
    const auto presets = zr5::presetsFolder();
    juce::Array<juce::File> factory;
    for (const auto& entry : juce::RangedDirectoryIterator (presets, true, "*.kivo"))
        factory.add (entry.getFile());
    if (factory.isEmpty())
        return;

    for (int pack = 0; pack < count / 50; ++pack)
    {
        const auto folder = presets.getChildFile ("Bench Pack " + juce::String (pack + 1));
        folder.createDirectory();
        for (int preset = 0; preset < 50; ++preset)
            factory[(pack * 50 + preset) % factory.size()].copyFileTo (
                folder.getChildFile ("Sound " + juce::String (preset + 1) + ".kivo"));
    }
}

int countPresets()
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (zr5::presetsFolder(), true, "*.kivo"))
        count += entry.getFile().exists() ? 1 : 0;
    return count;
}

/** A held note's wave in the synthesizer's display ring, so the display draws a real frame. */
void feedTheDisplay (juce::AudioProcessor& processor)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
    for (int i = 0; i < 40; ++i)
    {
        block.clear();
        processor.processBlock (block, midi);
        midi.clear();
    }
}

std::unique_ptr<juce::AudioProcessor> makeProcessor (bool synthesizer)
{
    if (synthesizer)
        return std::make_unique<zr5::TestSynthAudioProcessor>();
    return std::make_unique<marlit::ZR5MarlitAudioProcessor>();
}

/** Opens the editor on the desktop and paints its first frame; the milliseconds it took (and
    of them, those createEditor took). */
double openAndPaint (juce::AudioProcessor& processor,
                     std::unique_ptr<juce::AudioProcessorEditor>& editor,
                     double* createMs = nullptr)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    editor.reset (processor.createEditorIfNeeded());
    const auto created = juce::Time::getMillisecondCounterHiRes();
    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (0);
    editor->setVisible (true);
    if (auto* peer = editor->getPeer())
        peer->performAnyPendingRepaintsNow();
    if (createMs != nullptr)
        *createMs = created - start;
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    editor.reset();
    test::pumpPending();
}

void timeToFirstFrame (benchmark::State& state, bool synthesizer)
{
    auto processor = makeProcessor (synthesizer);
    if (synthesizer)
        feedTheDisplay (*processor);
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // The first open in a process is cold: the shared pictures and fonts are decoded, the
    // display's renderer starts, and (for the synthesizer) the library's 2,000 new presets get
    // their default tags. Later opens are what a musician meets every time after.
    double first = -1.0, total = 0.0, created = 0.0;
    for (auto _ : state)
    {
        double createMs = 0.0;
        const auto ms = openAndPaint (*processor, editor, &createMs);
        state.SetIterationTime (ms / 1000.0);
        if (first < 0.0)
            first = ms;
        total += ms;
        created += createMs;

        state.PauseTiming();
        closeEditor (editor);
        state.ResumeTiming();
    }
    state.counters["first_open_ms"] = first;
    state.counters["mean_open_ms"] = total / (double) state.iterations();
    state.counters["mean_create_ms"] = created / (double) state.iterations();
    state.counters["editor_width"] = synthesizer ? 1306 : 1190;
    if (synthesizer)
        state.counters["presets_on_disk"] = countPresets();
}

/** The heap an open editor holds once it has run for two seconds, at the default size or at
    its largest. */
void heapOfAnOpenEditor (benchmark::State& state, bool synthesizer, bool fullSize)
{
    auto processor = makeProcessor (synthesizer);
    if (synthesizer)
        feedTheDisplay (*processor);
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // A first open and close warms the caches every editor shares (fonts, pictures).
    openAndPaint (*processor, editor);
    closeEditor (editor);

    long long growth = 0;
    for (auto _ : state)
    {
        const auto before = zr5::bench::liveHeapBytes();
        openAndPaint (*processor, editor);
        if (fullSize)
            editor->setSize (synthesizer ? 2174 : 1700, synthesizer ? 836 : 414);
        const auto until = juce::Time::getMillisecondCounter() + 2000;
        test::pumpUntil ([until] { return juce::Time::getMillisecondCounter() >= until; }, 4000);
        growth = zr5::bench::liveHeapBytes() - before;
        state.counters["editor_width"] = editor->getWidth();
        closeEditor (editor);
    }
    state.counters["heap_mb"] = (double) growth / (1024.0 * 1024.0);
}

BENCHMARK_CAPTURE (timeToFirstFrame, synthesizer, true)
    ->Iterations (8)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (timeToFirstFrame, marlit, false)
    ->Iterations (8)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (heapOfAnOpenEditor, synthesizerDefault, true, false)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (heapOfAnOpenEditor, synthesizerFull, true, true)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (heapOfAnOpenEditor, marlitDefault, false, false)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (heapOfAnOpenEditor, marlitFull, false, true)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    int presets = 2000;
    for (int i = 1; i < argc;)
    {
        const juce::String option (argv[i]);
        const int taken = option == "--factory-only" ? 1
            : option == "--presets" && i + 1 < argc  ? 2
                                                     : 0;
        if (taken == 0)
        {
            ++i;
            continue;
        }
        presets = taken == 1 ? 0 : juce::String (argv[i + 1]).getIntValue();
        for (int j = i; j + taken < argc; ++j)
            argv[j] = argv[j + taken];
        argc -= taken;
    }

    // The machine-data folder lives in a temporary folder for the run, never the user's own.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-editor-open-bench", {});
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    test::prepareBareXServer();
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        {
            // The first processor installs the factory packs; the library grows from them.
            zr5::TestSynthAudioProcessor installer;
        }
        fillTheLibrary (presets);

        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return 0;
}
