/*
 * Plays one state of a shared, read-only controller at a time and poses scene nodes from that
 * state's clip. SetController copies the parameter defaults into _values and enters the start
 * state. Each Advance then moves the state time on, takes at most one transition and calls
 * ApplyPose, which resolves the clip's nodes through Bind when the state has changed and writes
 * the sampled values to them. A _state of -1 means there is nothing to play, and Advance and
 * ApplyPose then do nothing.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        default: return "trigger";
    }
}
}  // namespace

std::string Animator::Describe() const {
    return "Animator on '" + (Node() ? Node()->Name : std::string("?")) + "'";
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _values.clear();
    _state = -1;
    _stateTime = 0;
    // Forces a new Bind even when the next controller starts at the same state index, since the
    // old targets belong to another clip.
    _boundState = -1;
    if (!_controller) return;
    for (const auto& p : _controller->Parameters)
        _values.push_back({p.Name, p.Type, p.DefaultFloat, p.DefaultInt, p.DefaultBool});
    if (_controller->States.empty()) return;
    int start = _controller->FindState(_controller->DefaultState);
    // Falls back to the first state when the default name is not found. The pose itself waits for
    // the next Advance or Play.
    EnterState(start < 0 ? 0 : start, 0.0);
}

Animator::ParameterValue* Animator::FindValue(std::string_view name, AnimatorParameterType type, bool warn) {
    return const_cast<ParameterValue*>(std::as_const(*this).FindValue(name, type, warn));
}

const Animator::ParameterValue* Animator::FindValue(std::string_view name, AnimatorParameterType type,
                                                    bool warn) const {
    for (const auto& v : _values) {
        if (v.Name != name) continue;
        // Bools and triggers share If/IfNot; let either accessor read the other.
        bool boolish = (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) &&
                       (v.Type == AnimatorParameterType::Bool || v.Type == AnimatorParameterType::Trigger);
        if (v.Type == type || boolish) return &v;
        if (warn)
            Log::WarningOnce(Describe() + ": parameter '" + std::string(name) + "' has type " + TypeName(v.Type) +
                             ", not " + TypeName(type));
        // The first parameter with this name settles the search. A type mismatch counts as not
        // found, so getters give 0 or false and setters do nothing.
        return nullptr;
    }
    if (warn) Log::WarningOnce(Describe() + ": parameter '" + std::string(name) + "' does not exist");
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = FindValue(name, AnimatorParameterType::Bool, true)) v->B = value;
}
bool Animator::GetBool(std::string_view name) const {
    auto* v = FindValue(name, AnimatorParameterType::Bool, true);
    return v && v->B;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* v = FindValue(name, AnimatorParameterType::Float, true)) v->F = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto* v = FindValue(name, AnimatorParameterType::Float, true);
    return v ? v->F : 0.0f;
}
void Animator::SetInt(std::string_view name, int value) {
    if (auto* v = FindValue(name, AnimatorParameterType::Int, true)) v->I = value;
}
int Animator::GetInt(std::string_view name) const {
    auto* v = FindValue(name, AnimatorParameterType::Int, true);
    return v ? v->I : 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* v = FindValue(name, AnimatorParameterType::Trigger, true)) v->B = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = FindValue(name, AnimatorParameterType::Trigger, true)) v->B = false;
}
bool Animator::HasParameter(std::string_view name) const {
    for (const auto& v : _values)
        if (v.Name == name) return true;
    return false;
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    for (const auto& v : _values) {
        if (v.Name != c.Parameter) continue;
        // Bools and triggers compare as 1 or 0, so Greater with a threshold of 0.5 holds while one
        // is set.
        float value = v.Type == AnimatorParameterType::Float ? v.F
                      : v.Type == AnimatorParameterType::Int ? static_cast<float>(v.I)
                                                              : (v.B ? 1.0f : 0.0f);
        switch (c.Mode) {
            case ConditionMode::If: return v.B;
            case ConditionMode::IfNot: return !v.B;
            case ConditionMode::Greater: return value > c.Threshold;
            case ConditionMode::Less: return value < c.Threshold;
            case ConditionMode::Equals: return value == c.Threshold;
            case ConditionMode::NotEqual: return value != c.Threshold;
        }
    }
    Log::WarningOnce(Describe() + ": transition tests unknown parameter '" + c.Parameter + "'");
    return false;
}

bool Animator::TransitionReady(const AnimatorTransition& t) const {
    // With neither an exit time nor a condition, a transition is never taken.
    if (!t.HasExitTime && t.Conditions.empty()) return false;
    // NormalizedTime keeps growing over loops, so an exit time of 0.9 on a 2 s clip is reached at
    // 1.8 s and stays reached on later loops.
    if (t.HasExitTime && NormalizedTime() < t.ExitTime) return false;
    for (const auto& c : t.Conditions)
        if (!ConditionHolds(c)) return false;
    return true;
}

void Animator::EnterState(int index, double time) {
    // State and time are set before the event, so a listener that queries the animator sees the
    // new state. The index is not checked here.
    _state = index;
    _stateTime = time;
    StateEntered.Invoke(_controller->States[index].Name);
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    int i = _controller ? _controller->FindState(stateName) : -1;
    if (i < 0) {
        Log::Warning(Describe() + ": no state '" + std::string(stateName) + "'");
        return false;
    }
    const auto& clip = _controller->States[i].Clip;
    float length = clip && clip->Length > 0 ? clip->Length : 0.0f;
    // NaN or infinity would spoil _stateTime, so it becomes 0. A value of 0.25 on a 2 s clip
    // starts at 0.5 s; a state without a clip length starts at 0.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
    EnterState(i, static_cast<double>(std::max(0.0f, normalizedTime)) * length);
    ApplyPose();
    return true;
}

std::string Animator::GetCurrentStateName() const {
    return _state >= 0 ? _controller->States[_state].Name : std::string();
}

std::string Animator::GetCurrentStateFullName() const {
    return _state >= 0 ? _controller->LayerName + "." + _controller->States[_state].Name : std::string();
}

bool Animator::IsInState(std::string_view name) const {
    return _state >= 0 && _controller->FindState(name) == _state;
}

float Animator::NormalizedTime() const {
    if (_state < 0) return 0.0f;
    const auto& clip = _controller->States[_state].Clip;
    return clip && clip->Length > 0 ? static_cast<float>(_stateTime / clip->Length) : 0.0f;
}

void Animator::Advance(float dt) {
    if (_state < 0 || !std::isfinite(dt)) return;
    const AnimatorState& state = _controller->States[_state];
    // Time moves on before the transitions are tested, so an exit time crossed in this step counts
    // at once. A dt of 0.02 s at Speed 2 and state speed 0.5 adds 0.02 s; a negative speed runs
    // back and stops at 0.
    _stateTime = std::max(0.0, _stateTime + static_cast<double>(dt) * Speed * state.Speed);
    // One transition per update, so a pair of states whose conditions both hold cannot spin.
    for (const auto& t : state.Transitions) {
        if (!TransitionReady(t)) continue;
        int to = _controller->FindState(t.To);
        if (to < 0) {
            Log::WarningOnce(Describe() + ": transition to unknown state '" + t.To + "'");
            continue;
        }
        // Uses up only the triggers this transition tested; others stay set. Done before
        // EnterState, so a trigger set again by a StateEntered listener survives.
        for (const auto& c : t.Conditions)
            for (auto& v : _values)
                if (v.Name == c.Parameter && v.Type == AnimatorParameterType::Trigger) v.B = false;
        EnterState(to, 0.0);
        break;
    }
    ApplyPose();
}

void Animator::Bind() {
    // Recorded before the early return, so a state without a clip is not bound again on every
    // pose.
    _boundState = _state;
    _transformTargets.clear();
    _floatTargets.clear();
    _floatValues.clear();
    const auto& clip = _controller->States[_state].Clip;
    if (!clip || !Node()) return;
    auto resolve = [&](const std::string& path) -> SceneNode* {
        SceneNode* n = path.empty() ? Node() : Node()->FindPath(path);
        if (!n) Log::WarningOnce(Describe() + ": clip '" + clip->Name + "' has no node at '" + path + "'");
        return n;
    };
    // A missing node still gets its entry, since ApplyPose pairs targets with tracks by index.
    // Paths are resolved only here, so a node added later stays unbound until the next Bind.
    for (const auto& tr : clip->TransformTracks) _transformTargets.emplace_back(resolve(tr.Path));
    for (const auto& tr : clip->FloatTracks) _floatTargets.emplace_back(resolve(tr.Path));
    _floatValues.assign(clip->FloatTracks.size(), 0.0f);
}

void Animator::ApplyPose() {
    if (_state < 0) return;
    if (_boundState != _state) Bind();
    const auto& clip = _controller->States[_state].Clip;
    if (!clip) return;
    double played = _stateTime;
    // Wraps in double before the cast to float, so long play keeps its precision: 7201.5 s in a 2
    // s clip gives 1.5. _stateTime itself stays unwrapped for NormalizedTime.
    if (clip->Loop && clip->Length > 0) played = std::fmod(played, static_cast<double>(clip->Length));
    float t = clip->LocalTime(static_cast<float>(played));
    for (size_t i = 0; i < clip->TransformTracks.size() && i < _transformTargets.size(); ++i) {
        SceneNode* n = _transformTargets[i].Get();
        if (!n) continue;
        const TransformTrack& tr = clip->TransformTracks[i];
        if (!tr.Position.empty()) n->SetLocalPosition(AnimationClip::Sample(tr.Position, t));
        if (!tr.Rotation.empty()) n->SetLocalRotation(AnimationClip::Sample(tr.Rotation, t));
        if (!tr.Scale.empty()) n->SetLocalScale(AnimationClip::Sample(tr.Scale, t, Vec3(1)));
    }
    for (size_t i = 0; i < clip->FloatTracks.size() && i < _floatValues.size(); ++i) {
        const FloatTrack& tr = clip->FloatTracks[i];
        // Stored even when the node is missing or no sink is set, so GetAnimatedFloat can still
        // read it.
        _floatValues[i] = tr.Curve.Evaluate(t);
        if (SceneNode* n = _floatTargets[i].Get(); n && _floatSink) _floatSink(*n, tr.Property, _floatValues[i]);
    }
}

float Animator::GetAnimatedFloat(std::string_view property, std::string_view path) const {
    // The stored values belong to the last bound state. After a change to another state, as seen
    // from a StateEntered listener, this gives 0 until ApplyPose has run.
    if (_state < 0 || _boundState != _state) return 0.0f;
    const auto& clip = _controller->States[_state].Clip;
    if (!clip) return 0.0f;
    for (size_t i = 0; i < clip->FloatTracks.size() && i < _floatValues.size(); ++i)
        if (clip->FloatTracks[i].Property == property && clip->FloatTracks[i].Path == path) return _floatValues[i];
    return 0.0f;
}

void Animator::OnFrame() { Advance(Time::DeltaTime()); }

}  // namespace engine
