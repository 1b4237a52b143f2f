#include "editor/BkgComponent.h"

#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"

#include <ZR5Art.h>

namespace zr5
{

namespace
{
std::unique_ptr<juce::XmlElement> parseEmbedded (const char* resourceName)
{
    int size = 0;
    if (auto* data = ZR5Art::getNamedResource (resourceName, size))
        return juce::parseXML (juce::String::fromUTF8 (data, size));
    return nullptr;
}

std::unique_ptr<juce::Drawable> drawableOf (const std::unique_ptr<juce::XmlElement>& document)
{
    return document != nullptr ? juce::Drawable::createFromSVG (*document) : nullptr;
}

juce::Image embeddedImage (const char* resourceName)
{
    int size = 0;
    if (auto* data = ZR5Art::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}
} // namespace

BkgComponent::BkgComponent (WaveScope** displaySlot)
    : labels (labelVariant (false, false, false))
    , headersDocument (parseEmbedded ("ZR5_Vector_Headers_Label_svg"))
    , logoDocument (parseEmbedded ("ZR5_Vector_Logo_svg"))
    , logoMask (embeddedImage ("ZR5_Logo_Mask_png"))
    , display (displaySlot)
{
    if (auto pitch = parseEmbedded ("ZR5_Vector_Pitch_Overlay_svg"))
        pitchOverlay = juce::Drawable::createFromSVG (*pitch);

    static const char* names[] { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png", "ZR5_BG_O_png",
                                 "ZR5_BG_D_png" };
    for (size_t t = 0; t < backgrounds.size(); ++t)
        backgrounds[t] = embeddedImage (names[t]);

    setBufferedToImage (true);
}

BkgComponent::~BkgComponent() = default;

std::unique_ptr<juce::XmlElement> BkgComponent::labelVariant (bool syncLfo, bool delaySync,
                                                              bool snap)
{
    const auto name = juce::String ("ZR5_Vector_Label_L") + (syncLfo ? "1" : "0") + "D"
        + (delaySync ? "1" : "0") + "S" + (snap ? "1" : "0") + "_svg";
    return parseEmbedded (name.toRawUTF8());
}

void BkgComponent::mouseEnter (const juce::MouseEvent&)
{
    if (display != nullptr && *display != nullptr)
    {
        auto& scope = **display;
        scope.hoverText = {};
        scope.hoverAlpha = 0.0f;
        scope.hoverOpacity = 0.0f;
    }
}

void BkgComponent::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void BkgComponent::paint (juce::Graphics& g)
{
    labelsDrawable = drawableOf (labels);
    headersDrawable = drawableOf (headersDocument);
    logoDrawable = drawableOf (logoDocument);

    if (PanelThemes::isValid (theme))
    {
        const auto& picture = backgrounds[(size_t) theme];
        if (picture.isValid())
            g.drawImageAt (picture, 0, 0);
        const auto colours = PanelThemes::backgroundColours (theme);
        labelsColour = colours.labels;
        headersColour = colours.sectionNames;
        logoColour = colours.logo;
        logoOpacity = colours.logoOpacity;
        labelsOpacity = PanelThemes::labelsOpacity;
        headersOpacity = 1.0f;
    }

    const juce::Colour white (0xffffffff);
    if (labelsDrawable != nullptr)
        labelsDrawable->replaceColour (white, labelsColour);
    if (pitchOverlay != nullptr)
        pitchOverlay->replaceColour (white, labelsColour);
    if (logoDrawable != nullptr)
        logoDrawable->replaceColour (white, logoColour);
    if (headersDrawable != nullptr)
        headersDrawable->replaceColour (white, headersColour);

    {
        juce::Graphics::ScopedSaveState state (g);
        if (pitchOverlayOn)
            g.excludeClipRegion (PanelLayout::pitchOverlayCutout());
        if (labelsDrawable != nullptr)
            labelsDrawable->draw (g, labelsOpacity);
    }
    if (headersDrawable != nullptr)
        headersDrawable->draw (g, headersOpacity);

    if (logoMask.isValid() && logoDrawable != nullptr)
    {
        g.reduceClipRegion (logoMask,
                            juce::AffineTransform::scale ((float) getWidth() / 1306.0f,
                                                          (float) getHeight() / 502.0f));
        logoDrawable->draw (g, logoOpacity);
    }
}

void BkgComponent::paintOverChildren (juce::Graphics& g)
{
    if (pitchOverlayOn && pitchOverlay != nullptr)
        pitchOverlay->draw (g, labelsOpacity);
}

} // namespace zr5
