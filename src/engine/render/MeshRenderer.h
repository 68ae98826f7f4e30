#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

// Draws a mesh with a material at its object's transform. Drawn only while enabled, with its
// object active, and with both a mesh and a material set. The renderer shares both with whoever
// else holds them.
class MeshRenderer : public Component {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
    // A new mesh drops the stand-ins of the old one.
    void SetMesh(std::shared_ptr<Mesh> m) {
        mesh = std::move(m);
        lods.clear();
    }
    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

    // Coarser stand-ins for the mesh, each used from `distance` metres on (from the camera to the
    // mesh's bounding sphere), in ascending order. Culling always uses the mesh's own bounds, so
    // a stand-in must lie within them.
    struct Lod {
        float distance;
        std::shared_ptr<Mesh> mesh;
    };
    void SetLods(std::vector<Lod> l) { lods = std::move(l); }
    const std::vector<Lod>& Lods() const { return lods; }
    // The mesh to draw at `distance`.
    const Mesh* MeshAt(float distance) const {
        const Mesh* m = mesh.get();
        for (const Lod& l : lods)
            if (distance >= l.distance && l.mesh) m = l.mesh.get();
        return m;
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    std::vector<Lod> lods;
};

}  // namespace eng
