#pragma once

#include "editor/browser/PresetManagerLookAndFeel.h"

namespace zr5
{

/** A button of the preset bar or browser that draws one icon of the browser's look-and-feel,
    recoloured by whether the mouse is over it. It draws nothing under another look-and-feel.
*/
class BrowserIconButton : public juce::Button
{
public:
    /** The icon's colour, away from or under the mouse. */
    using ColourRule = juce::Colour (*) (const PresetManagerLookAndFeel&, bool mouseOver);

    BrowserIconButton (int iconNumber, ColourRule colourRule, bool stretched, bool buffered);

    /** Called at the end of every paint while the mouse is over the button, when set. */
    std::function<void()> onHover;
    /** Called when the mouse leaves the button, when set. */
    std::function<void()> onLeave;

    int getIconNumber() const noexcept { return iconNumber; }

protected:
    void paintButton (juce::Graphics&, bool, bool) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    const int iconNumber;
    const ColourRule colourRule;
    const bool stretched;
};

// The bar's buttons: white at alpha A6, white under the mouse.
struct IconMenuButton2 : BrowserIconButton
{
    IconMenuButton2();
};
struct CloseButton2 : BrowserIconButton
{
    CloseButton2();
};
struct SaverButton : BrowserIconButton
{
    SaverButton();
};
struct LeftRightButton2 : BrowserIconButton
{
    explicit LeftRightButton2 (bool left);
};

// The browser's buttons, buffered to an image.
struct LeftRightButton : BrowserIconButton
{
    explicit LeftRightButton (bool left);
};
struct SaveLoadButton : BrowserIconButton
{
    explicit SaveLoadButton (bool save);
};
struct CreateNewButton : BrowserIconButton
{
    CreateNewButton();
};
struct Save2Button : BrowserIconButton
{
    Save2Button();
};
struct TrashButton : BrowserIconButton
{
    TrashButton();
};
struct RandomPresetButton : BrowserIconButton
{
    RandomPresetButton();
};
struct SearchButton : BrowserIconButton
{
    SearchButton();
};
struct ShopButton : BrowserIconButton
{
    ShopButton();
};

/** A cross of two 3-thick lines from corner to corner: palette entry 17, white under the mouse. */
class XButton : public juce::Button
{
public:
    XButton();

protected:
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** A colour swatch: filled with its colour, or without one the empty swatch (grey at rest,
    white under the mouse).
*/
class ColorPresetButton : public juce::Button
{
public:
    ColorPresetButton();

    juce::Colour colour { 0u };
    bool hasColour = true;

protected:
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The "no colour" swatch; white at rest unless dimWhenIdle is set. */
class ColorEmptyButton : public juce::Button
{
public:
    ColorEmptyButton();

    bool dimWhenIdle = false;

protected:
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The confirm or cancel button of the confirmation panels: its label, green with a small
    triangle before it while the mouse is over it.
*/
class CancelConfirmButton : public juce::Button
{
public:
    explicit CancelConfirmButton (bool isCancel);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    bool isCancel() const noexcept { return cancel; }
    bool isOver() const noexcept { return over; }

    static constexpr juce::uint32 overColour = 0xff65ff82;

protected:
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    const bool cancel;
    bool over = false;
    std::unique_ptr<juce::Drawable> triangle;
};

} // namespace zr5
