#include "editor/IntroTyper.h"

namespace zr5
{

bool IntroTyper::advance (bool running)
{
    counter = running ? counter + 1.5f : 0.0f;

    if (counter >= 33.0f)
    {
        counter = 0.0f;
        return true;
    }

    const juce::String full (fullText);
    for (int letters = 1; letters <= full.length(); ++letters)
        if (counter == 1.5f * (float) letters)
            text = full.substring (0, letters);

    return false;
}

} // namespace zr5
