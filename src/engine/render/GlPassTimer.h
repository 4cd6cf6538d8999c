#pragma once
// Where a software-rendered frame's time goes: with WP_PASS_TIMES set, each pass ends in a
// glFinish and its wall time is summed; every 60 frames the averages go to the log. Off, it costs
// one branch per pass.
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
    std::vector<std::pair<std::string, double>> _sums;  // in first-seen order
};

}  // namespace engine::gl
