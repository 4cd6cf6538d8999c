#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/garage/MaterialType.h"
#include "game/garage/UniversalTuning.h"
#include "game/menu/Settings.h"

namespace game {

class Wheels;

/// The rim colours of the car on show ("Customize Wheel Color"), with their own finish stored per car.
class WheelsColor : public UniversalTuning {
public:
    struct ItemReference {
        std::string Name;
        engine::MaterialPtr Material;
        engine::TexturePtr ReadyIcon;
    };
    static WheelsColor* Instance() { return s_instance.Get(); }

    Settings::CustomSwitcher _matTypeSwitcher;
    std::vector<ItemReference> _itemReferences;

    virtual MaterialType CurrentMaterialType() const { return _matType; }
    void LoadPreview(UniversalItem* item);
    /// A finish chosen on the switcher; a key that names no finish changes nothing.
    void OnMatSwitch(const std::string& key);
    /// The merge, then the row pictures from the references.
    void LoadSave() override;

    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

protected:
    void StartWindow() override;
    std::string SelectEventName() const override { return "player_change_wheel_color"; }

private:
    engine::TimedRoutine ColorStart();
    engine::TimedRoutine OpenRoutine();
    void SetUpFinish();
    MaterialType _matType = MaterialType::metallic;
    engine::Ref<Wheels> _wheels;
    std::map<std::string, engine::TexturePtr> _icons;
    engine::ScopedConnection _assigned, _preview;
    bool _bound = false;
    static inline engine::Ref<WheelsColor> s_instance;
};

}  // namespace game
