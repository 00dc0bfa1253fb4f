#include "services/SUtils.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"
#include "services/STranslation.h"

namespace fs = std::filesystem;

SUtils* SUtils::GetInstance() {
    auto& w = engine::World::current();
    if (auto* p = w.instance<SUtils>()) return p;
    auto& go = w.createObject("SUtils");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<SUtils>();
    w.registerInstance(c);
    return &c;
}

namespace {

// All text below the node, in document order, as the document means it (entities decoded).
void appendInnerText(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            appendInnerText(child, out);
    }
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Texts typed with their entities written out once more are shown with the characters.
std::string decodeEntities(std::string s) {
    replaceAll(s, "&amp;", "&");
    replaceAll(s, "&lt;", "<");
    replaceAll(s, "&gt;", ">");
    replaceAll(s, "&quot;", "\"");
    replaceAll(s, "&apos;", "'");
    return s;
}

}  // namespace

SUtils::Found SUtils::lookup(const std::string& key, std::string& text) const {
    if (!m_Xml) return Found::NoDocument;
    if (key.empty() || !checkElementExist(*m_Xml, key)) return Found::Missing;
    const std::string code = getSystemLanguage();
    for (const pugi::xml_node& lang : m_Xml->child("languages").children("language")) {
        if (code != lang.attribute("id").value()) continue;
        // The key may exist only in other languages: then this one has no text for it.
        const pugi::xml_node element = lang.child(key.c_str());
        if (!element) return Found::Missing;
        text.clear();
        appendInnerText(element, text);
        text = decodeEntities(std::move(text));
        return Found::Text;
    }
    return Found::Missing;
}

void SUtils::getStringFromXml(engine::Text& component, const std::string& str) {
    std::string text;
    switch (lookup(str, text)) {
        case Found::NoDocument: return;
        case Found::Missing: engine::log::error("Text {} don't exist", str); return;
        case Found::Text: component.setText(checkAndGetVariousStrings(text)); return;
    }
}

std::string SUtils::getStringFromXml(const std::string& str) {
    std::string text;
    switch (lookup(str, text)) {
        case Found::NoDocument: return str;
        case Found::Missing: engine::log::error("Text {} don't exist", str); return {};
        case Found::Text: return checkAndGetVariousStrings(text);
    }
    return {};
}

void SUtils::getStringFromXml(const std::vector<engine::Text*>& components, const std::vector<std::string>& strs) {
    const std::size_t n = std::min(components.size(), strs.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!components[i]) continue;
        std::string text;
        switch (lookup(strs[i], text)) {
            case Found::NoDocument: return;
            case Found::Missing: {
                const engine::Transform* parent = components[i]->transform().parent();
                engine::log::error("Text {} from parent {} don't exist", strs[i],
                                   parent ? parent->gameObject().name() : std::string());
                break;
            }
            case Found::Text: components[i]->setText(std::move(text)); break;
        }
    }
}

std::shared_ptr<const pugi::xml_document> SUtils::getXml(const std::string& name) const {
    // A resource path stays inside the content folder.
    const fs::path relative(name);
    bool inside = !name.empty() && relative.is_relative() && !relative.has_root_name();
    for (const auto& part : relative)
        if (part == "..") inside = false;
    if (!inside) {
        engine::log::error("SUtils: {} is not a resource path", name);
        return nullptr;
    }
    const fs::path base = TranslationInputs::current().contentRoot / relative;
    for (const char* ext : {".xml", ".txt", ""}) {
        fs::path file = base;
        file += ext;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            engine::log::error("SUtils: cannot read {}", name);
            return nullptr;
        }
        const std::string content = std::move(text).str();
        auto doc = std::make_shared<pugi::xml_document>();
        const pugi::xml_parse_result result = doc->load_buffer(content.data(), content.size());
        if (!result) {
            engine::log::error("SUtils: {} is not valid XML: {} at byte {}", name, result.description(),
                               static_cast<long long>(result.offset));
            return nullptr;
        }
        return doc;
    }
    engine::log::error("SUtils: no text resource {}", name);
    return nullptr;
}

bool SUtils::checkElementExist(const pugi::xml_document& doc, const std::string& element) {
    return doc.find_node([&](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && element == n.name();
    }) != nullptr;
}

std::string SUtils::checkAndGetVariousStrings(const std::string& str) {
    std::vector<std::string_view> variants;
    std::string_view rest(str);
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
        variants.push_back(rest.substr(0, slash));
    if (variants.empty()) return str;
    variants.push_back(rest);
    auto& random = engine::World::current().service<engine::Random>();
    return std::string(variants[static_cast<std::size_t>(random.range(0, static_cast<int>(variants.size())))]);
}

std::string SUtils::getSystemLanguage() const {
    const auto& in = TranslationInputs::current();
    if (in.languageSystem >= 1 && in.languageSystem < static_cast<int>(m_ArrayLanguages.size()))
        return m_ArrayLanguages[static_cast<std::size_t>(in.languageSystem)];
    // No choice (or one no menu can store): the device language, Spanish when it has none here.
    switch (in.deviceLanguage()) {
        case DeviceLanguage::English: return "en";
        case DeviceLanguage::French: return "fr";
        case DeviceLanguage::German: return "de";
        case DeviceLanguage::Italian: return "it";
        case DeviceLanguage::Japanese: return "ja";
        case DeviceLanguage::Korean: return "ko";
        case DeviceLanguage::Portuguese: return "pt";
        case DeviceLanguage::Russian: return "ru";
        case DeviceLanguage::ChineseSimplified: return "zh";
        case DeviceLanguage::Turkish: return "tk";
        default: return "es";
    }
}

void SUtils::resetLanguage(engine::GameObject& root) {
    for (STranslation* t : root.getComponentsInChildren<STranslation>(false)) t->resetTranslate();
}
