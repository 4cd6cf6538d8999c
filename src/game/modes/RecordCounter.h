#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Text;
}

namespace game {

/// Shows both stored track records ("Record: 12"), e.g. on a menu screen.
class RecordCounter : public engine::SceneScript {
public:
    engine::Ref<engine::Text> RampsRecordText;
    engine::Ref<engine::Text> RingsRecordText;
    static constexpr const char* RecordLocalizationKey = "record";

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
