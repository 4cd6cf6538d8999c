/*
 * Hands out texture ids and maps them back to images, keeping bare pointers it does not own.
 */
#include "engine/core/DrawList2D.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<TextureId, const Image2D*>& Map() {
    static std::unordered_map<TextureId, const Image2D*> m;
    return m;
}
// Starts at 1 because 0 means plain white.
TextureId g_next = 1;
}  // namespace
TextureId TextureRegistry::Register(const Image2D* image) {
    TextureId id = g_next++;
    Map()[id] = image;
    return id;
}
void TextureRegistry::Unregister(TextureId id) { Map().erase(id); }
// Unknown or unregistered ids give null.
const Image2D* TextureRegistry::Get(TextureId id) {
    auto it = Map().find(id);
    return it == Map().end() ? nullptr : it->second;
}
}  // namespace engine
