#include "editor/browser/FileTableCustom.h"

namespace zr5
{

bool FileTableCustom::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    const int code = key.getKeyCode();
    std::function<void()>* step = nullptr;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        step = &onPreviousKey;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        step = &onNextKey;

    if (step == nullptr)
        return false;

    if (*step)
        (*step)();

    if (auto* table = dynamic_cast<FileTable*> (getModel()))
        if (const int row = table->getRows().indexOf (table->selectedFile); row >= 0)
            scrollToEnsureRowIsOnscreen (row);

    return false;
}

} // namespace zr5
