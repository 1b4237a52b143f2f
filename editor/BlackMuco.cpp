#include "editor/BlackMuco.h"

#include "editor/widgets/FilledComponentImage.h"

namespace zr5
{

BlackMuco::BlackMuco()
{
    // Not marked opaque: it covers the whole panel, whose own paint (the first-paint work)
    // would otherwise be skipped as hidden.
    setCachedComponentImage (new FilledComponentImage (*this));
}

void BlackMuco::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

} // namespace zr5
