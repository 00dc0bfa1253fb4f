#pragma once
// A fresh world whose content folder is an empty temporary folder, with a device in English
// and no language chosen. Tests write the group files they need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/data/Resources.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "tests/engine/platform/TempFolder.h"

// Readable failures for table entries.
inline void PrintTo(const TranslationData::TranslationEntry& e, std::ostream* os) {
    *os << "{" << e.grougId << ", " << e.stringId << ", \"" << e.translation << "\"}";
}

// A player's choice and a device language, and the code they give.
struct LanguageCase {
    int languageSystem;
    engine::SystemLanguage device;
    const char* code;
};

class TranslationFixture : public ::testing::Test {
protected:
    TranslationFixture() {
        world.setService(std::make_unique<engine::Resources>(root));
        setDevice(engine::SystemLanguage::English);
        chooseLanguage(-1);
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
    static void chooseLanguage(int languageSystem) { SGamePackageSaveNew::GetInstance()->setLanguage(languageSystem); }
    void setDevice(engine::SystemLanguage language) { world.service<engine::Device>().setLanguage(language); }

    TempFolder folder;
    const std::filesystem::path& root = folder.path();
    engine::World world;
};
