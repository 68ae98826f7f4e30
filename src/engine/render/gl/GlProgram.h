#pragma once

#include <string>
#include <unordered_map>

namespace eng::gl {

// A linked GL program with its uniform locations looked up once. Needs a current GL context.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's log in `error`.
    bool Build(const char* vertex, const char* fragment, std::string& error);
    void Use() const;
    // -1 for a uniform the program does not use.
    int Uniform(const char* name);
    unsigned Id() const { return id; }
    // Forgets the program without deleting it: its context is gone.
    void Abandon() { id = 0; }

private:
    unsigned id = 0;
    std::unordered_map<std::string, int> uniforms;
};

}  // namespace eng::gl
