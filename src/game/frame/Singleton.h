#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// Single-instance base for scene scripts. A second instance removes itself (the component,
/// not its node). The instance reads empty once destroyed, so a later scene's newcomer takes over.
template <class T>
class Singleton : public engine::SceneScript {
public:
    static T* Instance() { return s_instance.Get(); }
    /// Keep the instance's node across scene changes.
    bool DontDestroy = false;

    void OnCreated() override {
        if (s_instance && s_instance.Get() != this) {
            engine::SceneNode::Destroy(this);
            return;
        }
        s_instance.Reset(static_cast<T*>(this));
        if (DontDestroy && engine::Engine::Instance()) engine::Engine::Instance()->KeepAcrossScenes(Node());
        SingletonReady();
    }

protected:
    /// Called once the instance is registered.
    virtual void SingletonReady() {}

private:
    static inline engine::Ref<T> s_instance;
};

}  // namespace game
