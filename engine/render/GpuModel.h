#pragma once
// A model in GPU memory: one mesh and one material per part, and the model's images as textures. It may
// hold a simplified copy of itself, drawn in its place where it is only a few pixels across.
#include <memory>
#include <utility>
#include <vector>

#include "engine/model/MeshData.h"
#include "engine/render/GlTexture.h"
#include "engine/render/GpuMesh.h"

class GpuModel {
public:
    struct Part {
        std::unique_ptr<GpuMesh> mesh;
        Material material;
    };

    GpuModel(const GlApi& gl, const Model& model);

    const std::vector<Part>& parts() const { return parts_; }
    // nullptr for -1 (no texture).
    const GlTexture* image(int index) const { return index < 0 ? nullptr : images_[size_t(index)].get(); }
    // True when some part's own base colour is see-through.
    bool translucent() const { return translucent_; }
    // The farthest any vertex lies from the model's origin.
    float radius() const { return radius_; }
    // The farthest any vertex lies from the origin along each axis of the model's space.
    Vec3 reach() const { return reach_; }
    // The simplified copy, or nullptr.
    const GpuModel* coarse() const { return coarse_.get(); }
    void setCoarse(std::unique_ptr<GpuModel> coarse) { coarse_ = std::move(coarse); }

private:
    std::vector<Part> parts_;
    std::vector<std::unique_ptr<GlTexture>> images_;
    bool translucent_ = false;
    float radius_ = 0.0f;
    Vec3 reach_{0.0f};
    std::unique_ptr<GpuModel> coarse_;
};
