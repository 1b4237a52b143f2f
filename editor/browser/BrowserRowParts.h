#pragma once

#include "editor/browser/BrowserButtons.h"

namespace zr5
{

/** A text button of a pack row's edit panel: grey text, white on grey under the mouse. */
class RenImExDelButton : public juce::Button
{
public:
    explicit RenImExDelButton (const juce::String& caption);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const juce::String text;
    bool hovered = false;

protected:
    void paintButton (juce::Graphics&, bool, bool) override;
};

/** The edit panel of a pack row: Rename, Image, Export and Delete, one under the other. */
class EditBtnsPanel : public juce::Component
{
public:
    EditBtnsPanel();

    void resized() override;

    RenImExDelButton rename { "Rename" }, image { "Image" }, exportPack { "Export" },
        deletePack { "Delete" };
};

/** The edit button of a pack row: three lines, palette entry 13, entry 14 under the mouse. */
struct IconMenuButton : BrowserIconButton
{
    IconMenuButton();
};

/** The eye of a pack row: open while the pack is listed, struck through otherwise. */
class EyeOfTheTiger : public juce::Button
{
public:
    EyeOfTheTiger();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    bool on = false;
    bool hovered = false;

    static constexpr juce::uint32 idleColour = 0xff727272;

protected:
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    std::unique_ptr<juce::Drawable> hideIcon, showIcon;
};

/** The colour swatches a preset row's tag button opens: grey, yellow, orange and red (the white
    swatch is made but never placed).
*/
class ColorSelectionPanel : public juce::Component
{
public:
    ColorSelectionPanel();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The swatches in the order g, w, y, o, r, each with its tag letter as component ID. */
    std::array<ColorPresetButton, 5> swatches;
};

} // namespace zr5
