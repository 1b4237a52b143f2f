/*
 * Shows the newest audio samples as a glowing line, with a frame, an intro text and readouts
 * painted over it. A message-thread timer drives everything: it attaches the GL context once the
 * first paint is done, then on each visible tick asks either for a full repaint or for a GL frame
 * alone. The render thread builds the shaders and draws the line, while paint() draws a software
 * wave whenever shadersReady is false. Sizes and capture flags pass between the two threads, and
 * each thread copies samples into a buffer of its own.
 */
#include "editor/WaveScope.h"

#include "editor/PanelArt.h"
#include "editor/WindowVisibility.h"
#include "editor/widgets/EmbeddedFont.h"
#include "engine/fx/ScopeRing.h"

namespace zr5
{
using namespace juce::gl;

namespace
{
// About 13 frames a second.
constexpr int repaintIntervalMs = 76;
/** Ticks between two questions whether the display can be seen (about 0.3 s). */
constexpr int ticksPerVisibilityCheck = 4;

// The quad's corners are already in clip space, so they pass through unchanged.
const char* const vertexShader = R"(#version 150
in vec3 position;
void main()
{
    gl_Position = vec4 (position, 1.0);
}
)";

const char* const fragmentShader = R"(#version 150
uniform float red = 1.0;
uniform float green = 1.0;
uniform float blue = 1.0;
uniform float leftCorner = 0.0;
uniform float rightCorner = 1.0;
uniform vec2 resolution;
uniform float samplesAudio[256];
uniform float samplesToSet = 256.0;
out vec4 fragColour;

void main()
{
    float v = gl_FragCoord.y / resolution.y;
    float across = gl_FragCoord.x / resolution.x;
    float t = (samplesToSet - 1.0) * across;
    int below = int (clamp (floor (t), 0.0, 255.0));
    int above = int (clamp (ceil (t), 0.0, 255.0));
    float amplitude = mix (samplesAudio[below], samplesAudio[above], fract (t));
    amplitude = clamp (amplitude, -0.23, 0.23);
    if (! (leftCorner < across && across < rightCorner))
        amplitude = 0.0;

    // Positive samples lie below the middle; brightness falls with the distance from the line.
    float a = 0.5 - amplitude / 0.5;
    float r = 0.75 * abs (0.015 / (a - v));
    fragColour = vec4 (vec3 (red, green, blue) * (r - abs (r * 0.01)), 1.0);
}
)";

// Colours are 0xAARRGGBB and a row's position is its theme index. The first text colour is
// translucent: alpha 0xb2, about 70 %.
struct ThemeColours
{
    juce::uint32 wave;
    juce::uint32 text;
};

const ThemeColours themeColours[] = {
    { 0xff6bd3ff, 0xb26bd3ff }, { 0xff34a9df, 0xff71cfe6 }, { 0xffd58cdf, 0xffd58cdf },
    { 0xffff9b8e, 0xffea9b52 }, { 0xffdd424d, 0xffdd424b },
};
} // namespace

//==============================================================================
/** The program's uniforms, each only where the linked program reports a location. */
struct WaveScope::Uniforms
{
    using Uniform = juce::OpenGLShaderProgram::Uniform;

    explicit Uniforms (juce::OpenGLShaderProgram& shader)
    {
        // A name the linked program lacks, or one the GLSL compiler dropped, gives a null pointer
        // instead of a Uniform without a location. Users of these members therefore test each
        // pointer, which also lets setFragmentShader() take a source that declares fewer uniforms.
        const auto find = [&shader] (const char* name) -> std::unique_ptr<Uniform>
        {
            if (glGetUniformLocation (shader.getProgramID(), name) < 0)
                return nullptr;
            return std::make_unique<Uniform> (shader, name);
        };
        resolution = find ("resolution");
        samplesAudio = find ("samplesAudio");
        samplesToSet = find ("samplesToSet");
        leftCorner = find ("leftCorner");
        rightCorner = find ("rightCorner");
        red = find ("red");
        green = find ("green");
        blue = find ("blue");
    }

    std::unique_ptr<Uniform> resolution, samplesAudio, samplesToSet, leftCorner, rightCorner, red,
        green, blue;
};

//==============================================================================
WaveScope::WaveScope (const ScopeRing* ringToRead, std::atomic<bool>* introPendingFlag)
    : ring (ringToRead)
    , introPending (introPendingFlag)
    , fragmentSource (fragmentShader)
{
    juce::OpenGLPixelFormat pixelFormat (8, 8, 16, 0);
    context.setPixelFormat (pixelFormat);
    // The shaders' "#version 150" needs OpenGL 3.2.
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setComponentPaintingEnabled (true);
    // Frames are drawn on request only, so the timer sets the pace and can stop rendering while
    // the display is hidden.
    context.setContinuousRepainting (false);

    framePicture = PanelArt::picture ("ZR5_Display_Frame_png");
    setTextTypeface (EmbeddedFont::typeface());
    setOpaque (false);

    // JUCE requires the renderer to be set before the context is attached.
    context.setRenderer (this);
    // The context attaches at the first tick after the first paint (timerCallback): starting
    // the renderer need not hold up an opening's first frame, which the software wave draws.
    startTimer (repaintIntervalMs);
    shadersReady = false;
}

WaveScope::~WaveScope()
{
    // The timer stops first, so no tick can attach or trigger the context during the teardown.
    stopTimer();
    // Stops the render thread, which releases the GL objects inside their own context.
    context.detach();
}

//==============================================================================
void WaveScope::showReadout (const juce::String& text)
{
    // Only state is set here. The next visible tick finds that it differs from paintedOverlay and
    // repaints.
    hoverAlpha = 0.65f;
    hoverOpacity = 1.0f;
    hoverText = text;
}

void WaveScope::hideReadout()
{
    // The text stays in place; with both values at zero neither the veil nor the text shows.
    hoverAlpha = 0.0f;
    hoverOpacity = 0.0f;
}

void WaveScope::setFramePicture (const juce::Image& picture)
{
    // The picture is not part of OverlayState, so setting it causes no repaint by itself; it
    // appears at the next paint.
    framePicture = picture;
}

void WaveScope::setTextTypeface (juce::Typeface::Ptr typeface)
{
    textTypeface = typeface;
    const auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    readoutText.setFont (font, true);
    introDrawable.setFont (font, true);
}

void WaveScope::setFragmentShader (const juce::String& source)
{
    // Detaching first stops the render thread, which reads fragmentSource, and frees the old
    // program. Attaching again makes a new context, whose creation callback compiles the new
    // source. Setting contextRequested keeps the timer from attaching a second time.
    context.detach();
    fragmentSource = source;
    shadersReady = false;
    contextRequested = true;
    context.attachTo (*this);
}

juce::String WaveScope::defaultFragmentShader()
{
    return fragmentShader;
}

std::optional<juce::Colour> WaveScope::waveColourFor (int themeIndex)
{
    // An index outside the table gives no colour, and the callers then keep the one they had.
    if (themeIndex < 0 || themeIndex >= (int) std::size (themeColours))
        return std::nullopt;
    return juce::Colour (themeColours[themeIndex].wave);
}

std::optional<juce::Colour> WaveScope::textColourFor (int themeIndex)
{
    if (themeIndex < 0 || themeIndex >= (int) std::size (themeColours))
        return std::nullopt;
    return juce::Colour (themeColours[themeIndex].text);
}

juce::uint8 WaveScope::veilAlphaFor (float alpha)
{
    // Written as a negation so that NaN ends here too, as 0. The readout veil of 0.65 gives
    // 165.75, rounded to 166.
    if (! (alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8) std::lround (alpha * 255.0f);
}

//==============================================================================
WaveScope::OverlayState WaveScope::currentOverlay() const
{
    // Lists what the painted overlay depends on. A new value that paintTexts() draws from must be
    // added here, or a change to it will not bring a repaint.
    return { hoverText,        hoverAlpha,   hoverOpacity, theme.load(),
             coveredByOverlay, introRunning, getWidth(),   getHeight() };
}

void WaveScope::timerCallback()
{
    // Nothing is rendered while nothing of the display can be seen (its window minimised or
    // covered); the first tick it can be again repaints it whole.
    if (--ticksToVisibilityCheck <= 0)
    {
        ticksToVisibilityCheck = ticksPerVisibilityCheck;
        const auto wasSeen = canBeSeen;
        canBeSeen = WindowVisibility::canBeSeen (*this);
        // An empty state differs from the real one, which forces the full repaint below.
        if (canBeSeen && ! wasSeen)
            paintedOverlay = {};
    }
    if (! canBeSeen)
        return;

    if (! contextRequested && painted && isShowing())
    {
        // Set before attaching, so the context is requested once however many ticks pass before it
        // is ready.
        contextRequested = true;
        context.attachTo (*this);
    }

    // The wave is redrawn every tick. The overlay is painted again only when something in it
    // may have changed; otherwise the GL view renders alone over the overlay it already holds.
    if (! shadersReady || introRunning || ! (currentOverlay() == paintedOverlay))
        repaint();
    else
        context.triggerRepaint();
}

void WaveScope::resized()
{
    // The render thread reads renderWidth and renderHeight instead of asking the component for its
    // size.
    viewWidth = (float) getWidth();
    viewHeight = (float) getHeight();
    renderWidth = getWidth();
    renderHeight = getHeight();
}

void WaveScope::paint (juce::Graphics& g)
{
    // Recorded before the intro advances: if the intro ends in this paint, the record still says
    // it was running, and the next tick paints once more.
    paintedOverlay = currentOverlay();
    painted = true;
    // The software wave fills the area with opaque black, so it must not be drawn once the GL wave
    // lies underneath.
    if (! shadersReady)
        paintSoftwareWave (g);

    if (framePicture.isValid())
        g.drawImage (framePicture, getLocalBounds().toFloat(),
                     juce::RectanglePlacement::stretchToFit);

    // Once advance() reports the end, both intro flags drop, so paintTexts() below already draws
    // the normal readout. The caller's pending flag is cleared as well.
    if (intro.advance (introRunning))
    {
        introArmed = false;
        introRunning = false;
        if (introPending != nullptr)
            *introPending = false;
    }

    paintTexts (g);
}

void WaveScope::paintSoftwareWave (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (ring != nullptr)
        ScopeSnapshot::copyNewest (*ring, paintSamples.data(), (int) paintSamples.size());

    g.fillAll (juce::Colours::black);

    juce::Path wave;
    // Each sample becomes a bar 0.25 wide and 0.6 high around its level. With a height of 100, a
    // sample of 0.2 has its centre at 50 - 10 = 40 and its bar runs from 39.7 to 40.3.
    for (int i = 0; i < (int) paintSamples.size(); ++i)
    {
        const float centre = height / 2.0f - paintSamples[(size_t) i] * height / 2.0f;
        const float top = std::max (0.0f, centre - 0.3f);
        const float bottom = std::min (height, centre + 0.3f);
        wave.addRectangle (0.25f * (float) i, top, 0.25f, bottom - top);
    }

    g.setColour (waveColour);
    // Scaling keeps the proportions. The stroke follows it, so the line's thickness stays 1 % of
    // the height whatever the scale was.
    wave.scaleToFit (0.0f, 0.0f, width, height, true);
    g.strokePath (wave,
                  juce::PathStrokeType (height * 0.01f, juce::PathStrokeType::mitered,
                                        juce::PathStrokeType::butt));
}

TextFit::Line WaveScope::fittedReadout (const juce::String& text, const juce::Font& font,
                                        float width, float height)
{
    // The text starts at a quarter of the display's height and may shrink to readoutFloorRatio of
    // that. The width leaves the side margin free at both ends.
    return TextFit::shrinkThenCut (text, font, width * (1.0f - 2.0f * readoutSideMargin),
                                   height * 0.25f, height * 0.25f * readoutFloorRatio);
}

void WaveScope::paintTexts (juce::Graphics& g)
{
    const juce::Rectangle<float> box (0.0f, 0.0f, viewWidth, viewHeight);
    const auto textColour = textColourFor (theme);

    // The intro hides the wave completely, and its return keeps the readout from being drawn over
    // it.
    if (introRunning && introArmed)
    {
        g.fillAll (juce::Colours::black);
        if (coveredByOverlay)
            return;

        introDrawable.setText (intro.getText());
        if (textColour)
            introDrawable.setColour (*textColour);
        introDrawable.setBoundingBox (box);
        introDrawable.setJustification (juce::Justification::centred);
        // A display 205 units high gives a text height of 40.
        introDrawable.setFontHeight (viewHeight / 5.125f);
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 166));
        introDrawable.draw (g, 1.0f);
        return;
    }

    if (coveredByOverlay)
    {
        // Under the bypass overlay the display is plain black, with no readout.
        g.fillAll (juce::Colours::black);
        return;
    }

    // One line inside the glass: a long readout is drawn smaller, then cut.
    const auto line = fittedReadout (hoverText, readoutText.getFont(), viewWidth, viewHeight);
    readoutText.setText (line.text);
    if (textColour)
    {
        readoutText.setColour (*textColour);
        // paintSoftwareWave() uses this at the next paint, so the software wave takes the theme's
        // text colour.
        waveColour = *textColour;
    }
    readoutText.setBoundingBox (box);
    readoutText.setJustification (juce::Justification::centred);
    readoutText.setFontHeight (line.height);

    // The veil goes down before the text, so it dims the wave and the frame but not the readout.
    g.fillAll (juce::Colours::black.withAlpha (veilAlphaFor (hoverAlpha)));
    readoutText.draw (g, hoverOpacity);
}

//==============================================================================
void WaveScope::newOpenGLContextCreated()
{
    // Called on the render thread with the new context current, which the GL calls here need.
    buildShaders();
    glGenBuffers (1, &vertexBuffer);
    glGenBuffers (1, &indexBuffer);
    ++contextsCreated;
    // Provisional: if the build failed, renderOpenGL() finds no uniforms and clears this again,
    // which brings back the software wave.
    shadersReady = true;
}

void WaveScope::buildShaders()
{
    // Built in a local first, so a failed compile or link leaves the members untouched and the
    // unfinished program is discarded.
    auto newProgram = std::make_unique<juce::OpenGLShaderProgram> (context);
    if (! newProgram->addVertexShader (vertexShader)
        || ! newProgram->addFragmentShader (fragmentSource) || ! newProgram->link())
        return;

    program = std::move (newProgram);
    program->use();
    uniforms = std::make_unique<Uniforms> (*program);
    // A missing attribute is reported as -1, which would turn into a huge index when drawQuad()
    // casts it to unsigned; 0 is used instead.
    positionAttribute =
        std::max (0, (int) glGetAttribLocation (program->getProgramID(), "position"));
}

void WaveScope::openGLContextClosing()
{
    // The framework makes a new context whenever the display is hidden and shown again: the
    // objects of this one must go while it is still current, or the next one frees the wrong ones.
    releaseGLObjects();
    ++contextsClosed;
}

void WaveScope::releaseGLObjects()
{
    // The uniforms belong to the program and go before it.
    uniforms.reset();
    program.reset();
    if (vertexBuffer != 0)
        glDeleteBuffers (1, &vertexBuffer);
    if (indexBuffer != 0)
        glDeleteBuffers (1, &indexBuffer);
    // Zero marks a buffer as absent, so a second call deletes nothing.
    vertexBuffer = indexBuffer = 0;
    shadersReady = false;
}

void WaveScope::renderOpenGL()
{
    if (! context.isAttached())
    {
        shadersReady = false;
        return;
    }
    framesRendered.fetch_add (1);

    // Component units become physical pixels: 300 x 100 at a scale of 2 is a viewport of 600 x
    // 200. The shader needs the same numbers, since gl_FragCoord counts physical pixels.
    const auto scale = (float) context.getRenderingScale();
    const float width = (float) renderWidth.load() * scale;
    const float height = (float) renderHeight.load() * scale;
    glViewport (0, 0, juce::roundToInt (width), juce::roundToInt (height));
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    // The frame stays cleared, but a waiting capture is still answered, so its requester gets an
    // image.
    if (skipRender)
    {
        if (captureRequested.exchange (false))
            captureFrame (juce::roundToInt (width), juce::roundToInt (height));
        return;
    }

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    if (program != nullptr)
        program->use();
    else
        shadersReady = false;

    // Without a built program nothing can be drawn. While shadersReady is false, each visible tick
    // repaints the component and thus the software wave.
    if (uniforms == nullptr)
    {
        shadersReady = false;
        return;
    }

    uploadUniforms (width, height);
    shadersReady = true;
    drawQuad();

    // Taken after the quad is drawn. JUCE lays the component's painting over the frame later, so
    // the capture holds the wave without the frame picture or texts.
    if (captureRequested.exchange (false))
        captureFrame (juce::roundToInt (width), juce::roundToInt (height));
}

void WaveScope::uploadUniforms (float width, float height)
{
    // Uniform values go to the program in use, so renderOpenGL() must have called use() before
    // this.
    if (uniforms->resolution != nullptr)
        uniforms->resolution->set (width, height);

    if (uniforms->rightCorner != nullptr && uniforms->leftCorner != nullptr)
    {
        uniforms->rightCorner->set (rightCornerValue);
        uniforms->leftCorner->set (leftCornerValue);
    }

    // For an unknown theme nothing is sent, and the shader keeps its last colour or its initial
    // white.
    if (const auto colour = waveColourFor (theme))
    {
        if (uniforms->red != nullptr)
            uniforms->red->set (colour->getFloatRed());
        if (uniforms->green != nullptr)
            uniforms->green->set (colour->getFloatGreen());
        if (uniforms->blue != nullptr)
            uniforms->blue->set (colour->getFloatBlue());
    }

    if (uniforms->samplesAudio != nullptr && ring != nullptr)
    {
        ScopeSnapshot::copyNewest (*ring, renderSamples.data(), (int) renderSamples.size());
        // Cleared first, so any slot beyond the copied samples goes up as silence.
        uploadScratch.fill (0.0f);
        std::copy (renderSamples.begin(), renderSamples.end(), uploadScratch.begin());
        uniforms->samplesAudio->set (uploadScratch.data(), (GLsizei) sampleCount);
    }
}

void WaveScope::drawQuad()
{
    // The corners run top right, bottom right, bottom left, top left and span the whole viewport.
    static const GLfloat vertices[] = { 1.0f,  1.0f,  0.0f, 1.0f,  -1.0f, 0.0f,
                                        -1.0f, -1.0f, 0.0f, -1.0f, 1.0f,  0.0f };
    // Two triangles share the diagonal from bottom right to top left.
    static const GLuint indices[] = { 0, 1, 3, 1, 2, 3 };

    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (vertices), vertices, GL_STREAM_DRAW);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, sizeof (indices), indices, GL_DYNAMIC_DRAW);

    const auto attribute = (GLuint) positionAttribute;
    // The null pointer means offset 0 in the bound vertex buffer, so that buffer must still be
    // bound here. The stride is three floats, 12 bytes.
    glVertexAttribPointer (attribute, 3, GL_FLOAT, GL_FALSE, 3 * sizeof (GLfloat), nullptr);
    glEnableVertexAttribArray (attribute);
    glDrawElements (GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glDisableVertexAttribArray (attribute);

    // Unbinding keeps later GL calls from picking up these buffers.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
}

//==============================================================================
void WaveScope::requestWaveCapture()
{
    // An older capture is withdrawn before the new request, so takeWaveCapture() cannot hand it
    // out as the answer.
    captureReady = false;
    captureRequested = true;
    repaint();
}

juce::Image WaveScope::takeWaveCapture()
{
    // Returns an empty image until a capture is ready. The exchange hands out each capture once,
    // so callers can poll.
    if (! captureReady.exchange (false))
        return {};
    const juce::ScopedLock sl (captureLock);
    return std::exchange (capturedWave, {});
}

void WaveScope::captureFrame (int width, int height)
{
    // Only when asked for (tests and screenshots), so the allocation stays off the usual path.
    std::vector<juce::uint8> pixels ((size_t) (width * height * 4));
    // Rows are packed without padding, as the index arithmetic below assumes.
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        // GL delivers the bottom row first and the image starts at the top: with a height of 100,
        // y = 0 reads row 99.
        const auto* row = pixels.data() + (size_t) ((height - 1 - y) * width * 4);
        for (int x = 0; x < width; ++x)
        {
            const auto* p = row + x * 4;
            bitmap.setPixelColour (x, y, juce::Colour (p[0], p[1], p[2], p[3]));
        }
    }

    // The lock covers only the handover. The image is stored before the flag is raised, so a
    // reader that sees the flag finds the picture.
    const juce::ScopedLock sl (captureLock);
    capturedWave = image;
    captureReady = true;
}

} // namespace zr5
