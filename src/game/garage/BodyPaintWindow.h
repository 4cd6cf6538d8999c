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

/// What paint and vinyl share: a catalogue of body materials put on the car on show, a finish
/// (metallic, matte, metal) stored per car under one switcher name for both, and the rule that a
/// selection in one clears the other's.
class BodyPaintWindow : public UniversalTuning {
public:
    /// The designer's look of one item: the body material and an optional row picture.
    struct ItemReference {
        std::string Name;
        engine::MaterialPtr Material;
        engine::TexturePtr ReadyIcon;
    };

    Settings::CustomSwitcher _matTypeSwitcher;
    std::vector<ItemReference> _itemReferences;

    virtual MaterialType CurrentMaterialType() const { return _matType; }
    virtual const std::vector<ItemReference>& ItemReferences() const { return _itemReferences; }

    /// Puts the item's material on every paint slot of the car on show, with the finish.
    void LoadPreview(UniversalItem* item);
    /// A finish chosen on the switcher; a key that names no finish changes nothing.
    virtual void OnMatSwitch(const std::string& key);
    /// Takes a finish chosen in the other window without re-dressing the car.
    void TakeFinish(MaterialType type) { _matType = type; }
    /// Whether a material is one of this window's (its name contains a reference's).
    bool IsOwnMaterial(const std::string& materialName) const;
    /// Previews the selected item whatever is on show (leaving a window puts the chosen look back).
    void ShowSelected();

    /// The merge, then the row pictures (the catalogue has none: they come from the references).
    void LoadSave() override;
    void FillContent() override;
    void ReturnSelectedItem() override;

protected:
    /// The window whose selection this one clears (paint's vinyl, vinyl's paint).
    virtual BodyPaintWindow* Other() const = 0;
    /// The custom window's name ("Customize Paint", "Customize Vinyl").
    virtual const char* WindowTitle() const = 0;
    void StartWindow() override;
    /// Reads the car's stored finish into the switcher and applies it.
    void SetUpFinish();
    const ItemReference* Reference(const std::string& name) const;

    MaterialType _matType = MaterialType::metallic;

private:
    engine::TimedRoutine PaintStart();
    engine::TimedRoutine OpenRoutine();
    void SetIcons();
    std::map<std::string, engine::TexturePtr> _icons;
    engine::ScopedConnection _assigned, _preview;
    bool _bound = false;
};

}  // namespace game
