#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/garage/UniversalTuning.h"

namespace game {

class WheelsColor;

/// The rim designs of the car on show ("Customize Wheels"): each swaps the rims' mesh and scale;
/// the chosen rim colour is put on the new rims at the end of the same frame.
class Wheels : public UniversalTuning {
public:
    struct ItemReference {
        std::string Name;
        engine::TexturePtr DiskTexture;  ///< the rim texture the colour material takes
        engine::MeshPtr WheelMesh;
        std::vector<engine::MaterialPtr> WheelMaterials;  ///< the model's slots; colour slots are replaced
        engine::Vec3 WheelScale{1};
        engine::TexturePtr ReadyIcon;
    };
    static Wheels* Instance() { return s_instance.Get(); }

    std::vector<ItemReference> _itemReferences;

    /// The reference named like the item on preview (or null).
    ItemReference* CurrentReference();
    void LoadPreview(UniversalItem* item);
    /// The merge, then the row pictures from the references.
    void LoadSave() override;

    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

protected:
    void StartWindow() override;
    std::string BuyEventName() const override { return "player_buy_wheels"; }

private:
    engine::TimedRoutine WheelsStart();
    engine::ScopedConnection _preview;
    bool _bound = false;
    engine::Ref<WheelsColor> _wheelsColor;
    static inline engine::Ref<Wheels> s_instance;
};

}  // namespace game
