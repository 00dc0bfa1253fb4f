/*
 * Parses small documents and walks them through element handles for names, attributes, text and
 * parents. A failed parse gives no document, while a failed lookup gives an invalid element that
 * can still be queried, so lookups can be chained without a check at each step.
 */
#include <gtest/gtest.h>

#include "engine/data/Xml.h"

#include <string>

using engine::XmlDocument;

namespace {
// Shared by the first two tests, which depend on its exact counts: one play under "es", two under
// "en", and an element nested inside text.
const char* kLanguages = R"(<?xml version="1.0" encoding="utf-8"?>
<languages>
  <language id="es">
    <play>Jugar</play>
    <title>Caf&#233; &amp;amp; <![CDATA[<b>]]> m&#225;s</title>
  </language>
  <language id="en" note="a &quot;b&quot;">
    <play>Play</play>
    <play>Second</play>
    <nested>one <i>two</i> three</nested>
  </language>
</languages>
)";
}

TEST(Xml, FindsElementsAttributesAndText) {
    const auto doc = XmlDocument::parse(kLanguages, "languages");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->root().name(), "languages");
    const auto languages = doc->root().children("language");
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].attribute("id"), "es");
    EXPECT_EQ(languages[1].attribute("note"), "a \"b\"");
    EXPECT_EQ(languages[1].attribute("missing", "none"), "none");
    EXPECT_FALSE(languages[0].hasAttribute("note"));
    EXPECT_EQ(languages[1].firstChild("play").innerText(), "Play");
    // Entities are decoded once; a doubly escaped "&amp;amp;" leaves "&amp;" for the caller.
    EXPECT_EQ(languages[0].firstChild("title").innerText(), "Caf\xC3\xA9 &amp; <b> m\xC3\xA1s");
    // The text of the inner element is joined in reading order with the text around it.
    EXPECT_EQ(languages[1].firstChild("nested").innerText(), "one two three");
    EXPECT_FALSE(languages[0].firstChild("nested").valid());
    EXPECT_EQ(languages[0].firstChild("nested").innerText(), "");
    EXPECT_EQ(languages[1].firstChild("play").parent().attribute("id"), "en");
    // Counts elements only: two play and one nested. The whitespace between them is not a child
    // here.
    EXPECT_EQ(languages[1].children().size(), 3u);
}

TEST(Xml, FindsByNameAnywhereInDocumentOrder) {
    const auto doc = XmlDocument::parse(kLanguages);
    ASSERT_TRUE(doc.has_value());
    const auto plays = doc->findAll("play");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].innerText(), "Jugar");
    EXPECT_EQ(plays[2].innerText(), "Second");
    EXPECT_TRUE(doc->contains("i"));
    EXPECT_TRUE(doc->contains("languages"));
    EXPECT_FALSE(doc->contains("Play"));  // names are case-sensitive
    EXPECT_EQ(doc->findFirst("title").parent().attribute("id"), "es");
    EXPECT_EQ(doc->root().descendants("play").size(), 3u);
}

TEST(Xml, RejectsMalformedText) {
    // In order: no text, an unclosed element, a mismatched end tag, no root element, an unquoted
    // attribute value, and an inner element left open.
    for (const char* bad : {"", "<a>", "<a></b>", "just text", "<a x=1/>", "<a><b></a>"})
        EXPECT_FALSE(XmlDocument::parse(bad, "bad").has_value()) << bad;
}

TEST(Xml, DeepNestingDoesNotExhaustTheStack) {
    std::string deep;
    // With 200000 levels, code that called itself once per level would risk running out of stack.
    // Parsing, text gathering, searching and the release of the document at the end of the test
    // all meet this depth.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    const auto doc = XmlDocument::parse(deep);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->root().innerText(), "x");
    // The count equals the number of levels, so findAll includes the root element itself.
    EXPECT_EQ(doc->findAll("a").size(), 200000u);
}
