/*
 * Wraps pugixml so that its types stay out of the header. XmlDocument owns the parsed tree, and an
 * XmlElement is a bare node pointer into it, turned back into a pugixml handle by wrap for each
 * query. Searches at any depth and text collection share walk, an iterative traversal whose
 * visitor can stop it early. Queries on an invalid element return an empty or fallback result, so
 * lookups can be chained without checking each step.
 */
#include "engine/data/Xml.h"

#include <pugixml.hpp>
#include "engine/core/Log.h"

namespace engine {
namespace {

void logWarning(const std::string& line) { engine::log::warning(line); }

pugi::xml_node wrap(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

// Visits the nodes below `top` in document order without recursion, so a deeply nested
// document cannot exhaust the stack. Stops early when `visit` returns false.
template <class F>
void walk(pugi::xml_node top, F&& visit) {
    // Starting at the first child leaves top itself out of the visit. For top a in <a><b/><c/></a>
    // the order is b, c, then a climb back to a, which ends the walk.
    pugi::xml_node n = top.first_child();
    while (n && n != top) {
        if (!visit(n)) return;
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        // Reaching top means its subtree is done; going on would visit top's own siblings.
        if (n == top) return;
        n = n.next_sibling();
    }
}

// The visitor's result is handed on to walk, so returning false ends the whole search. An empty
// name is compared like any other and doesn't mean "all", as it does in children.
template <class F>
void walkElementsNamed(pugi::xml_node top, std::string_view name, F&& visit) {
    walk(top, [&](pugi::xml_node n) {
        if (n.type() == pugi::node_element && name == n.name()) return visit(n);
        return true;
    });
}

// Takes a function to build the elements because XmlElement's constructor is private: the callers'
// lambdas sit inside member functions that may use it, and this free function may not.
std::vector<XmlElement> collectNamed(pugi::xml_node top, std::string_view name,
                                     XmlElement (*make)(pugi::xml_node)) {
    std::vector<XmlElement> out;
    walkElementsNamed(top, name, [&](pugi::xml_node n) {
        out.push_back(make(n));
        return true;
    });
    return out;
}

}  // namespace

// Held by pointer, so moving an XmlDocument leaves the tree where it is and existing elements stay
// usable while the new owner lives.
struct XmlDocument::Impl {
    pugi::xml_document doc;
};

std::string XmlElement::name() const { return valid() ? wrap(node_).name() : ""; }

bool XmlElement::hasAttribute(std::string_view name) const {
    // pugixml needs a NUL-terminated name, which a string_view doesn't guarantee; hence the
    // temporary string.
    return valid() && wrap(node_).attribute(std::string(name).c_str());
}

std::string XmlElement::attribute(std::string_view name, std::string_view fallback) const {
    if (!valid()) return std::string(fallback);
    const pugi::xml_attribute a = wrap(node_).attribute(std::string(name).c_str());
    // An attribute that is present but empty gives an empty string, not the fallback.
    return a ? a.value() : std::string(fallback);
}

std::string XmlElement::innerText() const {
    std::string text;
    if (!valid()) return text;
    walk(wrap(node_), [&](pugi::xml_node n) {
        // Nested text is joined with nothing between the pieces: <a>x<b>y</b>z</a> gives "xyz".
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        return true;
    });
    return text;
}

XmlElement XmlElement::parent() const {
    if (!valid()) return {};
    const pugi::xml_node p = wrap(node_).parent();
    // The document element's parent is the document node, which is no element, so climbing ends
    // there with an invalid result.
    return p.type() == pugi::node_element ? XmlElement(p.internal_object()) : XmlElement();
}

XmlElement XmlElement::firstChild(std::string_view name) const {
    if (!valid()) return {};
    const pugi::xml_node c = wrap(node_).child(std::string(name).c_str());
    return c ? XmlElement(c.internal_object()) : XmlElement();
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (pugi::xml_node c : wrap(node_).children())
        if (c.type() == pugi::node_element && (name.empty() || name == c.name()))
            out.push_back(XmlElement(c.internal_object()));
    return out;
}

std::vector<XmlElement> XmlElement::descendants(std::string_view name) const {
    if (!valid()) return {};
    return collectNamed(wrap(node_), name, [](pugi::xml_node n) { return XmlElement(n.internal_object()); });
}

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// The destructor and moves are defaulted here because unique_ptr must see the complete Impl to
// delete it, and the header only declares it.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

std::optional<XmlDocument> XmlDocument::parse(std::string_view text, std::string_view source) {
    XmlDocument d;
    // load_buffer parses a copy of its own, so text need not outlive this call.
    const pugi::xml_parse_result r = d.impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) {
        logWarning(fmt::format("XML {}: {} at offset {}", source.empty() ? std::string_view("text") : source,
                               r.description(), r.offset));
        return std::nullopt;
    }
    return d;
}

XmlElement XmlDocument::root() const {
    // A moved-from document has no Impl; it answers as if it were empty.
    if (!impl_) return {};
    const pugi::xml_node e = impl_->doc.document_element();
    return e ? XmlElement(e.internal_object()) : XmlElement();
}

std::vector<XmlElement> XmlDocument::findAll(std::string_view name) const {
    if (!impl_) return {};
    // The search starts at the document node, so the document element can match too, whereas
    // root().descendants leaves it out.
    return collectNamed(impl_->doc, name, [](pugi::xml_node n) { return XmlElement(n.internal_object()); });
}

XmlElement XmlDocument::findFirst(std::string_view name) const {
    XmlElement found;
    if (!impl_) return found;
    walkElementsNamed(impl_->doc, name, [&](pugi::xml_node n) {
        found = XmlElement(n.internal_object());
        // Stops the walk at the first match, so contains doesn't scan the rest of the document.
        return false;
    });
    return found;
}

}  // namespace engine
