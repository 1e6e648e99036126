// Models in binary glTF: what the reader takes from a file, and the errors that name the file.
#include <gtest/gtest.h>

#include <string>

#include "TestScene.h"
#include "engine/scene/AssetLibrary.h"

namespace {

TEST(ModelReader, AGoodModelGivesItsPartsMaterialsAndTexture) {
    AssetLibrary assets(PROSPECTOR_FIXTURES);
    const Model& m = assets.model("box");
    // An ASSERT, not an EXPECT: parts[0] and parts[1] are indexed below, so a shorter list has to
    // end the test here.
    ASSERT_EQ(m.parts.size(), 2u);
    const ModelPart& hull = m.parts[0];
    EXPECT_EQ(hull.mesh.vertices.size(), 36u);
    EXPECT_NEAR(hull.material.baseColor.r, 0.7874f, 1e-4f); // the file stores linear values
    EXPECT_NEAR(hull.material.roughness, 0.5f, 1e-6f);
    // The texture is an index into the model's images: 0 means images[0], checked next, and the
    // marker below, which has no texture, holds -1.
    ASSERT_EQ(hull.material.baseColorTexture, 0);
    ASSERT_EQ(m.images.size(), 1u);
    EXPECT_EQ(m.images[0].width, 4);
    EXPECT_EQ(m.images[0].pixels.size(), 4u * 4u * 4u);

    // The marker sits at glTF's -x, which is the model's right: +x here. Its glow keeps its strength.
    const ModelPart& marker = m.parts[1];
    for (const MeshVertex& v : marker.mesh.vertices)
        EXPECT_GT(v.position.x, 0.5f);
    // Emission above 1 is kept as it is; a reader that clamped colours to 1 would give 1.0 here.
    EXPECT_NEAR(marker.material.emissive.g, 2.0f, 1e-5f);
    EXPECT_EQ(marker.material.baseColorTexture, -1);
    for (const MeshVertex& v : hull.mesh.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

TEST(ModelReader, BuiltInMeshNamesNeedNoFile) {
    AssetLibrary assets(PROSPECTOR_FIXTURES);
    EXPECT_EQ(assets.model("sphere").parts.size(), 1u);
}

// Goes through the scene loader rather than the library, because the message has to name the scene
// file, the object and the field as well as the model file and the cause.
TEST(ModelReader, ABadModelIsAReaderErrorNamingTheFile) {
    struct Case {
        const char* mesh;
        const char* file;
        const char* what;
    };
    const Case cases[] = {
        {"nothing", "Assets/Meshes/nothing.glb", "no such model \"nothing\""},
        {"broken", "Assets/Meshes/broken.glb", "not a readable glTF binary"},
        {"no_texture", "Assets/Meshes/no_texture.glb", "texture image \"missing.png\" cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        auto scene = makeTestScene(PROSPECTOR_FIXTURES);
        std::string error;
        // For the second case the object's mesh field becomes {"mesh": "broken"}.
        const std::string text =
            std::string(R"({"scene": "t", "objects": [{"name": "rock", "mesh": {"mesh": ")") + c.mesh +
            R"("}}]})";
        EXPECT_FALSE(scene->loadSceneText(text, "t.json", &error));
        EXPECT_NE(error.find("t.json: object \"rock\": field \"mesh.mesh\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

// Asked directly, the library throws; loadSceneText in the test above returns false and fills in
// the error text instead.
TEST(ModelReader, ANameThatIsNotAPlainWordNeverBecomesAPath) {
    AssetLibrary assets(PROSPECTOR_FIXTURES);
    EXPECT_THROW(assets.model("../Scenes/plain"), std::runtime_error);
}

} // namespace
