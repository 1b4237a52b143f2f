// A host's editor window for the host tests: the hosted editor (the plug-in's view embedded in
// an X window) on a desktop window, and what the X server shows of it.

#pragma once

#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace test
{

/** What share of the editor's area on screen differs from the black the host's frame paints
    before the plug-in draws: 0 for a view that never drew, near 1 for a drawn panel. Reads the
    screen itself (the plug-in's view is a child window the framework does not paint). */
double shareDrawnOnScreen (juce::Component& editor);

/** Hosts keep X errors non-fatal, as toolkits do. Every copy of the framework in the process (ours
    and each bundle's) sets its own error handler when it opens its display and puts the one it
    found back when it closes it; a bundle opened before our own display leaves Xlib's default
    handler, which ends the process on the first harmless BadWindow of a window just destroyed. */
void keepXErrorsNonFatal();

/** A host's window around one hosted editor, created from the instance as a host opens it. */
class HostEditorWindow : public juce::DocumentWindow
{
public:
    explicit HostEditorWindow (juce::AudioPluginInstance& plugin, int x = 40, int y = 40)
        : juce::DocumentWindow ("editor", juce::Colours::black, 0, true)
        , editor (plugin.createEditorIfNeeded())
    {
        if (editor != nullptr)
            setContentNonOwned (editor.get(), true);
        setTopLeftPosition (x, y);
        setVisible (true);
        keepXErrorsNonFatal();
    }

    /** Hosts delete the editor before their window. */
    ~HostEditorWindow() override { closeEditor(); }

    void closeEditor()
    {
        clearContentComponent();
        editor.reset();
        keepXErrorsNonFatal();
    }

    /** Pumps the message loop until the plug-in's panel covers most of its view on screen. */
    bool waitUntilDrawn (int timeoutMs = 15000)
    {
        return editor != nullptr
            && pumpUntil ([this] { return shareDrawnOnScreen (*editor) > 0.6; }, timeoutMs);
    }

    /** A host's resize of the editor, as a user drags the window's corner: the plug-in's view
        answers with the size it accepts, which the editor then has. */
    juce::Rectangle<int> resizeEditor (int width, int height)
    {
        editor->setSize (width, height);
        pumpPending();
        return editor->getLocalBounds();
    }

    void closeButtonPressed() override {}

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace test
