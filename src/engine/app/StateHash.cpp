/*
 * Feeds the simulation's state into a StateHash by walking each live scene's nodes depth first,
 * parents before children. The hash depends on order, so the walk must visit nodes and components
 * in the same sequence for two runs to compare equal.
 */
#include "engine/app/StateHash.h"

#include <vector>

#include "engine/mesh/MeshHolder.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

void HashEngineState(const Engine& engine, StateHash& hash) {
    std::vector<SceneNode*> stack;
    for (Scene* scene : engine.LiveScenes()) {
        hash.Add(std::string_view(scene->Name));
        auto roots = scene->RootNodes();
        // Reversed because the stack pops from the back: roots A, B are stored as B, A, so A is
        // visited first.
        stack.assign(roots.rbegin(), roots.rend());
        // An explicit stack: a deep tree must not decide how deep the C++ stack goes.
        while (!stack.empty()) {
            SceneNode* n = stack.back();
            stack.pop_back();
            // Skipping a dead node also skips its whole subtree, since its children are never
            // pushed.
            if (!n->IsAlive()) continue;
            for (auto& c : n->Components()) {
                if (!c->IsAlive()) continue;
                if (auto* body = dynamic_cast<RigidBody*>(c.get())) {
                    hash.Add(std::string_view(n->Name));
                    hash.Add(body->Position());
                    hash.Add(body->Rotation());
                    hash.Add(body->Velocity());
                    hash.Add(body->AngularVelocity());
                } else if (auto* holder = dynamic_cast<MeshHolder*>(c.get()); holder && holder->HasPrivateMesh()) {
                    const MeshPtr& mesh = holder->CurrentMesh();
                    hash.Add(std::string_view(n->Name));
                    // The count goes in first so that vertex data cannot run into whatever is
                    // hashed next.
                    hash.Add(static_cast<int64_t>(mesh->Vertices.size()));
                    for (const Vec3& v : mesh->Vertices) hash.Add(v);
                }
            }
            auto children = n->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
}

}  // namespace engine
