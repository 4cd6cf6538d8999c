#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "game/garage/UniversalTuning.h"

namespace game {

/// The driver characters ("Customize Skin"), one list for all cars. The menu shows the chosen
/// driver beside the car; previewing another makes him jump and swaps the model mid-jump.
class Skins : public UniversalTuning {
public:
    struct ItemReference {
        std::string Name;  ///< the character's skin name (content::DriverSkins)
        std::shared_ptr<engine::SceneNode> DriverTemplate;  ///< spawned in driving scenes when set
        engine::Ref<engine::SceneNode> Object;  ///< the menu's model of this driver
        engine::TexturePtr ReadyIcon;
    };
    static Skins* Instance() { return s_instance.Get(); }

    std::vector<ItemReference> _itemReferences;
    /// Moved up and down for the jump (the drivers' common parent).
    engine::Ref<engine::SceneNode> _driverRoot;
    float _skinChangeCooldown = 0.5f;  ///< s into the jump at which the model is swapped
    float _jumpAnimationLength = 1.0f;
    float _jumpHeight = 0.45f;  ///< m

    /// The reference of the driver now shown (null before the first is shown).
    virtual const ItemReference* CurrentReference() const;
    void LoadPreview(UniversalItem* item, bool enableAnim);
    bool IsCarDependent() const override { return false; }
    /// A preview routine is running (the jump).
    bool IsJumping() const { return _previewRoutine.Running(); }

    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

protected:
    void StartWindow() override;
    std::string BuyEventName() const override { return "player_buy_skin"; }

private:
    engine::TimedRoutine SkinsStart();
    engine::TimedRoutine PreviewRoutine(std::string name, bool animate);
    void Swap(const std::string& name);
    void Merge();
    std::string _currentReference;
    engine::RoutineHandle _previewRoutine;
    engine::ScopedConnection _preview;
    bool _bound = false;
    engine::Vec3 _rootRest{0};
    static inline engine::Ref<Skins> s_instance;
};

}  // namespace game
