/*
 * Draws the panel's background in layers: theme picture, labels, section names, then the logo
 * through a mask. Painting normally goes through SharedDrawing, which looks for a finished image
 * under drawingKey() and runs paint() only when none is kept. Anything new that paint() depends on
 * must therefore also go into the key, or an image made for another state would be shown.
 */
#include "editor/BkgComponent.h"

#include "editor/PanelArt.h"
#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"
#include "editor/widgets/FilledComponentImage.h"

namespace zr5
{

namespace
{
// A missing document gives a null drawable, which is why paint() tests each one before using it.
std::unique_ptr<juce::Drawable> drawableOf (const std::shared_ptr<const juce::XmlElement>& document)
{
    return document != nullptr ? juce::Drawable::createFromSVG (*document) : nullptr;
}

const char* backgroundName (int theme)
{
    // The names stand in theme order, indexed by what lookupIndex() returns.
    // PanelArt::prefetchTheme() holds the same list, and the two must agree or the picture decoded
    // ahead is not the one drawn.
    static const char* names[] { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png", "ZR5_BG_O_png",
                                 "ZR5_BG_D_png" };
    return names[PanelThemes::lookupIndex (theme)];
}
} // namespace

/** The framework's buffered drawing (a whole-component image at the context's pixel scale,
    drawn back scaled, the drawing filling it: drawFillingImage()), with the image looked up in
    and left to BackgroundPictures. A repaint only marks the image for a look-up: a repaint that
    changed nothing the drawing depends on finds the same image again.
*/
class BkgComponent::SharedDrawing : public juce::CachedComponentImage
{
public:
    explicit SharedDrawing (BkgComponent& component)
        : owner (component)
    {
    }

    void paint (juce::Graphics& g) override
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto bounds = owner.getLocalBounds();
        const auto imageBounds = bounds * scale;
        auto key = owner.drawingKey (bounds, scale);

        // The key is compared as well as the flag because the pixel scale can change, or a public
        // field be written, without a repaint having cleared `current`.
        if (! current || image.isNull() || ! (key == drawn))
        {
            // A negative theme marks a paint whose colours are left over from an earlier one. Such
            // an image depends on more than its key, so it is neither looked up nor kept.
            const bool shared = key.theme >= 0;
            image = shared ? BackgroundPictures::find (key) : juce::Image();
            // On a hit paint() does not run, so the colours and opacities it would have set are
            // taken here.
            if (image.isValid())
                owner.takeThemeValues();
            else
            {
                image = drawFillingImage (owner, imageBounds);
                if (shared)
                    BackgroundPictures::keep (key, image);
            }
            // The key is moved from only now, after keep() has used it.
            drawn = std::move (key);
            current = true;
        }

        g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
        // The image is in physical pixels and is scaled back to the component's size. At scale
        // 0.5, bounds of 2174 x 836 give an image of 1087 x 418 and a factor of 2 each way. Each
        // axis has its own factor because whole-pixel image sizes can shift the ratio slightly.
        g.drawImageTransformed (image,
                                juce::AffineTransform::scale (
                                    (float) bounds.getWidth() / (float) imageBounds.getWidth(),
                                    (float) bounds.getHeight() / (float) imageBounds.getHeight()),
                                false);
    }

    bool invalidateAll() override
    {
        current = false;
        // Returning true lets the repaint carry on to the parent; false would end it here.
        return true;
    }

    bool invalidate (const juce::Rectangle<int>&) override
    {
        current = false;
        return true;
    }

    void releaseResources() override
    {
        // This lets go of this component's reference only. A drawing still in BackgroundPictures
        // can be found again at the next paint.
        image = {};
        current = false;
    }

private:
    BkgComponent& owner;
    juce::Image image;
    BackgroundPictures::Key drawn;
    bool current = false;
};

BkgComponent::BkgComponent (WaveScope** displaySlot)
    : labels (labelVariant (false, false, false))
    , headersDocument (PanelArt::document ("ZR5_Vector_Headers_Label_svg"))
    , logoDocument (PanelArt::document ("ZR5_Vector_Logo_svg"))
    , logoMask (PanelArt::picture ("ZR5_Logo_Mask_png"))
    , display (displaySlot)
{
    pitchOverlay = drawableOf (PanelArt::document ("ZR5_Vector_Pitch_Overlay_svg"));
    setCachedComponentImage (new SharedDrawing (*this));
}

BkgComponent::~BkgComponent() = default;

std::shared_ptr<const juce::XmlElement> BkgComponent::labelVariant (bool syncLfo, bool delaySync,
                                                                    bool snap)
{
    const auto name = juce::String ("ZR5_Vector_Label_L") + (syncLfo ? "1" : "0") + "D"
        + (delaySync ? "1" : "0") + "S" + (snap ? "1" : "0") + "_svg";
    return PanelArt::document (name.toRawUTF8());
}

BackgroundPictures::Key BkgComponent::drawingKey (juce::Rectangle<int> bounds, float scale) const
{
    return { PanelThemes::isValid (theme) ? theme : -1, labels, pitchOverlayOn, bounds, scale };
}

void BkgComponent::takeThemeValues()
{
    if (! PanelThemes::isValid (theme))
        return;
    const auto colours = PanelThemes::backgroundColours (theme);
    labelsColour = colours.labels;
    headersColour = colours.sectionNames;
    logoColour = colours.logo;
    logoOpacity = colours.logoOpacity;
    labelsOpacity = PanelThemes::labelsOpacity;
    headersOpacity = 1.0f;
}

void BkgComponent::mouseEnter (const juce::MouseEvent&)
{
    // The slot is a pointer to a pointer, so the display may come or go after construction; both
    // levels are checked at each use.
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
    // These three are built anew for each paint because replaceColour() searches for white, which
    // a drawable recoloured earlier may no longer contain.
    labelsDrawable = drawableOf (labels);
    headersDrawable = drawableOf (headersDocument);
    logoDrawable = drawableOf (logoDocument);

    if (PanelThemes::isValid (theme))
    {
        const auto picture = PanelArt::picture (backgroundName (theme));
        if (picture.isValid())
            g.drawImageAt (picture, 0, 0);
    }
    takeThemeValues();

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
        // The saved state limits the cut-out to the labels; without it the section names and the
        // logo would be clipped too.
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
        // The mask is stretched from a 1306 x 502 layout to the component, a factor of about 1.665
        // at 2174 x 836. The clip is not undone in this method, so the logo has to stay the last
        // thing drawn.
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
