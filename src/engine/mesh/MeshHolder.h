#pragma once
#include "engine/mesh/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

/// Holds a node's mesh: the shared asset, or a private copy made on first write access.
class MeshHolder : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    /// The shared mesh (an asset, possibly used by many holders).
    const MeshPtr& SharedMesh() const { return _shared; }
    void SetSharedMesh(MeshPtr mesh) {
        _shared = std::move(mesh);
        _private.reset();
        ChangeEpoch::Bump();
    }
    /// This holder's own private instance (copied from the shared one on first use).
    Mesh* GetMesh() {
        if (!_private && _shared) {
            _private = _shared->Clone();
            ChangeEpoch::Bump();
        }
        return _private.get();
    }
    /// Assigns a mesh as this holder's own.
    void SetMesh(MeshPtr mesh) {
        _private = std::move(mesh);
        if (!_shared) _shared = _private;
        ChangeEpoch::Bump();
    }
    /// What renderers and shapes draw: the private instance when there is one.
    const MeshPtr& CurrentMesh() const { return _private ? _private : _shared; }
    bool HasPrivateMesh() const { return _private != nullptr; }

private:
    MeshPtr _shared;
    MeshPtr _private;
};

}  // namespace engine
