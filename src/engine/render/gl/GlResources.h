#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/GpuResource.h"

namespace eng {
class Mesh;
class Texture2D;
}  // namespace eng

namespace eng::gl {

// GL objects belong to one context. `context` reads false once that context is gone; the
// objects are then not deleted (the context took them along) and are made anew on next use.
struct GlMesh final : GpuResource {
    ~GlMesh() override;
    std::shared_ptr<const LifeToken> context;
    unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
    uint64_t version = 0;
};

struct GlTexture final : GpuResource {
    ~GlTexture() override;
    std::shared_ptr<const LifeToken> context;
    unsigned id = 0;
    uint64_t version = 0;
};

// The mesh's GL buffers, uploaded now when missing, from another context or out of date. Null for
// an invalid or empty mesh.
GlMesh* Upload(const Mesh& mesh, const std::shared_ptr<const LifeToken>& context);
GlTexture* Upload(const Texture2D& texture, const std::shared_ptr<const LifeToken>& context);

}  // namespace eng::gl
