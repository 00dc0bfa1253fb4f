#pragma once
// A read-only XML document: parse text, find elements by name, read attributes and text.
// Elements are light handles into their document and must not outlive it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace engine {

class XmlElement {
public:
    XmlElement() = default;
    bool valid() const { return node_ != nullptr; }
    explicit operator bool() const { return valid(); }

    std::string name() const;
    bool hasAttribute(std::string_view name) const;
    // The attribute's value with entities decoded; `fallback` when there is none.
    std::string attribute(std::string_view name, std::string_view fallback = {}) const;
    // All text below this element (text and CDATA, in document order), entities decoded.
    std::string innerText() const;
    XmlElement parent() const;
    // The first child element with that name; an invalid element when there is none.
    XmlElement firstChild(std::string_view name) const;
    // Child elements in order: all of them, or only those with `name`.
    std::vector<XmlElement> children(std::string_view name = {}) const;
    // Elements with that name anywhere below this one, in document order.
    std::vector<XmlElement> descendants(std::string_view name) const;

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Nothing (and one warning naming `source`) when the text is not well-formed XML.
    static std::optional<XmlDocument> parse(std::string_view text, std::string_view source = {});

    XmlElement root() const;  // the document element
    // Elements with that name anywhere in the document, in document order.
    std::vector<XmlElement> findAll(std::string_view name) const;
    XmlElement findFirst(std::string_view name) const;
    bool contains(std::string_view name) const { return findFirst(name).valid(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
