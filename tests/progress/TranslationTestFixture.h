#pragma once
// A fresh world whose content folder is an empty temporary folder, with a device in English
// and no language chosen. Tests write the group files they need.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/scene/World.h"
#include "progress/Translation.h"

// Readable failures for table entries.
inline void PrintTo(const TranslationData::TranslationEntry& e, std::ostream* os) {
    *os << "{" << e.grougId << ", " << e.stringId << ", \"" << e.translation << "\"}";
}

class TranslationFixture : public ::testing::Test {
protected:
    TranslationFixture() {
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("kipu_i18n_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        auto& in = TranslationInputs::current();
        in.contentRoot = root;
        in.deviceOverride = DeviceLanguage::English;
        in.languageSystem = -1;
    }
    ~TranslationFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path languages() const { return root / "languages"; }

    void writeFile(const std::filesystem::path& file, const std::string& text) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void writeGroup(const std::string& fileName, const std::string& json) const {
        writeFile(languages() / fileName, json);
    }
    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void chooseLanguage(int languageSystem) { TranslationInputs::current().languageSystem = languageSystem; }

    engine::World world;
    std::filesystem::path root;
};
