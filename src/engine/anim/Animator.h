#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// Plays an AnimatorController on its node: per-animator parameter values, the current state and
/// its time, transitions, and the sampled pose written to the nodes below. Runs in OnFrame with
/// the scaled frame time × Speed, so a time scale of 0 or Speed 0 stops the clock (transitions on
/// parameters still switch states; exit-time transitions wait).
class Animator : public Component {
public:
    /// Playback rate multiplier (1 = normal, 0 = frozen, negative plays back toward the start).
    float Speed = 1.0f;

    /// Receives each float track value after sampling: (target node, property, value).
    using FloatSink = std::function<void(SceneNode&, const std::string&, float)>;

    /// Raised with the state's short name whenever a state is entered (Play, transition, reset).
    GameEvent<std::string> StateEntered;

    /// Replaces the controller: parameters take their defaults and the default state is entered.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    void SetAvatar(std::shared_ptr<const Avatar> avatar) { _avatar = std::move(avatar); }
    const Avatar* GetAvatar() const { return _avatar.get(); }

    // --- Parameters (unknown names or wrong types log a warning once and are ignored) ---
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;
    /// Stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // --- States ---
    /// Jumps to a state ("Jump" or "Base Layer.Jump") at a normalised time (0 = start, 1 = end of the
    /// first pass). The pose follows at once. False and a warning for an unknown state.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);
    /// Short name of the current state; empty without a controller.
    std::string GetCurrentStateName() const;
    /// "<layer>.<state>".
    std::string GetCurrentStateFullName() const;
    bool IsInState(std::string_view name) const;
    /// Seconds played in the current state (keeps growing past the clip's end).
    float StateTime() const { return static_cast<float>(_stateTime); }
    /// StateTime / clip length; 0 for a state without a clip of positive length.
    float NormalizedTime() const;

    /// Advances by dt (s) × Speed × the state's speed, takes at most one transition, applies the pose.
    void Advance(float dt);
    /// Writes the current state's pose and float values.
    void ApplyPose();

    /// Last sampled value of a float track of the current state (path "" = this node); 0 when absent.
    float GetAnimatedFloat(std::string_view property, std::string_view path = "") const;
    void SetFloatSink(FloatSink sink) { _floatSink = std::move(sink); }
    /// Resolves track paths again (after the hierarchy below changed).
    void Rebind() { _boundState = -1; }

    void OnFrame() override;

private:
    struct ParameterValue {
        std::string Name;
        AnimatorParameterType Type;
        float F = 0;
        int I = 0;
        bool B = false;
    };
    ParameterValue* FindValue(std::string_view name, AnimatorParameterType type, bool warn);
    const ParameterValue* FindValue(std::string_view name, AnimatorParameterType type, bool warn) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    bool TransitionReady(const AnimatorTransition& t) const;
    void EnterState(int index, double time);
    void Bind();
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> _controller;
    std::shared_ptr<const Avatar> _avatar;
    std::vector<ParameterValue> _values;
    int _state = -1;
    double _stateTime = 0;  // double: a looping lamp may run for hours
    FloatSink _floatSink;

    int _boundState = -1;
    std::vector<Ref<SceneNode>> _transformTargets;  // per transform track of the bound clip
    std::vector<Ref<SceneNode>> _floatTargets;      // per float track of the bound clip
    std::vector<float> _floatValues;
};

}  // namespace engine
