#pragma once
// A linked vertex + fragment program. Sources are written in the GLSL ES 3.00 subset without a
// #version line; the version line of the running context is put in front: "300 es" on an OpenGL ES
// context (phones, browsers), "330 core" on a desktop one.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/GlApi.h"

class ShaderProgram {
public:
    // Attribute locations are bound by name: "a_position" 0, "a_normal" 1, "a_uv" 2, "a_color" 3.
    // Throws std::runtime_error naming the program, the stage and the compiler's or linker's log.
    ShaderProgram(const GlApi& gl, const std::string& name, const std::string& vertexSource,
                  const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    static const char* versionLine(bool es);

    void use() const;
    // A uniform's location, -1 for a name the program does not have (setting it is then ignored, as
    // GL does). Looked up once, when a renderer is made; the setters take the location.
    GLint uniform(const char* name) const;
    // Setters for the program in use.
    void set(GLint location, const Mat4& m) const;
    void set(GLint location, const Vec4& v) const;
    void set(GLint location, const Vec2& v) const;
    void set(GLint location, const Vec3& v) const;
    void set(GLint location, int i) const;
    void set(GLint location, float f) const;
    // The inverse transpose of the model matrix's upper 3x3, which carries normals.
    void setNormalMatrix(GLint location, const Mat4& model) const;

private:
    GLuint compile(GLenum stage, const std::string& source) const;

    const GlApi& gl_;
    std::string name_;
    GLuint program_ = 0;
};
