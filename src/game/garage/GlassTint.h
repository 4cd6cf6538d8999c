#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "game/garage/UniversalTuning.h"

namespace game {

/// Window tints of the car on show ("Customize Glass Tint").
class GlassTint : public UniversalTuning {
public:
    struct ItemReference {
        std::string Name;
        engine::MaterialPtr Material;
    };
    static GlassTint* Instance() { return s_instance.Get(); }

    std::vector<ItemReference> _itemReferences;

    void LoadPreview(UniversalItem* item);
    /// The merge, then the row pictures from the references.
    void LoadSave() override;

    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

protected:
    void StartWindow() override;

private:
    engine::TimedRoutine TintStart();
    std::map<std::string, engine::TexturePtr> _icons;
    engine::ScopedConnection _preview;
    bool _bound = false;
    static inline engine::Ref<GlassTint> s_instance;
};

}  // namespace game
