/*
 * Checks reading asset files whole, the errors for unreadable ones, and joining a root with a
 * relative path. The fixture prepares a small binary file, an empty file and a folder with a
 * file-like name. Its failure helper turns the exception from AssetFile::read into text the tests
 * can compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/core/AssetFile.h"

namespace {

namespace fs = std::filesystem;

class AssetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("prospector-asset-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder.json");
        // The explicit length of 4 keeps the zero byte; without it the string would end after the
        // a.
        std::ofstream(dir / "bytes.bin", std::ios::binary) << std::string("a\0b\xff", 4);
        std::ofstream(dir / "empty.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    // Returns an empty string when read does not throw, so a check for a message then fails.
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
    EXPECT_EQ(AssetFile::readIfPresent(path("empty.json")), "");
}

TEST_F(AssetFileTest, WhatCannotBeReadIsAnErrorNamingTheFile) {
    EXPECT_EQ(AssetFile::readIfPresent(path("missing.json")), std::nullopt);
    EXPECT_EQ(AssetFile::readIfPresent(path("folder.json")), std::nullopt);
    // With position 0, rfind can match only at the start, so a result of 0 means the message
    // begins with the given name.
    EXPECT_EQ(
        failure(path("missing.json"), "Assets/Scenes/missing.json").rfind("Assets/Scenes/missing.json: ", 0),
        0u);
    EXPECT_EQ(failure(path("folder.json")).rfind(path("folder.json") + ": cannot be read", 0), 0u);
    std::ofstream(path("huge.bin")).close();
    // Makes the file one byte too large without writing its contents.
    fs::resize_file(path("huge.bin"), AssetFile::kMaxBytes + 1);
    EXPECT_NE(failure(path("huge.bin")).find("larger than 64 MiB"), std::string::npos);
}

TEST(AssetFile, APackageRootIsNoFolderAtAll) {
    EXPECT_EQ(AssetFile::join("", "Assets/Scenes/a.json"), "Assets/Scenes/a.json");
    EXPECT_EQ(AssetFile::join("/data", "Assets/Scenes/a.json"), "/data/Assets/Scenes/a.json");
}

} // namespace
