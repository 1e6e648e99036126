/*
 * Checks that AssetFile reads whole files unchanged and refuses what is no regular file or is too
 * large, first directly and then through AssetLibrary, which reads scenes and templates under a
 * data root. The fixture lays out a scratch folder with a binary file, an empty file and a folder
 * named like a file. Exceptions are turned into text, so the tests can compare the messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/core/AssetFile.h"
#include "engine/scene/AssetLibrary.h"

#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class AssetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("prospector-asset-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder.json");
        // The length is given because the literal holds a NUL byte; without it the string would
        // end after "a".
        std::ofstream(dir / "bytes.bin", std::ios::binary) << std::string("a\0b\xff", 4);
        // The temporary stream creates the file and closes it at once, leaving it empty.
        std::ofstream(dir / "empty.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    // Returns the message of the error read() throws, or "" when it succeeds. With no `shownAs`,
    // the message names the file by its path.
    std::string failure(const std::string& file, const std::string& shownAs = {}) const {
        try {
            AssetFile::read(file, shownAs);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
};

TEST_F(AssetFileTest, ReadsWholeFilesByteForByte) {
    EXPECT_EQ(AssetFile::read(path("bytes.bin")), std::string("a\0b\xff", 4));
    EXPECT_EQ(AssetFile::read(path("empty.json")), "");
    EXPECT_EQ(AssetFile::readIfPresent(path("bytes.bin")), std::string("a\0b\xff", 4));
    // An empty file is present, so it yields "" and not nullopt.
    EXPECT_EQ(AssetFile::readIfPresent(path("empty.json")), "");
}

TEST_F(AssetFileTest, WhatCannotBeReadIsAnErrorNamingTheFile) {
    EXPECT_EQ(AssetFile::readIfPresent(path("missing.json")), std::nullopt);
    EXPECT_EQ(AssetFile::readIfPresent(path("folder.json")), std::nullopt);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(
        failure(path("missing.json"), "Assets/Scenes/missing.json").rfind("Assets/Scenes/missing.json: ", 0),
        0u);
    EXPECT_EQ(failure(path("folder.json")).rfind(path("folder.json") + ": cannot be read", 0), 0u);
    std::ofstream(path("huge.bin")).close();
    // Resizing gives the file its length without writing the content, one byte past the cap.
    fs::resize_file(path("huge.bin"), AssetFile::kMaxBytes + 1);
    EXPECT_NE(failure(path("huge.bin")).find("larger than 64 MiB"), std::string::npos);
}

// A FIFO or a device where a file should be is never opened: opening a FIFO blocks until someone
// writes to it, and a device reads for ever.
TEST_F(AssetFileTest, AFifoOrADeviceIsAnErrorAndNeverBlocks) {
    // Nothing ever writes to this FIFO, so a blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(path("gold.json").c_str(), 0644), 0);
    for (const std::string& file : {path("gold.json"), std::string("/dev/zero")}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(failure(file, "Assets/Templates/gold.json"),
                  "Assets/Templates/gold.json: cannot be read (not a regular file)");
        // Unlike a missing file or a folder, which give nullopt, these throw here too.
        EXPECT_THROW(AssetFile::readIfPresent(file), std::runtime_error);
    }
}

// Scenes, templates and styles are a few KB; the reader takes many times a file's size, so far less
// than the cap of other assets is read as text.
TEST_F(AssetFileTest, SceneAndTemplateTextHasALowerCap) {
    fs::create_directories(dir / "Assets/Scenes");
    fs::create_directories(dir / "Assets/Templates");
    for (const char* file : {"Assets/Scenes/big.json", "Assets/Templates/big.json"}) {
        std::ofstream(dir / file).close();
        fs::resize_file(dir / file, AssetFile::kMaxTextBytes + 1);
    }
    ASSERT_EQ(::mkfifo((dir / "Assets/Templates/gold.json").c_str(), 0644), 0);
    AssetLibrary assets(dir.string());
    const auto error = [&](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    // Messages name the path relative to the data root, without the scratch folder.
    EXPECT_EQ(error([&] { assets.sceneText("big"); }), "Assets/Scenes/big.json: larger than 1 MiB");
    EXPECT_EQ(error([&] { assets.objectTemplate("big"); }), "Assets/Templates/big.json: larger than 1 MiB");
    EXPECT_EQ(error([&] { assets.objectTemplate("gold"); }),
              "Assets/Templates/gold.json: cannot be read (not a regular file)");
}

TEST(AssetFile, APackageRootIsNoFolderAtAll) {
    // An empty root must add no slash, or the path would start at the file system's root.
    EXPECT_EQ(AssetFile::join("", "Assets/Scenes/a.json"), "Assets/Scenes/a.json");
    EXPECT_EQ(AssetFile::join("/data", "Assets/Scenes/a.json"), "/data/Assets/Scenes/a.json");
}

} // namespace
