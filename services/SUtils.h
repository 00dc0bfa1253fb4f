#pragma once
// Utilities shared by the screens: the device's class from its screen, a weighted random
// pick, and the older text lookup, which reads texts by key from an XML document of languages:
//   <languages><language id="en"><play>Play</play>...</language>...</languages>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace engine {
class GameObject;
class Text;
class XmlDocument;
}  // namespace engine

enum TypeDevice : int {
    TD_Tablet = 0,
    TD_Smartphone = 1,
};

class SUtils : public engine::Behaviour {
public:
    // The first call creates the object "SUtils", kept across scene loads.
    static SUtils* GetInstance();

    // Language codes by the save record's languageSystem.
    std::array<std::string, 12> m_ArrayLanguages = {"none", "es", "en", "pt", "zh", "ja",
                                                    "ko",   "fr", "it", "de", "ru", "tk"};
    // The document the lookups read; the game loads none, and without one every lookup
    // leaves its text as it is.
    std::shared_ptr<const engine::XmlDocument> m_Xml;

    // A tablet when the screen holds 728 x 90 density-independent pixels (dots per inch / 160
    // each), a smartphone when it holds 320 x 50; anything smaller (and a screen that reports
    // no density) counts as a tablet.
    TypeDevice getTypeDevice() const;
    // Index i with probability weight[i] / (sum of the weights), from the world's random
    // numbers; 0 for an empty or all-zero list. A negative weight counts as 0.
    int getRandomIndex(const std::vector<int>& weight) const;

    // Sets the widget to the text of key `str` in the language in force.
    void getStringFromXml(engine::Text& component, const std::string& str);
    // The text of key `str`; "" when the document has none; `str` itself without a document.
    std::string getStringFromXml(const std::string& str);
    // Sets widget i to the text of key i, always the whole text (no variant is drawn).
    void getStringFromXml(const std::vector<engine::Text*>& components, const std::vector<std::string>& strs);

    // The text resource `name` parsed as XML; nothing when it is missing or not XML.
    std::shared_ptr<const engine::XmlDocument> getXml(const std::string& name) const;
    // Whether the document holds an element of that name anywhere.
    static bool checkElementExist(const engine::XmlDocument& doc, const std::string& element);
    // One of the variants of a text written "a/b/c", drawn uniformly; other texts as they are.
    std::string checkAndGetVariousStrings(const std::string& str);
    std::string getSystemLanguage() const;
    // Re-runs every STranslation of `root` and its active descendants.
    void resetLanguage(engine::GameObject& root);

private:
    enum class Found { NoDocument, Missing, Text };
    Found lookup(const std::string& key, std::string& text) const;
};
