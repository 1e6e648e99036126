/*
 * Uploads a model's images and parts, and measures its extent from the vertices on the way.
 */
#include "engine/render/GpuModel.h"

#include <algorithm>

GpuModel::GpuModel(const GlApi& gl, const Model& model) {
    // Kept in the model's order, as image() finds them by index.
    for (const ModelImage& image : model.images)
        images_.push_back(std::make_unique<GlTexture>(gl, image.width, image.height, image.pixels.data()));
    for (const ModelPart& part : model.parts) {
        parts_.push_back({std::make_unique<GpuMesh>(gl, part.mesh), part.material});
        translucent_ = translucent_ || part.material.baseColor.a < 1.0f;
        for (const MeshVertex& v : part.mesh.vertices) {
            // A vertex at (3, -4, 0) raises the radius to 5, the reach to (3, 4, 0).
            radius_ = std::max(radius_, glm::length(v.position));
            reach_ = glm::max(reach_, glm::abs(v.position));
        }
    }
}
