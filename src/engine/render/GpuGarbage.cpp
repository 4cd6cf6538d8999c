/*
 * Collects texture names, each paired with its context id, in one list behind a mutex, so
 * QueueTexture can be called from any thread. TakeTextures hands back the names of one context and
 * empties the whole list.
 */
#include "engine/render/GpuGarbage.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {
// Never destroyed: textures held by static caches are released during exit, after ordinary statics.
std::mutex& Mutex() {
    static auto* m = new std::mutex();
    return *m;
}
// Starts at 1, which leaves 0 free to mean no context.
uint32_t g_nextContext = 1;
std::vector<std::pair<uint32_t, uint32_t>>& Textures() {
    static auto* v = new std::vector<std::pair<uint32_t, uint32_t>>();
    return *v;
}
}  // namespace

void GpuGarbage::QueueTexture(uint32_t handle, uint32_t context) {
    std::lock_guard lock(Mutex());
    Textures().emplace_back(handle, context);
}

std::vector<uint32_t> GpuGarbage::TakeTextures(uint32_t context) {
    std::lock_guard lock(Mutex());
    std::vector<uint32_t> out;
    for (auto& [h, c] : Textures())
        if (c == context) out.push_back(h);
    Textures().clear();
    return out;
}

uint32_t GpuGarbage::NewContextId() {
    std::lock_guard lock(Mutex());
    return g_nextContext++;
}

}  // namespace engine
