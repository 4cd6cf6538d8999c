#pragma once
#include <string>

namespace engine {

/// Describes the skeleton an Animator drives. The animator only carries it for the systems that
/// need it (the ragdoll maps bodies to bones by these names).
struct Avatar {
    std::string Name;
    bool IsHuman = false;
};

}  // namespace engine
