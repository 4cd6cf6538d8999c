#include "engine/render/GpuGarbage.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {
std::mutex g_mutex;
uint32_t g_nextContext = 1;
std::vector<std::pair<uint32_t, uint32_t>>& Textures() {
    static std::vector<std::pair<uint32_t, uint32_t>> v;
    return v;
}
}  // namespace

void GpuGarbage::QueueTexture(uint32_t handle, uint32_t context) {
    std::lock_guard lock(g_mutex);
    Textures().emplace_back(handle, context);
}

std::vector<uint32_t> GpuGarbage::TakeTextures(uint32_t context) {
    std::lock_guard lock(g_mutex);
    std::vector<uint32_t> out;
    for (auto& [h, c] : Textures())
        if (c == context) out.push_back(h);
    Textures().clear();
    return out;
}

uint32_t GpuGarbage::NewContextId() {
    std::lock_guard lock(g_mutex);
    return g_nextContext++;
}

}  // namespace engine
