#pragma once

#include "editor/IntroTyper.h"
#include "editor/ScopeSnapshot.h"
#include "editor/widgets/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <optional>

namespace zr5
{

class ScopeRing;

/** The synthesizer's central display: the running wave, the controls' readouts and the start-up
    text.

    The wave is drawn per pixel by a fragment shader on the framework's OpenGL render thread
    (OpenGL 3.2 core, GLSL 150): a glowing line through the newest 256 samples of the scope ring,
    positive samples below the middle. Until the shaders are ready, or when they fail, the
    component's own paint draws a plain software wave instead. Over either, the paint lays the
    frame picture, then the start-up text or the readout over its veil.

    Threads: the message thread writes the readout channel and the flags the panel keeps; the
    render thread builds, uses and releases the GL objects inside its own context, and reads the
    theme, skipRender and the size through atomics. Each thread copies the ring into its own
    buffer.
*/
class WaveScope
    : public juce::Component
    , public juce::OpenGLRenderer
    , private juce::Timer
{
public:
    /** @param ring          the processor's scope ring, or nullptr (the buffer then stays zeros)
        @param introPending  the processor's flag: cleared when the start-up text has played
    */
    WaveScope (const ScopeRing* ring, std::atomic<bool>* introPending);
    ~WaveScope() override;

    //==============================================================================
    /** The readout channel, written by the controls on the message thread. */
    juce::String hoverText;
    /** Opacity of the black veil behind the readout: 0.65 while shown. */
    float hoverAlpha = 0.0f;
    /** Opacity of the readout text: 1.0 while shown. */
    float hoverOpacity = 1.0f;

    /** Shows a readout: veil 0.65, text opacity 1, then the text. */
    void showReadout (const juce::String& text);
    /** Hides the readout; the text stays. */
    void hideReadout();

    //==============================================================================
    /** Colour theme 0..4; other values keep the last colours. Written by the panel. */
    std::atomic<int> theme { 0 };
    /** While set the GL view draws nothing but transparent (the editor's first size nudge). */
    std::atomic<bool> skipRender { false };
    /** True once a render has found the program and its uniforms: the paint stops drawing the
        software wave. */
    std::atomic<bool> shadersReady { false };
    /** Frames the GL view has rendered so far (render thread). */
    std::atomic<int> framesRendered { 0 };

    /** The bypass overlay is up: the display shows plain black. Message thread. */
    bool coveredByOverlay = false;
    /** Set by the panel's paint once the editor's size nudge is done. Message thread. */
    bool introRunning = false;
    /** The start-up text may still play on this display. Message thread. */
    bool introArmed = true;

    /** The text colour of the last readout paint; the software wave uses it. */
    juce::Colour waveColour { 0x00000000 };

    //==============================================================================
    /** The bezel drawn over the whole display (its inside transparent); the embedded frame
        picture unless replaced. */
    void setFramePicture (const juce::Image& picture);
    /** The font of the readout and the start-up text; the embedded font unless replaced. */
    void setTextTypeface (juce::Typeface::Ptr typeface);

    /** Replaces the fragment shader and rebuilds the context; tests give one that cannot compile
        to see the software wave take over. */
    void setFragmentShader (const juce::String& source);
    static juce::String defaultFragmentShader();

    /** Asks the next GL frame to read its wave back (before the overlay is laid on it). */
    void requestWaveCapture();
    /** The frame asked for, once it is there (an invalid image before). */
    juce::Image takeWaveCapture();

    /** Wave (shader uniforms) and text colours of a theme; none outside 0..4. */
    static std::optional<juce::Colour> waveColourFor (int theme);
    static std::optional<juce::Colour> textColourFor (int theme);
    /** The veil's alpha byte for hoverAlpha: 0 at or below 0, 255 at or above 1, else rounded. */
    static juce::uint8 veilAlphaFor (float alpha);

    const juce::String& getIntroText() const noexcept { return intro.getText(); }
    float getIntroCounter() const noexcept { return intro.getCounter(); }

    /** How many GL contexts have built and released their objects (for the show/hide tests). */
    int getContextsCreated() const noexcept { return contextsCreated.load(); }
    int getContextsClosed() const noexcept { return contextsClosed.load(); }

    /** A readout as the display draws it over a view of width x height: one line at a
        quarter of the height, smaller (to readoutFloorRatio of that) where it is too wide
        for the view less readoutSideMargin of its width at each side, then cut. */
    static TextFit::Line fittedReadout (const juce::String& text, const juce::Font& font,
                                        float width, float height);
    static constexpr float readoutSideMargin = 0.08f, readoutFloorRatio = 0.45f;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
    void timerCallback() override;
    void paintSoftwareWave (juce::Graphics& g);
    void paintTexts (juce::Graphics& g);
    void buildShaders();
    void releaseGLObjects();
    void uploadUniforms (float width, float height);
    void drawQuad();
    void captureFrame (int width, int height);

    struct Uniforms;

    /** What the paint lays over the wave; unchanged, the next tick only renders the wave. */
    struct OverlayState
    {
        juce::String text;
        float alpha, opacity;
        int theme;
        bool covered, intro;
        int width, height;

        bool operator== (const OverlayState& o) const
        {
            return text == o.text && alpha == o.alpha && opacity == o.opacity && theme == o.theme
                && covered == o.covered && intro == o.intro && width == o.width
                && height == o.height;
        }
    };
    OverlayState currentOverlay() const;
    OverlayState paintedOverlay;
    /** Whether anything of the display could be seen at the last look, and the ticks to the next.
     */
    bool canBeSeen = true;
    int ticksToVisibilityCheck = 0;

    const ScopeRing* ring;
    std::atomic<bool>* introPending;

    juce::OpenGLContext context;
    /** Painted once / the context asked to attach (both on the message thread). */
    bool painted = false, contextRequested = false;
    juce::Typeface::Ptr textTypeface;
    juce::Image framePicture;
    juce::DrawableText readoutText, introDrawable;
    IntroTyper intro;

    float viewWidth = 1.0f, viewHeight = 1.0f;
    std::atomic<int> renderWidth { 1 }, renderHeight { 1 };
    const float sampleCount = (float) ScopeSnapshot::displaySamples;
    const float leftCornerValue = 0.0f, rightCornerValue = 1.0f;

    // One buffer per thread: the paint's software wave and the render thread's upload.
    std::array<float, ScopeSnapshot::displaySamples> paintSamples {};
    std::array<float, ScopeSnapshot::displaySamples> renderSamples {};
    std::array<float, ScopeSnapshot::displaySamples> uploadScratch {};

    // Render thread only, inside the context that made them.
    std::unique_ptr<juce::OpenGLShaderProgram> program;
    std::unique_ptr<Uniforms> uniforms;
    juce::uint32 vertexBuffer = 0, indexBuffer = 0;
    int positionAttribute = 0;
    juce::String fragmentSource;

    std::atomic<int> contextsCreated { 0 }, contextsClosed { 0 };

    std::atomic<bool> captureRequested { false }, captureReady { false };
    juce::CriticalSection captureLock;
    juce::Image capturedWave;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveScope)
};

} // namespace zr5
