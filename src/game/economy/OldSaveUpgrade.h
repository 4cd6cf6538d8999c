#pragma once
#include <string>
#include <vector>

#include "engine/scene/SceneScript.h"

namespace game {

/// Rewrites item lists saved by the old version of the game, once per install: the car list gets the
/// current car names and every car's paint and wheel lists select their first entry.
class OldSaveUpgrade : public engine::SceneScript {
public:
    struct ReplaceInfo {
        std::string OldName;
        std::string NewName;
    };
    static constexpr const char* CompletedKey = "Save_Merge_Completed";
    /// A car of the old version only; its presence marks a car list written the old way.
    static constexpr const char* OldCarMarker = "zebra";

    std::string garageSaveKey, paintSaveKey, wheelSaveKey;
    std::vector<ReplaceInfo> carNamesReplace;

    /// The migration itself (runs before the first frame).
    void Upgrade();
    void OnStart() override { Upgrade(); }
};

}  // namespace game
