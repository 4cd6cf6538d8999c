#pragma once
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace content {

/// Flat, readable pictures for the menu: the map and challenge cards and the car list's icons.
/// Registered as "textures/pictures/<Name>".
class MenuPictures {
public:
    static constexpr int Width = 320;
    static constexpr int Height = 200;
    /// Every picture name.
    static const std::vector<std::string>& Names();
    /// The picture, or null for an unknown name.
    static engine::TexturePtr Make(const std::string& name);
    static void Register();
};

}  // namespace content
