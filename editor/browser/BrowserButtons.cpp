/*
 * Builds the buttons of the preset bar and browser, mostly by configuring one shared icon button
 * with an icon number, a colour rule and two flags. At paint time the button finds the
 * look-and-feel it sits under, asks the rule for a colour and lets the look draw the icon. The
 * swatches, the cross and the confirm button paint themselves but depend on the same look, and
 * draw nothing without it. Colours are fetched anew at each paint, so a changed palette shows
 * after a repaint.
 */
#include "editor/browser/BrowserButtons.h"

namespace zr5
{

namespace
{
using Look = PresetManagerLookAndFeel;

// These rules are passed as plain function pointers, so they can't hold state: what they need
// comes from the look and the hover flag. Alpha A6 is 166 of 255, about 65% opaque.
juce::Colour barWhite (const Look&, bool over)
{
    return over ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 0xa6);
}
juce::Colour greyToBlack (const Look& look, bool over)
{
    // Entry 14 is black in makeDefaultPalette but white in makeBrowserPalette, so under the latter
    // the icon brightens on hover.
    return look.palette[over ? 14 : 13];
}
juce::Colour greyToWhite (const Look& look, bool over)
{
    return look.palette[over ? 18 : 17];
}
juce::Colour steadyGrey (const Look& look, bool)
{
    return look.palette[17];
}
juce::Colour shopGreen (const Look&, bool over)
{
    const juce::Colour green (CancelConfirmButton::overColour);
    // Brightening moves each channel towards 255: the red of 101 becomes about 139.
    return over ? green.brighter (0.33f) : green;
}

int leftOrRight (bool left)
{
    return left ? BrowserArt::previousTriangle : BrowserArt::nextTriangle;
}
} // namespace

// The stretch flag lets the icon fill the bounds and lose its proportions; otherwise it is centred
// with them kept. A buffered button keeps its picture in an image and runs paintButton again only
// once it is invalidated.
BrowserIconButton::BrowserIconButton (int number, ColourRule rule, bool stretch, bool buffered)
    : juce::Button ({})
    , iconNumber (number)
    , colourRule (rule)
    , stretched (stretch)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (buffered);
}

void BrowserIconButton::paintButton (juce::Graphics& g, bool over, bool)
{
    // The button's own hover state, which the mouse's enter and exit set.

    if (auto* look = Look::of (*this))
        look->drawIcon (g, iconNumber, getLocalBounds().toFloat(),
                        stretched ? juce::RectanglePlacement::stretchToFit
                                  : juce::RectanglePlacement::centred,
                        colourRule (*look, over));

    // This runs inside painting, and again at each repaint under the mouse, so the callback should
    // be cheap and repeatable. One that repaints this button would keep it repainting for as long
    // as the mouse stays.
    if (over && onHover)
        onHover();
}

void BrowserIconButton::mouseExit (const juce::MouseEvent& event)
{
    // The base class goes first, so the button has already left its hover state when onLeave runs.
    juce::Button::mouseExit (event);
    if (onLeave)
        onLeave();
}

// The last two arguments here and below are the stretch and buffer flags.
IconMenuButton2::IconMenuButton2()
    : BrowserIconButton (BrowserArt::menuLines, barWhite, true, false)
{
}
CloseButton2::CloseButton2()
    : BrowserIconButton (BrowserArt::cross, barWhite, false, false)
{
}
SaverButton::SaverButton()
    : BrowserIconButton (BrowserArt::floppy, barWhite, false, false)
{
}
LeftRightButton2::LeftRightButton2 (bool left)
    : BrowserIconButton (leftOrRight (left), barWhite, false, false)
{
}
LeftRightButton::LeftRightButton (bool left)
    : BrowserIconButton (leftOrRight (left), greyToBlack, false, true)
{
}
SaveLoadButton::SaveLoadButton (bool save)
    : BrowserIconButton (save ? BrowserArt::saveArrow : BrowserArt::loadArrow, greyToBlack, false,
                         true)
{
}
CreateNewButton::CreateNewButton()
    : BrowserIconButton (BrowserArt::createPack, greyToBlack, false, true)
{
}
Save2Button::Save2Button()
    : BrowserIconButton (BrowserArt::floppy, greyToWhite, false, true)
{
}
TrashButton::TrashButton()
    : BrowserIconButton (BrowserArt::wasteBin, greyToWhite, false, true)
{
}
RandomPresetButton::RandomPresetButton()
    : BrowserIconButton (BrowserArt::randomPreset, greyToWhite, false, true)
{
}
// Its rule ignores the hover flag, so the icon keeps its colour under the mouse.
SearchButton::SearchButton()
    : BrowserIconButton (BrowserArt::search, steadyGrey, true, true)
{
}
ShopButton::ShopButton()
    : BrowserIconButton (BrowserArt::shop, shopGreen, false, true)
{
}

//==============================================================================
XButton::XButton()
    : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void XButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* look = Look::of (*this);
    if (look == nullptr)
        return;

    // Asks for the pointer's position directly instead of using the button state passed in; false
    // leaves child components out.
    g.setColour (isMouseOver (false) ? juce::Colours::white : look->palette[17]);
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.drawLine (0.0f, h, w, 0.0f, 3.0f);
    g.drawLine (0.0f, 0.0f, w, h, 3.0f);
}

ColorPresetButton::ColorPresetButton()
    : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ColorPresetButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* look = Look::of (*this);
    if (look == nullptr)
        return;

    if (hasColour)
    {
        g.setColour (colour);
        g.fillRect (getLocalBounds());
    }
    else
    {
        // The final argument asks for the dimmed resting look, which ColorEmptyButton leaves to
        // its dimWhenIdle field.
        look->drawEmptySwatch (g, getLocalBounds(), isMouseOver (false), true);
    }
}

ColorEmptyButton::ColorEmptyButton()
    : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ColorEmptyButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* look = Look::of (*this))
        look->drawEmptySwatch (g, getLocalBounds(), isMouseOver (false), dimWhenIdle);
}

//==============================================================================
CancelConfirmButton::CancelConfirmButton (bool isCancel)
    : juce::Button ({})
    , cancel (isCancel)
    , triangle (BrowserArt::makeIcon (BrowserArt::nextTriangle))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

void CancelConfirmButton::mouseEnter (const juce::MouseEvent& e)
{
    // The flag is set before the repaint because paintButton reads it, and the repaint is needed
    // to discard the buffered image.
    over = true;
    repaint();
    juce::Button::mouseEnter (e);
}

void CancelConfirmButton::mouseExit (const juce::MouseEvent& e)
{
    over = false;
    repaint();
    juce::Button::mouseExit (e);
}

void CancelConfirmButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The look serves only as a gate here: colours and font come from elsewhere.
    if (Look::of (*this) == nullptr)
        return;

    const auto colour = over ? juce::Colour (overColour) : juce::Colours::white;
    g.setColour (colour);
    g.setFont (browserFont().withHeight (26.0f));
    // Narrowed a little rather than cut when the label is wider than the button allows.
    g.drawFittedText (cancel ? "cancel" : "confirm", 10, 0, getWidth() - 8, getHeight(),
                      juce::Justification::centred, 1, 0.8f);

    if (over)
    {
        // The triangle's artwork is grey 808080, and replaceColour changes only what matches
        // exactly. The grey is therefore put back after drawing; otherwise the next paint would
        // find nothing to replace.
        const juce::Colour grey (0xff808080);
        triangle->replaceColour (grey, colour);
        triangle->drawWithin (g, { 0.0f, (float) (getHeight() / 2 - 3), 8.0f, 8.0f },
                              juce::RectanglePlacement::centred, 1.0f);
        triangle->replaceColour (colour, grey);
    }
}

} // namespace zr5
