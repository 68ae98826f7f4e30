/*
 * Compiles and links a vertex and fragment shader pair and caches uniform locations by name. Build
 * must succeed before the other calls are of use; failures come back as text naming the stage.
 */
#include "engine/render/gl/GlProgram.h"

#include <GLES3/gl3.h>

#include <vector>

namespace eng::gl {
namespace {

// The info log of a shader or a program, through the matching pair of GL getters.
template <typename GetIv, typename GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint len = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &len);
    // The extra zeroed byte keeps the text terminated even when GL reports a length of 0.
    std::vector<char> log(static_cast<size_t>(len) + 1);
    getLog(object, len, nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    // The id is 0 after a failed build or Abandon, and then no GL call is made.
    if (id) glDeleteProgram(id);
}

bool GlProgram::Build(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(id, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(id);
        // Keeps the destructor from deleting the same name again.
        id = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const {
    glUseProgram(id);
}

int GlProgram::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const int loc = glGetUniformLocation(id, name);
    // A location of -1 is stored too, so an unused name costs one GL query and not one per frame.
    uniforms.emplace(name, loc);
    return loc;
}

}  // namespace eng::gl
