/*
 * Passes a finish change to the base window first, then to the vinyl window if it exists and the
 * key parses.
 */
#include "game/garage/Paint.h"

#include "game/garage/Appearance.h"
#include "game/garage/Vinyl.h"

namespace game {

BodyPaintWindow* Paint::Other() const { return Vinyl::Instance(); }

void Paint::OnMatSwitch(const std::string& key) {
    BodyPaintWindow::OnMatSwitch(key);
    MaterialType type;
    if (Vinyl* vinyl = Vinyl::Instance(); vinyl && appearance::ParseMaterialType(key, type)) vinyl->TakeFinish(type);
}

}  // namespace game
