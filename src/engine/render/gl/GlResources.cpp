/*
 * Keeps the GL copies of meshes and textures in step with their CPU data. Each upload looks up the
 * GL object stored on its source, replaces it when it is absent or belongs to another context, and
 * refills it only when the version numbers differ. The source owns the object through SetGpu, so
 * callers get a borrowed pointer. The calls change GL bindings and need the context current.
 */
#include "engine/render/gl/GlResources.h"

#include <GLES3/gl3.h>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace eng::gl {

GlMesh::~GlMesh() {
    if (!context || !context->alive) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

GlTexture::~GlTexture() {
    if (context && context->alive) glDeleteTextures(1, &id);
}

// A new GlMesh starts at version 0, so a mesh has to report a non-zero version to get its first
// fill.
GlMesh* Upload(const Mesh& mesh, const std::shared_ptr<const LifeToken>& context) {
    if (!mesh.Valid() || mesh.Indices().empty()) return nullptr;
    auto* g = dynamic_cast<GlMesh*>(mesh.Gpu());
    if (!g || g->context != context) {
        auto made = std::make_unique<GlMesh>();
        made->context = context;
        glGenVertexArrays(1, &made->vao);
        glGenBuffers(1, &made->vertexBuffer);
        glGenBuffers(1, &made->indexBuffer);
        // Taken before the move, which leaves made null.
        g = made.get();
        mesh.SetGpu(std::move(made));
    }
    if (g->version == mesh.Version()) return g;

    const auto& pos = mesh.Vertices();
    const auto& nrm = mesh.Normals();
    const auto& uv = mesh.UVs();
    std::vector<float> interleaved;
    interleaved.reserve(pos.size() * 8);
    // Normals and UVs are read at every position's index, so both need at least as many entries as
    // there are positions.
    for (size_t i = 0; i < pos.size(); ++i)
        interleaved.insert(interleaved.end(),
                           {pos[i].x, pos[i].y, pos[i].z, nrm[i].x, nrm[i].y, nrm[i].z, uv[i].x, uv[i].y});

    // The vertex array comes first because it records the element buffer binding and the attribute
    // pointers made below.
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // Eight floats make 32 bytes a vertex: position at byte 0, normal at 12, UV at 24, matching
    // locations 0 to 2 of kMeshVertex.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // Unbound so that a later element buffer binding cannot change this vertex array.
    glBindVertexArray(0);
    g->indexCount = static_cast<int>(mesh.Indices().size());
    g->version = mesh.Version();
    return g;
}

GlTexture* Upload(const Texture2D& texture, const std::shared_ptr<const LifeToken>& context) {
    auto* g = dynamic_cast<GlTexture*>(texture.Gpu());
    if (!g || g->context != context) {
        auto made = std::make_unique<GlTexture>();
        made->context = context;
        glGenTextures(1, &made->id);
        g = made.get();
        texture.SetGpu(std::move(made));
    }
    if (g->version == texture.Version()) return g;
    glBindTexture(GL_TEXTURE_2D, g->id);
    // Rows are tightly packed; this setting is context-wide and stays at 1 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels().data());
    // The minifying filter reads the smaller levels, so they are rebuilt after each change to
    // level 0.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g->version = texture.Version();
    return g;
}

}  // namespace eng::gl
