/*
 * Marks split a frame into back-to-back spans: BeginFrame takes the starting stamps, Mark charges
 * the span since the previous stamp to a named sum, and EndFrame counts the frame and logs. They
 * must run in that order, and work after a frame's last Mark is charged to no pass. The
 * environment is read once, at construction.
 */
#include "engine/render/GlPassTimer.h"

#include <cstdlib>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/render/GlCommon.h"

namespace engine::gl {

namespace {
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}
}  // namespace

PassTimer::PassTimer() : _on(std::getenv("WP_PASS_TIMES") != nullptr) {}

void PassTimer::BeginFrame() {
    if (!_on) return;
    // Drains work queued earlier, which would otherwise be charged to the first pass.
    glFinish();
    _last = std::chrono::steady_clock::now();
    _lastCpu = ProcessCpuMs();
}

void PassTimer::Mark(const char* pass) {
    if (!_on) return;
    glFinish();
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - _last).count();
    double cpu = ProcessCpuMs();
    double cpuMs = cpu - _lastCpu;
    _last = now;
    _lastCpu = cpu;
    // A name marked twice in a frame adds up: two 2 ms spans report 4.0, not 2.0.
    for (Sum& s : _sums)
        if (s.Name == pass) {
            s.WallMs += ms;
            s.CpuMs += cpuMs;
            return;
        }
    _sums.push_back({pass, ms, cpuMs});
}

void PassTimer::EndFrame() {
    if (!_on || ++_frames < 60) return;
    std::string line = "Render passes, wall/cpu ms a frame over 60 frames:";
    double wall = 0, cpu = 0;
    char buf[96];
    for (Sum& s : _sums) {
        std::snprintf(buf, sizeof buf, " %s %.1f/%.1f", s.Name.c_str(), s.WallMs / _frames, s.CpuMs / _frames);
        line += buf;
        wall += s.WallMs;
        cpu += s.CpuMs;
        s.WallMs = s.CpuMs = 0;
    }
    std::snprintf(buf, sizeof buf, " (total %.1f/%.1f)", wall / _frames, cpu / _frames);
    line += buf;
    Log::Info(line);
    _frames = 0;
}

}  // namespace engine::gl
