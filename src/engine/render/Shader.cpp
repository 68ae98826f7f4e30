/*
 * Keeps the two shaders in static locals and resolves material names to them, so pointers from
 * Find stay valid and are not the caller's to delete.
 */
#include "engine/render/Shader.h"

namespace eng {

const Shader& Shader::Lit() {
    static const Shader lit("Lit", ShaderKind::Lit);
    return lit;
}

const Shader& Shader::Unlit() {
    static const Shader unlit("Unlit", ShaderKind::Unlit);
    return unlit;
}

const Shader* Shader::Find(std::string_view name) {
    if (name == "Lit" || name == "Standard") return &Lit();
    if (name == "Unlit" || name == "Emissive") return &Unlit();
    return nullptr;
}

}  // namespace eng
