/*
 * Classifies the screen, draws weighted indices and turns text keys into displayed strings. A text
 * request goes through lookup, which searches m_Xml for the language named by getSystemLanguage
 * and decodes the entities in what it finds. The Found value it returns tells the callers apart
 * from there: set the text, log the missing key, or leave things as they are. getXml hands back a
 * parsed document without storing it, so m_Xml has to be assigned before lookup can find anything.
 */
#include "services/SUtils.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/data/Xml.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "services/STranslation.h"

// The component is registered here, right after it is added, so that the next call finds it and
// does not build a second object.
SUtils* SUtils::GetInstance() {
    auto& w = engine::World::current();
    if (auto* p = w.instance<SUtils>()) return p;
    auto& go = w.createObject("SUtils");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<SUtils>();
    w.registerInstance(c);
    return &c;
}

// The limits scale with density, and both sides must reach them. At 320 dpi s is 2, so a tablet
// needs 1456 x 180 pixels; a screen 1080 wide and 1920 high misses that width but passes 640 x 100
// and is a smartphone.
TypeDevice SUtils::getTypeDevice() const {
    const auto& device = engine::World::current().service<engine::Device>();
    const float s = device.dpi() / 160.0f;
    const auto w = static_cast<float>(device.screenWidth());
    const auto h = static_cast<float>(device.screenHeight());
    if (w >= 728 * s && h >= 90 * s) return TD_Tablet;
    if (w >= 320 * s && h >= 50 * s) return TD_Smartphone;
    return TD_Tablet;
}

int SUtils::getRandomIndex(const std::vector<int>& weight) const {
    // A negative weight would make the running total fall back below a draw already passed
    // (or the sum negative): it counts as never drawn.
    long sum = 0;
    for (int w : weight) sum += std::max(w, 0);
    if (sum <= 0) return 0;
    // The sum is capped before the cast because the generator takes an int.
    const int r = engine::World::current().random().range(0, static_cast<int>(std::min<long>(sum, INT32_MAX)));
    long running = 0;
    for (std::size_t i = 0; i < weight.size(); ++i) {
        running += std::max(weight[i], 0);
        // The comparison is strict so that a zero weight is never picked. With weights 2, 0, 3 the
        // draw is 0 to 4: 0 and 1 give index 0, 2 to 4 give index 2, and index 1 adds nothing to
        // the total, so it cannot be the first to exceed the draw.
        if (running > r) return static_cast<int>(i);
    }
    return 0;
}

namespace {

// Left to right; the inserted text is not searched again.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (std::size_t at; (at = s.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
        out.append(s.substr(pos, at - pos));
        out.append(to);
    }
    out.append(s.substr(pos));
    return out;
}

// Texts typed with their entities written out once more are shown with the characters.
std::string decodeEntities(const std::string& s) {
    std::string out = replaceAll(s, "&amp;", "&");
    out = replaceAll(out, "&lt;", "<");
    out = replaceAll(out, "&gt;", ">");
    out = replaceAll(out, "&quot;", "\"");
    return replaceAll(out, "&apos;", "'");
}

}  // namespace

// Writes `text` only when it returns Found::Text. NoDocument is kept apart from Missing because
// callers stay silent on the first and log an error on the second.
SUtils::Found SUtils::lookup(const std::string& key, std::string& text) const {
    if (!m_Xml) return Found::NoDocument;
    // Rejects a key that no language holds before the language is worked out.
    if (key.empty() || !checkElementExist(*m_Xml, key)) return Found::Missing;
    const std::string code = getSystemLanguage();
    for (const engine::XmlElement& lang : m_Xml->root().children("language")) {
        // The first language element with the matching id decides the result; a later one with the
        // same id is not consulted, nor is another language used as a fallback.
        if (lang.attribute("id") != code) continue;
        // The key may exist only in other languages: then this one has no text for it.
        const engine::XmlElement element = lang.firstChild(key);
        if (!element) return Found::Missing;
        text = decodeEntities(element.innerText());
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

// Pairs the lists by position and stops at the end of the shorter one, so surplus widgets keep
// their text.
void SUtils::getStringFromXml(const std::vector<engine::Text*>& components, const std::vector<std::string>& strs) {
    const std::size_t n = std::min(components.size(), strs.size());
    for (std::size_t i = 0; i < n; ++i) {
        // A null widget is skipped together with its key, which keeps the later pairs aligned.
        if (!components[i]) continue;
        std::string text;
        switch (lookup(strs[i], text)) {
            // Without a document no later key could be found either, so the whole batch ends here,
            // whereas a missing key skips just its own widget.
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

std::shared_ptr<const engine::XmlDocument> SUtils::getXml(const std::string& name) const {
    auto text = engine::World::current().resources().loadText(name);  // refuses paths leaving the content
    if (!text) {
        engine::log::error("SUtils: no text resource {}", name);
        return nullptr;
    }
    auto doc = engine::XmlDocument::parse(*text, name);  // a malformed text is reported there
    if (!doc) return nullptr;
    return std::make_shared<const engine::XmlDocument>(std::move(*doc));
}

bool SUtils::checkElementExist(const engine::XmlDocument& doc, const std::string& element) {
    return doc.contains(element);
}

// The variants are views into `str`, so the chosen one is copied into a new string before
// returning. A text without a slash returns early and uses up no random number. An empty piece
// counts as a variant: "a/" gives "a" or "" with equal chance.
std::string SUtils::checkAndGetVariousStrings(const std::string& str) {
    std::vector<std::string_view> variants;
    std::string_view rest(str);
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
        variants.push_back(rest.substr(0, slash));
    if (variants.empty()) return str;
    // The piece after the last slash is still in `rest`; for "a/b/c" the loop has stored a and b,
    // and this adds c.
    variants.push_back(rest);
    const int pick = engine::World::current().random().range(0, static_cast<int>(variants.size()));
    return std::string(variants[static_cast<std::size_t>(pick)]);
}

std::string SUtils::getSystemLanguage() const {
    const int choice = SGamePackageSaveNew::GetInstance()->getLanguage();
    // Entry 0 is "none", so 0 means no choice and goes on to the device language; a stored 4 gives
    // "zh".
    if (choice >= 1 && choice < static_cast<int>(m_ArrayLanguages.size()))
        return m_ArrayLanguages[static_cast<std::size_t>(choice)];
    // No choice (or one no menu can store): the device language, Spanish when it has none here.
    using L = engine::SystemLanguage;
    // These codes are spelled as in m_ArrayLanguages, since lookup compares either source with the
    // id attribute of the language elements.
    switch (engine::World::current().service<engine::Device>().language()) {
        case L::English: return "en";
        case L::French: return "fr";
        case L::German: return "de";
        case L::Italian: return "it";
        case L::Japanese: return "ja";
        case L::Korean: return "ko";
        case L::Portuguese: return "pt";
        case L::Russian: return "ru";
        case L::ChineseSimplified: return "zh";
        case L::Turkish: return "tk";
        default: return "es";
    }
}

void SUtils::resetLanguage(engine::GameObject& root) {
    for (STranslation* t : root.getComponentsInChildren<STranslation>(false)) t->resetTranslate();
}
