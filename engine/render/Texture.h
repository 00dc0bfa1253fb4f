#pragma once
// An image in memory: RGBA8 pixels, rows from the top of the image down. The renderer uploads
// it flipped, so that texture coordinate (0, 0) is the image's bottom-left corner.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height, Color32 fill = Color32(0, 0, 0, 0));

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // (0, 0) is the top-left pixel. Reads outside the image give transparent black; writes
    // outside it do nothing.
    Color32 pixel(int x, int y) const;
    void setPixel(int x, int y, Color32 c);

    // A PNG (or any format stb_image reads) from memory or a file; nothing, with one error line
    // naming `source`, when it cannot be decoded.
    static std::optional<Texture> decode(std::span<const std::uint8_t> bytes, const std::string& source);
    static std::optional<Texture> loadFile(const std::filesystem::path& path);
    // False (and one error line) when the file cannot be written.
    bool writePng(const std::filesystem::path& path) const;
};

}  // namespace engine
