#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A declared parameter and its starting value.
struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Bool;
    float DefaultFloat = 0;
    int DefaultInt = 0;
    bool DefaultBool = false;
};

/// If / IfNot test bools and triggers; Greater / Less test floats and ints; Equals / NotEqual ints.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string Parameter;
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0;
};

/// Leaves a state for To when every condition holds (and, with an exit time, once the state's
/// normalised time reaches ExitTime). A transition with neither conditions nor an exit time never fires.
struct AnimatorTransition {
    std::string To;
    std::vector<AnimatorCondition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.0f;  ///< normalised state time (1 = end of the clip's first pass)
};

struct AnimatorState {
    std::string Name;
    std::shared_ptr<const AnimationClip> Clip;  ///< may be empty: the state holds the pose
    float Speed = 1.0f;                         ///< multiplies the animator's speed
    std::vector<AnimatorTransition> Transitions;
};

/// Shared description of a state machine: parameters, states and transitions of one layer.
/// Many animators can use one controller; each keeps its own parameter values and time.
class AnimatorController {
public:
    std::string Name;
    std::string LayerName = "Base Layer";
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorState> States;
    /// Entered on start and on Rebind; the first state when empty or unknown.
    std::string DefaultState;

    void AddBool(std::string name, bool value = false);
    void AddFloat(std::string name, float value = 0);
    void AddInt(std::string name, int value = 0);
    void AddTrigger(std::string name);

    /// Appends a state; returns its index.
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1.0f);
    /// Adds a transition out of `from`; false when that state does not exist.
    bool AddTransition(std::string_view from, AnimatorTransition transition);
    /// Shorthand: from -> to while the bool parameter equals value.
    bool AddBoolTransition(std::string_view from, std::string to, std::string parameter, bool value = true);

    /// State index by short name or by "<LayerName>.<name>"; -1 when unknown.
    int FindState(std::string_view name) const;
    const AnimatorParameter* FindParameter(std::string_view name) const;
};

}  // namespace engine
