/*
 * Hosts the fixed-size panel in a resizable window and keeps panel, wave display and stored scale
 * in step with the window's size. The constructor restores the saved size; from then on resized()
 * does all the placing. A timer waits for the panel's first paint and then resizes the window once
 * by a pixel and back.
 */
#include "editor/TestSynthAudioProcessorEditor.h"

#include "editor/EditorScaling.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

TestSynthAudioProcessorEditor::TestSynthAudioProcessorEditor (TestSynthAudioProcessor& p,
                                                              std::atomic<float>* guiScale,
                                                              std::atomic<int>* colourTheme,
                                                              std::atomic<float>* chorusAmount,
                                                              std::atomic<float>* lfoFadeAmount)
    : juce::AudioProcessorEditor (p)
    , sizeRules (*this, EditorScaling::designWidth, EditorScaling::designHeight,
                 EditorScaling::minWidth, EditorScaling::minHeight)
    , processor (p)
    , panel (p, guiScale, colourTheme, chorusAmount, lfoFadeAmount)
{
    startTimer (200);
    addAndMakeVisible (panel);
    panel.setBounds (0, 0, EditorScaling::designWidth, EditorScaling::designHeight);

    const auto size = EditorScaling::initialSize (p.guiScale.load());
    setSize (size.x, size.y);

    setConstrainer (&sizeRules);
    setResizable (true, true);

    // The display is a child of the editor, not of the panel, so the panel's transform does not
    // scale it; being added later puts it in front.
    if (panel.waveScope != nullptr)
        addAndMakeVisible (*panel.waveScope);

    // The true asks for the events of nested children too, which mouseExit() depends on.
    addMouseListener (this, true);
}

TestSynthAudioProcessorEditor::~TestSynthAudioProcessorEditor()
{
    stopTimer();
}

void TestSynthAudioProcessorEditor::paint (juce::Graphics&) {}

void TestSynthAudioProcessorEditor::mouseExit (const juce::MouseEvent& event)
{
    // The framework names the component the pointer went to before it tells the one it left.
    auto* now = event.source.getComponentUnderMouse();
    // With no component under the pointer, now is null and counts as outside, so the readout is
    // cleared.
    if (now != this && ! isParentOf (now) && panel.waveSlot != nullptr)
        panel.waveSlot->hideReadout();
}

void TestSynthAudioProcessorEditor::resized()
{
    sizeRules.editorResized();

    const float w = (float) getWidth(), h = (float) getHeight();
    if (auto* scope = panel.waveScope.get())
    {
        if (panel.nudgePending)
            scope->skipRender = true;
        scope->setBounds (EditorScaling::waveDisplayBounds (w, h));
    }
    // At 1087 x 418 both factors are 0.5.
    panel.setTransform (juce::AffineTransform::scale (w / 2174.0f, h / 836.0f));

    const float scale = EditorScaling::scaleForWidth (w);
    processor.guiScale = scale;
    processor.setStateAttribute ("SIZE", scale);
}

void TestSynthAudioProcessorEditor::timerCallback()
{
    // Ticks before the first paint wait; ticks after the nudge do nothing.
    if (panel.firstPaintPending || ! panel.nudgePending)
        return;
    const auto bounds = getBounds();
    // Both calls run resized(), which sets skipRender while nudgePending is true, so the two flags
    // are cleared only afterwards. The second call also puts back the scale that the first one
    // changed.
    setBounds (bounds.withSize (bounds.getWidth() + 1, bounds.getHeight() + 1));
    setBounds (bounds);
    if (panel.waveScope != nullptr)
        panel.waveScope->skipRender = false;
    panel.nudgePending = false;
}

int TestSynthAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = component.getComponentID();
    // Components without an ID, or whose ID names no parameter, give -1, the framework's value for
    // no parameter.
    if (id.isEmpty())
        return -1;
    if (auto* parameter = processor.parameters.getParameter (id))
        return parameter->getParameterIndex();
    return -1;
}

} // namespace zr5
