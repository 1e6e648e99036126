#pragma once
// Copies a colour texture over the whole of the bound framebuffer (texel for texel when their sizes are
// the same; stretched as the texture's filter samples it when not), by drawing one
// triangle that covers it with a program of our own. A CPU rasteriser compiles its own programs for a
// framebuffer blit at every launch, where ours are served from its shader cache; drawn, the copy costs
// the same per frame. Depth is left as it is; blending and the depth test are left off.
#include "engine/render/ShaderProgram.h"

class PictureCopy {
public:
    explicit PictureCopy(const GlApi& gl);
    ~PictureCopy();
    PictureCopy(const PictureCopy&) = delete;
    PictureCopy& operator=(const PictureCopy&) = delete;

    // The bound framebuffer is `width` x `height` pixels; `texture` is bound on unit 0 after.
    void draw(GLuint texture, int width, int height) const;

private:
    const GlApi& gl_;
    ShaderProgram program_;
    GLuint vertexArray_ = 0; // empty: the vertices come from their index
};
