#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** The wave display's start-up text, typed one letter per paint.

    Each paint while the intro runs adds 1.5 to the counter; at 1.5 x k (k = 1..15) the text is
    the first k letters of "LOADING CIRCUIT", so the whole text stands from the 15th paint until
    the counter reaches 33 at the 22nd, where the intro ends. A paint while it is not running puts
    the counter back to 0.
*/
class IntroTyper
{
public:
    static constexpr const char* fullText = "LOADING CIRCUIT";

    /** One paint's step; returns true when the intro ends at this step (the counter is then 0). */
    bool advance (bool running);

    const juce::String& getText() const noexcept { return introText; }
    float getCounter() const noexcept { return introCounter; }

private:
    float introCounter = 0.0f;
    juce::String introText;
};

} // namespace zr5
