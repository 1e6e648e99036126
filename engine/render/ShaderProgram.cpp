/*
 * Builds a GL program from two stage sources and feeds its uniforms. The constructor compiles each
 * stage with the context's version line in front, fixes the attribute slots and links, so it ends
 * with a usable program or throws after deleting the GL objects it made. The setters write to
 * whichever program is bound, so use() has to come before them.
 */
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {
// An ES context's version string begins with "OpenGL ES", a desktop one's with the number. A null
// string counts as desktop.
bool isEsContext(const GlApi& gl) {
    const GLubyte* version = gl.GetString(GL_VERSION);
    return version != nullptr &&
           std::string_view(reinterpret_cast<const char*>(version)).starts_with("OpenGL ES");
}

// The info log of a shader or a program, read through the matching pair of GL queries.
template <class GetParameter, class GetLog>
std::string infoLog(GLuint id, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminator and is 0 when there is no log; one zeroed char at least
    // keeps data() a valid C string.
    std::vector<char> log(size_t(std::max(length, 1)), '\0');
    getLog(id, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}
} // namespace

ShaderProgram::ShaderProgram(const GlApi& gl, const std::string& name, const std::string& vertexSource,
                             const std::string& fragmentSource)
    : gl_(gl), name_(name) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the finished vertex shader is
        // deleted here; compile() has already deleted the failed one.
        gl_.DeleteShader(vs);
        throw;
    }
    program_ = gl_.CreateProgram();
    gl_.AttachShader(program_, vs);
    gl_.AttachShader(program_, fs);
    // Bindings take effect only at the next link, so they come before LinkProgram. A matrix
    // attribute fills one slot per column, hence the gaps after 4 and 8.
    gl_.BindAttribLocation(program_, 0, "a_position");
    gl_.BindAttribLocation(program_, 1, "a_normal");
    gl_.BindAttribLocation(program_, 2, "a_uv");
    gl_.BindAttribLocation(program_, 3, "a_color");
    gl_.BindAttribLocation(program_, 4, "a_instanceModel");  // 4 to 7
    gl_.BindAttribLocation(program_, 8, "a_instanceNormal"); // 8 to 10
    gl_.BindAttribLocation(program_, 11, "a_instanceColor");
    gl_.LinkProgram(program_);
    // Still attached, the shaders are only marked for deletion and go when the program does.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        // The log is read before the program that holds it is deleted.
        const std::string log = infoLog(program_, gl_.GetProgramiv, gl_.GetProgramInfoLog);
        gl_.DeleteProgram(program_);
        throw std::runtime_error("shader \"" + name_ + "\" does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() {
    gl_.DeleteProgram(program_);
}

GLuint ShaderProgram::compile(GLenum stage, const std::string& source) const {
    const GLuint shader = gl_.CreateShader(stage);
    // The #version directive must precede all other code, so a source may not bring its own.
    const std::string text = versionLine(isEsContext(gl_)) + source;
    const char* ptr = text.c_str();
    gl_.ShaderSource(shader, 1, &ptr, nullptr);
    gl_.CompileShader(shader);
    GLint ok = 0;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        const std::string log = infoLog(shader, gl_.GetShaderiv, gl_.GetShaderInfoLog);
        gl_.DeleteShader(shader);
        throw std::runtime_error("shader \"" + name_ + "\", " +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " stage does not compile: " + log);
    }
    return shader;
}

const char* ShaderProgram::versionLine(bool es) {
    return es ? "#version 300 es\n" : "#version 330 core\n";
}

void ShaderProgram::use() const {
    gl_.UseProgram(program_);
}

GLint ShaderProgram::uniform(const char* name) const {
    return gl_.GetUniformLocation(program_, name);
}

void ShaderProgram::set(GLint location, const Mat4& m) const {
    gl_.UniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::set(GLint location, const Vec4& v) const {
    gl_.Uniform4fv(location, 1, glm::value_ptr(v));
}
void ShaderProgram::set(GLint location, const Vec2& v) const {
    gl_.Uniform2fv(location, 1, glm::value_ptr(v));
}
void ShaderProgram::set(GLint location, const Vec3& v) const {
    gl_.Uniform3fv(location, 1, glm::value_ptr(v));
}
void ShaderProgram::set(GLint location, int i) const {
    gl_.Uniform1i(location, i);
}
void ShaderProgram::set(GLint location, float f) const {
    gl_.Uniform1f(location, f);
}
void ShaderProgram::setNormalMatrix(GLint location, const Mat4& model) const {
    // Under a scale of (2, 1, 1) this matrix scales by (0.5, 1, 1): the normal (1, 1, 0) becomes
    // (0.5, 1, 0), still perpendicular to the stretched tangent (2, -1, 0). The 3x3 part must be
    // invertible, and the results are not unit length.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    gl_.UniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(normal));
}
