#include "engine/render/GlPassTimer.h"

#include <cstdlib>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/GlCommon.h"

namespace engine::gl {

PassTimer::PassTimer() : _on(std::getenv("WP_PASS_TIMES") != nullptr) {}

void PassTimer::BeginFrame() {
    if (!_on) return;
    glFinish();
    _last = std::chrono::steady_clock::now();
}

void PassTimer::Mark(const char* pass) {
    if (!_on) return;
    glFinish();
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - _last).count();
    _last = now;
    for (auto& [name, sum] : _sums)
        if (name == pass) {
            sum += ms;
            return;
        }
    _sums.emplace_back(pass, ms);
}

void PassTimer::EndFrame() {
    if (!_on || ++_frames < 60) return;
    std::string line = "Render passes, ms a frame over 60 frames:";
    double total = 0;
    char buf[64];
    for (auto& [name, sum] : _sums) {
        std::snprintf(buf, sizeof buf, " %s %.2f", name.c_str(), sum / _frames);
        line += buf;
        total += sum;
        sum = 0;
    }
    std::snprintf(buf, sizeof buf, " (total %.2f)", total / _frames);
    line += buf;
    Log::Info(line);
    _frames = 0;
}

}  // namespace engine::gl
