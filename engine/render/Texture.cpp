/*
 * Holds an image as tightly packed RGBA8 bytes and moves it between memory, files and callers.
 * Files are read whole and passed to decode, which has stb_image turn them into pixels; writePng
 * hands the same buffer back to stb. Pixel access and writing rely on `pixels` holding exactly
 * width * height * 4 bytes.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

Texture::Texture(std::string name_, int w, int h, Color32 fill) : name(std::move(name_)) {
    // A size that is not positive keeps the name but leaves the image empty, with 0 x 0 pixels.
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    // Widened before multiplying, because 30000 x 30000 x 4 is 3.6 billion and would overflow an
    // int.
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color32 Texture::pixel(int x, int y) const {
    // Also covers an empty image, since no x is below a width of 0.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::setPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::optional<Texture> Texture::decode(std::span<const std::uint8_t> bytes, const std::string& source) {
    // stb_image takes the length as an int, so the cast below needs this limit.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        log::error("image '{}' is empty or too large", source);
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file stores; `channels` receives the file's
    // own count.
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        log::error("image '{}' cannot be read: {}", source, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return std::nullopt;
    }
    Texture t;
    t.name = source;
    t.width = w;
    t.height = h;
    t.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return t;
}

std::optional<Texture> Texture::loadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("image '{}' cannot be opened", path.string());
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, path.string());
}

bool Texture::writePng(const std::filesystem::path& path) const {
    if (empty()) {
        log::error("no image to write to '{}'", path.string());
        return false;
    }
    // The last argument is the row stride in bytes, with no padding between rows.
    if (!stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        log::error("image '{}' cannot be written", path.string());
        return false;
    }
    return true;
}

}  // namespace engine
