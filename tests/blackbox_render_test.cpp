// The executable's offscreen screenshots.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <set>

#include "RunProspector.h"

namespace {

// Only builds the path, so the caller removes whatever gets written there. The process id keeps
// test processes running side by side off each other's file.
std::filesystem::path tempPng(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("prospector-") + name + "-" + std::to_string(::getpid()) + ".png");
}

TEST(BlackBoxRender, AHeadlessLevelRunSavesItsLastFrameAsAPngOfTheScreenSize) {
    const std::filesystem::path png = tempPng("level1");
    const ProspectorRun run = runProspector({"--headless", "--scene", "level1", "--frames", "30", "--screen",
                                             "320x200", "--screenshot", png.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels yields four bytes a pixel whatever the PNG stores, which the `i * 4`
    // steps below rely on.
    stbi_uc* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Each pixel packs into one number without its alpha: red 255, green 128, blue 0 becomes
    // 0xFF8000.
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i)
        colours.insert(uint32_t(pixels[i * 4]) << 16 | uint32_t(pixels[i * 4 + 1]) << 8 | pixels[i * 4 + 2]);
    stbi_image_free(pixels);
    std::filesystem::remove(png);
    // A frame filled with a single colour would leave exactly one entry here.
    EXPECT_GT(colours.size(), 1u);
}

TEST(BlackBoxRender, AScreenshotThatCannotBeTakenFailsLoudly) {
    const std::string unwritable = "/nonexistent-folder/shot.png";
    const ProspectorRun bad =
        runProspector({"--headless", "--scene", "level1", "--frames", "1", "--screenshot", unwritable});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find(unwritable), std::string::npos) << bad.err;

    // A refused combination of options is expected to exit with 2, apart from the 1 of a picture
    // that could not be written.
    const ProspectorRun windowed = runProspector({"--screenshot", tempPng("windowed").string()});
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.err.find("--screenshot needs --headless"), std::string::npos) << windowed.err;
}

} // namespace
