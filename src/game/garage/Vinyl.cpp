/*
 * Stores a newly chosen finish, then redraws the vinyl on preview if it is bought and selected; an
 * unknown key changes nothing.
 */
#include "game/garage/Vinyl.h"

#include "game/garage/Appearance.h"
#include "game/garage/Paint.h"

namespace game {

BodyPaintWindow* Vinyl::Other() const { return Paint::Instance(); }

void Vinyl::OnMatSwitch(const std::string& key) {
    if (!appearance::ParseMaterialType(key, _matType)) return;
    UniversalItem* current = CurrentItem();
    if (current && current->IsBought && current->IsSelected) LoadPreview(current);
}

}  // namespace game
