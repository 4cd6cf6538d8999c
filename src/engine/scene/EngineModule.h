#pragma once

namespace engine {
class Scene;

/// A subsystem the Engine drives in its frame order (input, physics, render, audio, scene loading).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Before anything else in a frame (input poll, scene activation).
    virtual void BeginFrame() {}
    /// One fixed step after the scripts' physics calls (the physics world steps and delivers contacts).
    virtual void FixedStep(float /*dt*/) {}
    /// After the scripts' after-frame calls.
    virtual void AfterFrame() {}
    virtual void Render() {}
    /// After deferred destroys (saves flush here).
    virtual void EndFrame() {}
    virtual void SceneUnloading(Scene&) {}
    virtual void SceneActivated(Scene&) {}
};

}  // namespace engine
