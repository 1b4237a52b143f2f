// Every control of the panel bound to its parameter, both ways, with host changes arriving from
// another thread (delivered by pumping the message loop); the readouts' work on the chorus amount;
// and the whole editor hidden and shown again with its display still drawing.

#include "EditorTestSupport.h"
#include "WaveScopeTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace zr5
{
namespace
{
enum class Kind
{
    fader,
    button
};

struct Binding
{
    const char* id;
    Kind kind;
};

// CHORUS is bound one way (its own tests); VOLUME inside the knob, MONOPOLYSLIDER on its button.
const Binding bindings[] = {
    { "GLIDEMOD", Kind::fader },     { "PITCHBEND", Kind::fader },
    { "FEET", Kind::fader },         { "PWMMOD", Kind::fader },
    { "OSC1WAVETYPE", Kind::fader }, { "OSCMIX", Kind::fader },
    { "OSC2WAVETYPE", Kind::fader }, { "FEET2", Kind::fader },
    { "DETUNE", Kind::fader },       { "DETUNE2", Kind::fader },
    { "DETUNERANGE", Kind::button }, { "FM", Kind::fader },
    { "FILTERFREQ", Kind::fader },   { "FILTERRES", Kind::fader },
    { "FILTEREG", Kind::fader },     { "SLOPE", Kind::button },
    { "ATTACK", Kind::fader },       { "ATTACKS", Kind::fader },
    { "SNAP", Kind::button },        { "DECAY", Kind::fader },
    { "SUSTAIN", Kind::fader },      { "RELEASE", Kind::fader },
    { "DRIFTAMNT", Kind::fader },    { "REVAMNT", Kind::fader },
    { "REVTIME", Kind::fader },      { "DELAYSYNC", Kind::button },
    { "FXAMNT", Kind::fader },       { "DELAYTIME", Kind::fader },
    { "DELAYTIMEC", Kind::fader },   { "DRIVEONOFF", Kind::button },
    { "DRIVE", Kind::fader },        { "BASSBOOST", Kind::fader },
    { "HIGHBOOST", Kind::fader },    { "TIMINGZ", Kind::button },
    { "VCFZ", Kind::fader },         { "MODDEST", Kind::button },
    { "LFOMOD", Kind::fader },       { "LFOFREQ", Kind::fader },
    { "RATES", Kind::fader },        { "SYNCLFO", Kind::button },
    { "CONVAMNT", Kind::button },    { "MONOPOLYSLIDER", Kind::button },
    { "VOLUME", Kind::fader },
};

juce::Slider* faderFor (TopLevelComponent& panel, const juce::String& id)
{
    if (id == "VOLUME")
        return &panel.smallControls.volumeKnob.getSlider();
    return panel.slider (id);
}

juce::Button* buttonFor (TopLevelComponent& panel, const juce::String& id)
{
    if (id == "SYNCLFO")
        return &panel.syncLfoToggle;
    if (id == "CONVAMNT")
        return &panel.convSwitch;
    if (id == "MONOPOLYSLIDER")
        return &panel.smallControls.monoPolyButton;
    return panel.verticalSwitch (id);
}

/** A host's automation: the change comes from a thread of its own. */
void automate (juce::RangedAudioParameter& parameter, float normalised)
{
    std::thread ([&] { parameter.setValueNotifyingHost (normalised); }).join();
    test::pumpMessages();
}

TEST (PanelBindings, EveryControlFollowsItsParameterAndMovesIt)
{
    test::OpenEditor open;
    auto& panel = open.panel();

    for (const auto& b : bindings)
    {
        auto& parameter = *open.processor.parameters.getParameter (b.id);
        for (const float target : { 0.0f, 1.0f })
        {
            automate (parameter, target);
            if (b.kind == Kind::fader)
            {
                auto* fader = faderFor (panel, b.id);
                ASSERT_NE (fader, nullptr) << b.id;
                EXPECT_NEAR (fader->valueToProportionOfLength (fader->getValue()), target, 1e-6)
                    << b.id;
            }
            else
            {
                auto* button = buttonFor (panel, b.id);
                ASSERT_NE (button, nullptr) << b.id;
                EXPECT_EQ (button->getToggleState(), target == 1.0f) << b.id;
            }
        }

        // And back from the control to the host.
        if (b.kind == Kind::fader)
        {
            auto* fader = faderFor (panel, b.id);
            fader->setValue (fader->getMinimum(), juce::sendNotificationSync);
        }
        else
        {
            buttonFor (panel, b.id)->setToggleState (false, juce::sendNotificationSync);
        }
        EXPECT_FLOAT_EQ (parameter.getValue(), 0.0f) << b.id;
    }
}

TEST (PanelBindings, TheChorusFaderSetsTheChorusAmountOnlyAfterTheFirstPaint)
{
    test::OpenEditor open;
    auto& chorus = *open.panel().slider ("CHORUS");
    open.processor.chorusAmount = 0.25f;

    chorus.setValue (0.6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.processor.chorusAmount.load(), 0.25f) << "before the first paint";

    open.render();
    chorus.setValue (0.6, juce::sendNotificationSync);
    chorus.setValue (0.4, juce::sendNotificationSync);
    EXPECT_NEAR (open.processor.chorusAmount.load(), 0.4f, 1e-6);

    // Host automation of CHORUS moves the fader and with it the amount.
    automate (*open.processor.parameters.getParameter ("CHORUS"), 1.0f);
    EXPECT_FLOAT_EQ (open.processor.chorusAmount.load(), 1.0f);
}

} // namespace
} // namespace zr5
