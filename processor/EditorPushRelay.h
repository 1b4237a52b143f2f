#pragma once

#include "presets/PresetSound.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace zr5
{

/** What an open editor does with a loaded preset's extras (the values that are not host
    parameters): its controls show them. The processor holds them already.
*/
class EditorPushTarget
{
public:
    virtual ~EditorPushTarget() = default;

    /** isOn, sync: 0 or 1; speed 0..1; speedSync 0..9; range and pattern as the strip holds them.
     */
    virtual void showArpSettings (float isOn, float speedSync, float sync, float speed, float range,
                                  float pattern) = 0;
    virtual void showChorus (float amount) = 0;
    virtual void showLfoFade (float amount) = 0;
    virtual void showChaos (float amount) = 0;
};

/** Decides when a loaded preset's extras reach the open editor: on the message thread only, and
    only while an editor is open. What they do there is the owner's delivery (the processor's
    pushes to its editor).

    A push made on the message thread reaches the editor at once. One made on another thread (the
    default preset loaded while the host prepares) is posted to the message thread and reaches
    whatever editor is open when it runs; if the relay or the editor has gone by then, or a newer
    push was made meanwhile (a state the host restored after it), nothing happens. With no editor
    open nothing is shown; an editor that opens later shows the processor's settings.
*/
class EditorPushRelay
{
public:
    /** Called on the message thread with each push that arrives while an editor is open. */
    using Delivery = std::function<void (const PresetExtras&)>;

    explicit EditorPushRelay (Delivery delivery);
    ~EditorPushRelay();

    /** Called by the editor when it opens (its own address) and closes (nullptr); message thread.
     */
    void setTarget (EditorPushTarget* newTarget);
    EditorPushTarget* getTarget() const noexcept;

    /** Any thread. */
    void push (const PresetExtras& extras);

private:
    struct Shared
    {
        EditorPushTarget* target = nullptr; // message thread only
        std::atomic<juce::uint64> latestPush { 0 };
        Delivery delivery;
    };

    static void deliver (const Shared& shared, const PresetExtras& extras);

    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (EditorPushRelay)
};

} // namespace zr5
