#pragma once

#include "editor/TestSynthAudioProcessorEditor.h"
#include "marlit/ZR5MarlitAudioProcessor.h"
#include "marlit/editor/ZR5MarlitAudioProcessorEditor.h"
#include "processor/TestSynthAudioProcessor.h"
#include "standalone/StandaloneFilterWindow.h"
#include "tests/standalone/ShellTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XvfbAtoms.h"

#include <X11/Xlib.h>

#include <memory>

namespace zr5::test
{

enum class Product
{
    synthesizer,
    effect
};

inline const char* nameOf (Product product)
{
    return product == Product::synthesizer ? "ZR-5" : "ZR-5 Marlit";
}

/** A product's real processor, made as its standalone app makes it. */
inline std::unique_ptr<juce::AudioProcessor> makeProcessor (Product product)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessor> processor;
    if (product == Product::synthesizer)
        processor = std::make_unique<TestSynthAudioProcessor>();
    else
        processor = std::make_unique<marlit::ZR5MarlitAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** Settings that restore a processor of the product at the given editor scale (1 = largest). */
inline void storeScale (Product product, float scale, juce::PropertySet& settings)
{
    auto processor = makeProcessor (product);
    if (auto* synth = dynamic_cast<TestSynthAudioProcessor*> (processor.get()))
        synth->guiScale = scale;
    if (auto* effect = dynamic_cast<marlit::ZR5MarlitAudioProcessor*> (processor.get()))
        effect->guiScale = scale;
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    settings.setValue ("filterState", state.toBase64Encoding());
}

/** One product's standalone window on screen, its processor played through a fake device, or
    on a machine without any audio device. */
struct AppWindow
{
    AppWindow (Product product, juce::PropertySet& settings, bool withAudioDevice = true)
    {
        ::test::prepareBareXServer();
        auto options =
            withAudioDevice ? fakeDeviceOptions (&settings) : noDeviceOptions (&settings);
        options.productName = nameOf (product);
        options.createProcessor = [product] { return makeProcessor (product); };
        window = std::make_unique<StandaloneFilterWindow> (nameOf (product), juce::Colours::black,
                                                           std::move (options));
        window->setVisible (true);
        ::test::pumpUntil ([this] { return isMapped(); });
    }

    ~AppWindow()
    {
        window = nullptr;
        ::test::pumpPending();
    }

    juce::AudioProcessorEditor* editor() const
    {
        return window->getAudioProcessor()->getActiveEditor();
    }

    TestSynthAudioProcessorEditor& synthEditor() const
    {
        return *dynamic_cast<TestSynthAudioProcessorEditor*> (editor());
    }

    marlit::ZR5MarlitAudioProcessorEditor& effectEditor() const
    {
        return *dynamic_cast<marlit::ZR5MarlitAudioProcessorEditor*> (editor());
    }

    ::Window nativeWindow() const { return (::Window) window->getPeer()->getNativeHandle(); }

    bool isMapped() const
    {
        auto* peer = window->getPeer();
        return peer != nullptr && window->isShowing();
    }

    /** The screen position of a point of a component inside the window. */
    static juce::Point<int> onScreen (juce::Component& component, juce::Point<float> local)
    {
        return component.localPointToGlobal (local).roundToInt();
    }

    /** Repaints the whole window and runs the message loop until it has been drawn. */
    bool paintNow()
    {
        if (paintCounter.getParentComponent() != editor())
        {
            editor()->addAndMakeVisible (paintCounter);
            paintCounter.setInterceptsMouseClicks (false, false);
        }
        paintCounter.setBounds (editor()->getLocalBounds());
        paintCounter.toFront (false);
        paintCounter.paints = 0;
        window->repaint();
        return ::test::pumpUntil ([this] { return paintCounter.paints > 0; }, 3000);
    }

    /** A transparent child over the whole editor: drawn whenever any of the editor is. */
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    PaintCounter paintCounter;
    std::unique_ptr<StandaloneFilterWindow> window;
};

/** Another program on the same display: its own connection, its own plain window, and the
    pointer and focus as a user moves them.
*/
struct OtherXClient
{
    OtherXClient()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~OtherXClient()
    {
        if (display == nullptr)
            return;
        if (window != 0)
            XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    /** Maps a plain window of its own and gives it the keyboard focus. */
    ::Window openFocusedWindow (juce::Rectangle<int> bounds)
    {
        const auto screen = DefaultScreen (display);
        window =
            XCreateSimpleWindow (display, RootWindow (display, screen), bounds.getX(),
                                 bounds.getY(), (unsigned) bounds.getWidth(),
                                 (unsigned) bounds.getHeight(), 0, 0, WhitePixel (display, screen));
        XMapWindow (display, window);
        XSync (display, False);
        focus (window);
        return window;
    }

    void focus (::Window target)
    {
        XSetInputFocus (display, target, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    /** The window that has the keyboard focus now. */
    ::Window focused() const
    {
        ::Window current = 0;
        int revert = 0;
        XGetInputFocus (display, &current, &revert);
        return current;
    }

    /** Sends the window a client message of no meaning (the framework ignores its type).

        The framework reads its X connection when the connection's socket has data. An event that
        Xlib took off the socket during another request of the message thread waits in Xlib's
        queue until more data arrives; this is more data, so the events queued before it are
        handled too.
    */
    void wake (::Window target)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom (display, "ZR5_TEST_WAKE", False);
        event.xclient.format = 32;
        XSendEvent (display, target, False, NoEventMask, &event);
        XFlush (display);
    }

    /** Moves the pointer to a point of the screen, as a hand moves the mouse. */
    void movePointer (juce::Point<int> screenPosition)
    {
        XWarpPointer (display, 0, RootWindow (display, DefaultScreen (display)), 0, 0, 0, 0,
                      screenPosition.x, screenPosition.y);
        XSync (display, False);
    }

    Display* display;
    ::Window window = 0;
};

} // namespace zr5::test
