#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// GL names released by objects that died while no context was current. The GL device deletes
/// the ones of its own context at the start of its next frame; names of older contexts are dropped.
class GpuGarbage {
public:
    static void QueueTexture(uint32_t handle, uint32_t context);
    static std::vector<uint32_t> TakeTextures(uint32_t context);
    /// A fresh id for a new GL context (never 0).
    static uint32_t NewContextId();
};

}  // namespace engine
