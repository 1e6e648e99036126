/*
 * Checks that the GLSL handed over while a Renderer is built is valid both as ES and as desktop
 * source. The Renderer runs on a real offscreen context, but through a copied GlApi whose two
 * shader entries record their arguments and then forward to the real ones. Those hooks are plain
 * functions with no user data, so they reach the record through the global capture, which must be
 * set for as long as the Renderer is being built. Each recorded source is then written out under
 * both version lines and passed to glslangValidator.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RunProspector.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/AssetLibrary.h"

namespace {

namespace fs = std::filesystem;

// Every shader stage the renderers hand to GL, caught on its way in.
struct ShaderCapture {
    GlApi real;
    // Needed because ShaderSource receives only the shader id, not its stage.
    std::map<GLuint, GLenum> stages;
    std::vector<std::pair<GLenum, std::string>> sources;
};
ShaderCapture* capture = nullptr;

GLuint APIENTRY createShader(GLenum stage) {
    const GLuint id = capture->real.CreateShader(stage);
    capture->stages[id] = stage;
    return id;
}

void APIENTRY shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    std::string text;
    // As in GL, a null lengths array or a negative entry means the string ends at its null;
    // otherwise exactly that many characters count.
    for (GLsizei i = 0; i < count; ++i)
        text += lengths == nullptr || lengths[i] < 0 ? std::string(strings[i])
                                                     : std::string(strings[i], size_t(lengths[i]));
    capture->sources.emplace_back(capture->stages.at(shader), text);
    capture->real.ShaderSource(shader, count, strings, lengths);
}

// glslangValidator's verdict on one stage: its exit status and what it printed.
std::pair<int, std::string> validate(const fs::path& file) {
    FILE* pipe = ::popen(("glslangValidator " + shellQuote(file.string()) + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, "glslangValidator could not be started"};
    std::string out;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code; a process ended by a signal yields -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(Shaders, EveryStageCompilesAsGlslEs300AndAsDesktop330) {
    GlDevice device(GlDevice::Mode::Offscreen, "shaders", 16, 16);
    ShaderCapture caught{device.gl(), {}, {}};
    capture = &caught;
    GlApi gl = device.gl();
    gl.CreateShader = createShader;
    gl.ShaderSource = shaderSource;
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    { const Renderer renderer(gl, assets); }
    capture = nullptr;

    const fs::path dir = fs::temp_directory_path() / ("prospector-shaders-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string desktopLine = ShaderProgram::versionLine(false);
    bool sawVertex = false;
    bool sawFragment = false;
    for (size_t i = 0; i < caught.sources.size(); ++i) {
        const auto& [stage, text] = caught.sources[i];
        sawVertex = sawVertex || stage == GL_VERTEX_SHADER;
        sawFragment = sawFragment || stage == GL_FRAGMENT_SHADER;
        // rfind from position 0 is a prefix test. It is fatal because the substr below cuts off
        // exactly this prefix.
        ASSERT_EQ(text.rfind(desktopLine, 0), 0u) << "a desktop context gets the desktop version line:\n"
                                                  << text;
        const std::string body = text.substr(desktopLine.size());
        // glslangValidator picks the stage from the file extension.
        const std::string ext = stage == GL_VERTEX_SHADER ? ".vert" : ".frag";
        for (const bool es : {true, false}) {
            const fs::path file = dir / ("shader" + std::to_string(i) + (es ? "-es" : "-core") + ext);
            std::ofstream(file) << ShaderProgram::versionLine(es) << body;
            const auto [status, output] = validate(file);
            EXPECT_EQ(status, 0) << file << "\n" << output << "\n" << ShaderProgram::versionLine(es) << body;
        }
    }
    fs::remove_all(dir);
    // Without this, an empty capture would skip the loop and pass.
    EXPECT_TRUE(sawVertex && sawFragment) << "the renderers built no program";
}

} // namespace
