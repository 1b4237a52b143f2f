#pragma once

#include "editor/TestSynthAudioProcessorEditor.h"
#include "processor/TestSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zr5::test
{

/** A processor with its editor open, as a host opens it. */
struct OpenEditor
{
    explicit OpenEditor (int theme = 0, float guiScale = 1306.0f / 2174.0f)
    {
        processor.colourTheme = theme;
        processor.guiScale = guiScale;
        editor.reset (dynamic_cast<TestSynthAudioProcessorEditor*> (processor.createEditor()));
    }

    ~OpenEditor() { editor.reset(); }

    /** The editor drawn at its current size (twice: the first paint applies the theme). */
    juce::Image render()
    {
        editor->createComponentSnapshot (editor->getLocalBounds());
        return editor->createComponentSnapshot (editor->getLocalBounds());
    }

    TopLevelComponent& panel() { return editor->panel; }

    void setParameter (const char* id, float normalised)
    {
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalised);
    }

    TestSynthAudioProcessor processor;
    std::unique_ptr<TestSynthAudioProcessorEditor> editor;
};

/** Delivers every message already posted (asynchronous updates), without waiting. */
inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** A mouse event on a component, at a point in its own coordinates. */
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, at,   juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now,
             1,      false };
}

} // namespace zr5::test
