#pragma once

#include <string>
#include <string_view>

namespace eng {

// How a surface is shaded. The renderer keeps one GL program per kind.
enum class ShaderKind {
    Lit,    // sun, ambient, nearest point lights, specular from glossiness, emission, fog
    Unlit,  // colour times texture plus emission, fog; no lights
};

// A shader by name, as materials name them. "Lit" and "Standard" are the lit shader; "Unlit" and
// "Emissive" the unlit one.
class Shader {
public:
    // Null for a name no shader has.
    static const Shader* Find(std::string_view name);
    static const Shader& Lit();
    static const Shader& Unlit();

    const std::string& Name() const { return name; }
    ShaderKind Kind() const { return kind; }

private:
    Shader(std::string name, ShaderKind kind) : name(std::move(name)), kind(kind) {}

    std::string name;
    ShaderKind kind;
};

}  // namespace eng
