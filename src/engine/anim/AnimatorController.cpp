/*
 * Builds an animation state machine as plain lists and finds entries by name. Adding does not
 * reject duplicates, and lookups scan from the front, so the first of two equal names wins. A
 * state has to be added before the transitions that leave it, because the source is looked up at
 * once, while the destination is kept as an unchecked name.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

void AnimatorController::AddBool(std::string name, bool value) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Bool};
    p.DefaultBool = value;
    Parameters.push_back(std::move(p));
}

void AnimatorController::AddFloat(std::string name, float value) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Float};
    p.DefaultFloat = value;
    Parameters.push_back(std::move(p));
}

void AnimatorController::AddInt(std::string name, int value) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Int};
    p.DefaultInt = value;
    Parameters.push_back(std::move(p));
}

void AnimatorController::AddTrigger(std::string name) {
    Parameters.push_back(AnimatorParameter{std::move(name), AnimatorParameterType::Trigger});
}

int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    States.push_back(AnimatorState{std::move(name), std::move(clip), speed, {}});
    return static_cast<int>(States.size()) - 1;
}

bool AnimatorController::AddTransition(std::string_view from, AnimatorTransition transition) {
    int i = FindState(from);
    if (i < 0) return false;
    States[i].Transitions.push_back(std::move(transition));
    return true;
}

// The value picks the mode: false gives an IfNot condition. No exit time is set, so the condition
// alone decides.
bool AnimatorController::AddBoolTransition(std::string_view from, std::string to, std::string parameter,
                                           bool value) {
    AnimatorTransition t;
    t.To = std::move(to);
    t.Conditions.push_back({std::move(parameter), value ? ConditionMode::If : ConditionMode::IfNot, 0});
    return AddTransition(from, std::move(t));
}

// The whole name is tried first, so a state literally named with the prefix wins. With the default
// layer name (10 characters), "Base Layer.Jump" has its dot at index 10 and is searched again as
// "Jump".
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    // "Base Layer.Jump": the layer prefix is optional.
    if (name.size() > LayerName.size() + 1 && name.substr(0, LayerName.size()) == LayerName &&
        name[LayerName.size()] == '.') {
        std::string_view shortName = name.substr(LayerName.size() + 1);
        for (size_t i = 0; i < States.size(); ++i)
            if (States[i].Name == shortName) return static_cast<int>(i);
    }
    return -1;
}

// The pointer refers into Parameters, so adding a parameter afterwards can leave it dangling.
const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const auto& p : Parameters)
        if (p.Name == name) return &p;
    return nullptr;
}

}  // namespace engine
