#pragma once
#include <cstdint>

namespace engine {

/// The engine's clocks. The Engine advances them; game code reads them.
class Time {
public:
    static float DeltaTime();           ///< scaled frame time, s (0 while paused)
    static float UnscaledDeltaTime();   ///< real frame time, s
    static double GameTime();           ///< scaled seconds since start-up
    static double RealtimeSinceStartup();  ///< real seconds since start-up
    static double TimeSinceLevelLoad(); ///< scaled seconds since the active scene loaded
    static float FixedDeltaTime();      ///< the physics step, s (default 0.02)
    static void SetFixedDeltaTime(float dt);
    static float TimeScale();
    static void SetTimeScale(float scale);  ///< clamped to >= 0
    static int64_t FrameCount();
    /// True while the engine runs fixed steps (so DeltaTime reads the fixed step, as game code expects).
    static bool InFixedStep();

    // Engine side.
    struct State {
        float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
        double gameTime = 0, realTime = 0, levelLoadGameTime = 0;
        int64_t frameCount = 0;
        bool inFixedStep = false;
        float maximumDeltaTime = 0.3333f;  ///< cap on one frame's game time
    };
    static State& Mutable();
    static void ResetForTests();
};

}  // namespace engine
