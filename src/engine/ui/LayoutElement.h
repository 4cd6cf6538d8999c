#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Sizes a row inside a layout group.
class LayoutElement final : public Component {
public:
    float PreferredHeight = -1;  ///< canvas units; negative keeps the row's own height
    float MinHeight = -1;        ///< canvas units; negative for none
    bool IgnoreLayout = false;   ///< the group leaves this row alone and skips it

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace engine
