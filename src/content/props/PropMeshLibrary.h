#pragma once
#include <string>
#include <vector>

namespace content {

/// The prop library's meshes, registered under "meshes/Props/<Name>". Each stands on y = 0,
/// centred on x and z, +Z its front; the slot order is in each maker's comment and in the
/// template's material list. The placeable props (mesh, materials, collider, mass, break rule)
/// are the templates in assets/templates/props/.
class PropMeshLibrary {
public:
    static void Register();
    /// Every key Register adds.
    static std::vector<std::string> Keys();
};

}  // namespace content
