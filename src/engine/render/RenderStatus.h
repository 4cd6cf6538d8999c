#pragma once
#include <string>

namespace engine {

/// Outcome of a render operation that can fail (window creation, screenshots, image loads).
struct RenderStatus {
    bool Ok = true;
    std::string Error;  ///< empty when Ok

    static RenderStatus Success() { return {}; }
    static RenderStatus Failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return Ok; }
};

}  // namespace engine
