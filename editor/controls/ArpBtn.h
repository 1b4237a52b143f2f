#pragma once

#include "editor/controls/SelectableIconButton.h"

namespace zr5
{

/** ARPEGGIATOR: opens and closes the arpeggiator strip; after its own hover text it calls
    onMouseEnter, which the panel sets. */
class ArpBtn : public SelectableIconButton
{
public:
    explicit ArpBtn (DisplaySlot displaySlot);

    std::function<void()> onMouseEnter;

protected:
    void entered() override;
};

} // namespace zr5
