/*
 * Draws one browser row and turns its mouse events into callbacks. The row's kind is worked out
 * afresh from file and presetListMode by paint, paintOverChildren and resized, so one component
 * can serve a pack, a preset or a header as the tables reuse it. setFile and setSelected change
 * the state and repaint but do not lay out, so the caller finishes with resized(). Clicks go out
 * through onClick, onGoTo and onTagButtonClicked, and the selected flag comes back in through
 * setSelected. Pictures come from a cache shared by the rows.
 */
#include "editor/browser/FileItemP.h"

#include "presets/ColourTags.h"
#include "presets/Thumbnails.h"

namespace zr5
{

using Kind = BrowserRowLayout::Kind;

FileItemP::FileItemP (const LibraryFolders& libraryFolders)
    : folders (libraryFolders)
{
    addChildComponent (editPanel);
    addChildComponent (closeEditButton);
    addAndMakeVisible (tagButton);
    addChildComponent (colourPanel);
    addAndMakeVisible (editButton);
    addChildComponent (eyeButton);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    tagButton.onClick = [this]
    {
        if (onTagButtonClicked)
            onTagButtonClicked();
    };
    for (auto& swatch : colourPanel.swatches)
        swatch.onClick = [this, &swatch]
        {
            // The swatch's component ID is the tag letter. The captured reference stays valid
            // because the swatches live inside this row's own colourPanel.
            writeTag (swatch.getComponentID());
            colourPanel.setVisible (false);
        };

    editButton.onClick = [this]
    {
        editPanel.setVisible (true);
        closeEditButton.setVisible (true);
        editButton.setVisible (false);
        // The row is drawn directly while the panel is open and from its image again once
        // closeEditButton is clicked. The repaint matters because paintPackRow darkens the picture
        // while editPanel is visible.
        setBufferedToImage (false);
        repaint();
    };
    closeEditButton.onClick = [this]
    {
        editPanel.setVisible (false);
        closeEditButton.setVisible (false);
        editButton.setVisible (true);
        setBufferedToImage (true);
        repaint();
    };
    eyeButton.onClick = [this]
    {
        if (onClick)
            onClick (file);
        // The eye copies the row's flag after the callback has run, so it shows the new state if
        // the owner called setSelected and the old one if it did not.
        eyeButton.on = selected;
        eyeButton.repaint();
    };
    reloadThumbnail = [this] (const juce::File&)
    {
        // The file argument is unused: the whole shared cache is emptied. Other rows keep the
        // picture they hold until their own findThumbnail() runs.
        cache->clear();
        findThumbnail();
        repaint();
    };

    // The eye's hover shows it; the row hears the eye's mouse as well as its own.
    eyeButton.addMouseListener (this, false);
    eyeButton.setAlpha (0.0f);

    setBufferedToImage (true);
    tagButton.setComponentID ("presetSignleColour");
    editButton.setComponentID ("presetEditPack");
    eyeButton.setComponentID ("eye");
}

FileItemP::~FileItemP()
{
    // Members are destroyed after this body, so the eye still exists here.
    eyeButton.removeMouseListener (this);
}

BrowserRowLayout::Kind FileItemP::kind() const
{
    return BrowserRowLayout::kindOf (file, presetListMode);
}

void FileItemP::setFile (const juce::File& newFile)
{
    file = newFile;

    // An empty File is no directory either, so a blank row passes through here too. Closing the
    // panel means a caller that wants it open must show it after setFile, as FileTable does.
    if (! file.isDirectory())
    {
        readTagColour();
        colourPanel.setVisible (false);
    }

    findThumbnail();
    repaint();
}

void FileItemP::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    eyeButton.on = selected;
    eyeButton.repaint();
    repaint();
}

void FileItemP::writeTag (const juce::String& letter)
{
    ColourTags::writeTag (file, letter, folders.tags());
    // Reads the colour back through ColourTags instead of deriving it from letter, so the button
    // shows what was stored even if the write failed.
    readTagColour();
    repaint();
}

void FileItemP::readTagColour()
{
    tagButton.colour = juce::Colour (ColourTags::buttonColourOf (file, folders.tags()));
    tagButton.repaint();
}

void FileItemP::findThumbnail()
{
    // Only folders show a picture; preset rows need no lookup.
    if (file == juce::File() || ! file.isDirectory())
    {
        thumbnailPath = {};
        thumbnail = {};
        return;
    }

    const auto picture = Thumbnails::findPictureFor (file, folders);
    thumbnailPath = picture.getFullPathName();
    thumbnail = cache->get (picture);
}

void FileItemP::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto rowKind = kind();

    // Parts a kind of row does not show get no bounds, so a reused row shows none of them.
    for (juce::Component* part :
         { (juce::Component*) &editButton, (juce::Component*) &closeEditButton,
           (juce::Component*) &editPanel, (juce::Component*) &eyeButton,
           (juce::Component*) &tagButton, (juce::Component*) &colourPanel })
        part->setBounds ({});

    if (rowKind == Kind::pack)
    {
        // The layout depends on selected as well as on the size, so a change of selection needs a
        // new resized().
        const auto layout = BrowserRowLayout::packRow (w, h, selected);
        editButton.setBounds (layout.editButton);
        closeEditButton.setBounds (layout.closeEditButton);
        editPanel.setBounds (layout.editPanel);

        if (! hideEye)
        {
            eyeButton.setBounds (layout.eyeButton);
            eyeButton.setVisible (true);
            setComponentID ("goto");
        }
        else
        {
            eyeButton.setVisible (false);
        }
    }
    else if (rowKind == Kind::presetFile)
    {
        const auto layout = BrowserRowLayout::presetRow (w, h);
        tagButton.setBounds (layout.tagButton);
        colourPanel.setBounds (layout.colourPanel);
    }
}

void FileItemP::paint (juce::Graphics& g)
{
    switch (kind())
    {
        case Kind::pack: paintPackRow (g); break;
        case Kind::presetFile: paintPresetRow (g); break;
        case Kind::packHeader:
        case Kind::none: break;
    }
}

void FileItemP::paintOverChildren (juce::Graphics& g)
{
    if (kind() == Kind::packHeader)
    {
        paintHeaderRow (g);
        return;
    }

    if (kind() != Kind::pack)
        return;

    const auto layout = BrowserRowLayout::packRow (getWidth(), getHeight(), selected);
    if (selected)
        g.setColour (juce::Colours::white);
    else
        g.setColour (juce::Colour (0xff808080).withAlpha ((juce::uint8) 0x1a));
    g.drawRoundedRectangle (layout.frame, 9.0f, selected ? 3.0f : 2.0f);
}

void FileItemP::paintPackRow (juce::Graphics& g)
{
    const auto layout = BrowserRowLayout::packRow (getWidth(), getHeight(), selected);

    juce::Path clip;
    clip.addRoundedRectangle (layout.clip.getX(), layout.clip.getY(), layout.clip.getWidth(),
                              layout.clip.getHeight(), 10.8f, 8.0f, true, true, true, true);
    // The rounded clip holds for the rest of the method, so each later fillAll stops at the
    // corners.
    g.reduceClipRegion (clip);
    g.fillAll (juce::Colours::black);

    if (thumbnail.isValid())
    {
        const auto square = thumbnail.getClippedImage (
            Thumbnails::squareCut (thumbnail.getWidth(), thumbnail.getHeight()));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (square, layout.thumbnail, juce::RectanglePlacement::fillDestination);
    }

    // An unlisted pack's picture is dimmed whole, whatever the picture's size.
    if (! selected)
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));

    // The two veils add up: 0xa6 lets about 35% of the picture through and 0xd9 about 15%, so an
    // unselected row with its panel open keeps about 5%. The name is drawn afterwards and stays
    // white.
    if (editPanel.isVisible())
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xd9));

    if (PresetManagerLookAndFeel::of (*this) == nullptr)
        return;

    g.setColour (juce::Colours::white);
    g.setFont (browserFont().withHeight (21.0f));
    g.drawText (file.getFileName(), layout.name, juce::Justification::centredLeft, true);
}

void FileItemP::paintPresetRow (juce::Graphics& g)
{
    auto* look = PresetManagerLookAndFeel::of (*this);
    if (look == nullptr)
        return;

    // Selection wins over hover, and passing true counts the row's children, so the bar stays lit
    // over the tag button.
    if (selected)
        g.fillAll (look->palette[16]);
    else if (isMouseOver (true))
        g.fillAll (look->palette[15]);
    else
        g.fillAll (juce::Colours::black);

    auto text = look->palette[14];
    if (! selected)
        text = text.withAlpha ((juce::uint8) 0xbf);

    g.setColour (text);
    g.setFont (browserFont().withHeight (25.0f));
    g.drawText (BrowserRowLayout::presetRowText (file),
                BrowserRowLayout::presetRow (getWidth(), getHeight()).text,
                juce::Justification::centredLeft, true);
}

void FileItemP::paintHeaderRow (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Leaves a sliver free at the right: at width 1000 the clip is 998 wide.
    g.reduceClipRegion (0, 0, (int) (w * 0.9984), h);
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, w, h);

    if (thumbnail.isValid())
    {
        const auto band = thumbnail.getClippedImage (
            Thumbnails::headerBandCut (thumbnail.getWidth(), thumbnail.getHeight()));
        if (band.isValid())
            g.drawImage (band, { 0.0f, 0.0f, (float) w, (float) h },
                         juce::RectanglePlacement::fillDestination);
    }

    // The gradient ends a quarter beyond the right edge, so a wide row is still darkened by
    // roughly a fifth there.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 1.25f * w,
                                             (float) h, false));
    g.fillRect (0, 0, w, h);

    if (PresetManagerLookAndFeel::of (*this) == nullptr)
        return;

    g.setColour (juce::Colours::white);
    g.setFont (browserFont().withHeight ((float) juce::jmax (h - 6, 0)));
    g.drawText (file.getFileName(), 0, 7, juce::jmax (w, 0), juce::jmax (h - 14, 0),
                juce::Justification::centredLeft, true);
}

void FileItemP::mouseDown (const juce::MouseEvent& e)
{
    // The row also listens to the eye, whose click has its own handler; without this test a click
    // on the eye would count as one on the row as well.
    if (e.eventComponent != this)
        return;

    if (presetListMode)
    {
        if (onClick)
            onClick (file);
        return;
    }

    if (file != juce::File() && file.isDirectory())
    {
        // A click on the row can switch a pack on but not off; switching off is left to the eye.
        // onGoTo follows in both cases, after any onClick.
        if (! selected && onClick)
            onClick (file);
        if (onGoTo)
            onGoTo (file);
    }
}

void FileItemP::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && onDoubleClick)
        onDoubleClick();
}

void FileItemP::mouseEnter (const juce::MouseEvent&)
{
    refreshHover();
}

void FileItemP::mouseExit (const juce::MouseEvent&)
{
    refreshHover();
}

void FileItemP::refreshHover()
{
    // Moving from the row onto the eye raises an exit here, but isMouseOver (true) still holds, so
    // the eye stays shown.
    eyeButton.setAlpha (isMouseOver (true) ? 1.0f : 0.0f);
    repaint();
}

} // namespace zr5
