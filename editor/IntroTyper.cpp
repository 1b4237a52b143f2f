/*
 * Steps a counter at each running call and picks the visible part of the text from it; stopping
 * resets the counter but leaves the text.
 */
#include "editor/IntroTyper.h"

namespace zr5
{

bool IntroTyper::advance (bool running)
{
    introCounter = running ? introCounter + 1.5f : 0.0f;

    if (introCounter >= 33.0f)
    {
        introCounter = 0.0f;
        return true;
    }

    const juce::String full (fullText);
    // The exact comparison works because such small multiples of 1.5 have no rounding error in a
    // float.
    for (int letters = 1; letters <= full.length(); ++letters)
        if (introCounter == 1.5f * (float) letters)
            introText = full.substring (0, letters);

    return false;
}

} // namespace zr5
