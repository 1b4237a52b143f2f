#include "processor/EditorPushRelay.h"

namespace zr5
{

EditorPushRelay::EditorPushRelay()
    : shared (std::make_shared<Shared>())
{
}

EditorPushRelay::~EditorPushRelay() = default;

void EditorPushRelay::setTarget (EditorPushTarget* newTarget)
{
    JUCE_ASSERT_MESSAGE_THREAD
    shared->target = newTarget;
}

EditorPushTarget* EditorPushRelay::getTarget() const noexcept
{
    return shared->target;
}

void EditorPushRelay::push (const PresetExtras& extras)
{
    const auto number = ++shared->latestPush;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        deliver (*shared, extras);
        return;
    }

    // The relay lives in the processor, which a host destroys on the message thread: a posted
    // delivery that runs after it finds nothing to lock and does nothing.
    std::weak_ptr<Shared> weak = shared;
    juce::MessageManager::callAsync (
        [weak, extras, number]
        {
            if (const auto alive = weak.lock(); alive != nullptr && alive->latestPush == number)
                deliver (*alive, extras);
        });
}

void EditorPushRelay::deliver (const Shared& state, const PresetExtras& extras)
{
    auto* target = state.target;
    if (target == nullptr)
        return;

    target->showArpSettings (extras.arpIsOn, extras.arpSpeedSync, extras.arpSync, extras.arpSpeed,
                             extras.arpRange, extras.arpPattern);
    target->showChorus (extras.chorusAmount);
    target->showLfoFade (extras.lfoFadeAmount);
    target->showChaos (extras.chaosAmount);
}

} // namespace zr5
