#pragma once
// Where a software-rendered frame's time goes: with WP_PASS_TIMES set, each pass ends in a
// glFinish and its wall time and the process's CPU time (all the rasteriser's threads, steadier
// than wall time on a busy machine) are summed; every 60 frames the averages go to the log. Off,
// it costs one branch per pass.
#include <chrono>
#include <string>
#include <vector>

namespace engine::gl {

class PassTimer {
public:
    PassTimer();
    void BeginFrame();
    void Mark(const char* pass);  // the time since the last mark goes to this pass
    void EndFrame();

private:
    bool _on = false;
    int _frames = 0;
    std::chrono::steady_clock::time_point _last;
    double _lastCpu = 0;
    struct Sum {
        std::string Name;
        double WallMs = 0, CpuMs = 0;
    };
    std::vector<Sum> _sums;  // in first-seen order
};

}  // namespace engine::gl
