// The editor's idle cost: the synthesizer's editor open at its default size with the wave
// display running (on Mesa's software renderer under xvfb-run), no audio. Reports the CPU time of
// every thread of the process (message thread, GL render thread and the renderer's workers)
// as a percentage of one core over wall time.
//
// Run by hand, under xvfb-run -a -s "-screen 0 1920x1080x24" with LIBGL_ALWAYS_SOFTWARE=1:
//     build/bench/zr5_editor_bench

#include "editor/WaveScope.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tests/support/XvfbAtoms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Runs the message loop (blocking between messages, so the loop itself costs nothing). */
void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** CPU percent of one core while the message loop runs for the benchmark's iterations. */
void measureIdle (benchmark::State& state)
{
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = processCpuSeconds();
        const double wallBefore = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (5.0);
        cpu += processCpuSeconds() - cpuBefore;
        wall += (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    }
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
}

/** The processor alone with the message loop running: what the other figures include. */
void processorIdle (benchmark::State& state)
{
    zr5::TestSynthAudioProcessor processor;
    runMessageLoopFor (1.0);
    measureIdle (state);
}
BENCHMARK (processorIdle)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

/** The wave display alone, at the size it has in the editor's default size. */
void displayIdle (benchmark::State& state)
{
    test::prepareBareXServer();
    zr5::TestSynthAudioProcessor processor;
    processor.introPending = false;
    zr5::WaveScope display (&processor.scopeFeed.getRing(), &processor.introPending);
    display.setBounds (100, 100, 227, 147);
    display.addToDesktop (0);
    display.setVisible (true);
    runMessageLoopFor (2.0);
    measureIdle (state);
    state.counters["shaders_ready"] = display.shadersReady ? 1 : 0;
}
BENCHMARK (displayIdle)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

void editorIdle (benchmark::State& state)
{
    test::prepareBareXServer();
    zr5::TestSynthAudioProcessor processor;
    processor.introPending = false;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoopFor (2.0); // opening, the size nudge, the first frames

    measureIdle (state);
    state.counters["editor_width"] = editor->getWidth();
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
BENCHMARK (editorIdle)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
