#include "processor/EditorPushRelay.h"

namespace zr5
{

EditorPushRelay::EditorPushRelay (Delivery delivery)
    : shared (std::make_shared<Shared>())
{
    shared->delivery = std::move (delivery);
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
    if (state.target != nullptr && state.delivery != nullptr)
        state.delivery (extras);
}

} // namespace zr5
