/*
 * Each test builds a small content tree in its own temporary folder, points a Resources object at
 * it and checks which file a logical path leads to. The trees are laid out so that a wrong rule
 * would find a real file: competing extensions, a text just outside the root, the same name in two
 * roots. Cached state lives in the Resources object, so the order of writes, loads and cache calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"

#include <string>
#include <vector>

using engine::Resources;

namespace {

// Creates the missing parent folders first, then writes through a Storage rooted at the file's own
// folder. Calling it again for the same path replaces the text, which the cache test relies on.
void put(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    engine::Storage(file.parent_path()).writeFile(file, text);
}

}  // namespace

TEST(Resources, ResolvesPathsByKnownExtensionsInOrder) {
    TempFolder tmp;
    put(tmp / "content/languages.json", "{\"json\":1}");
    put(tmp / "content/languages.xml", "<xml/>");
    put(tmp / "content/ui/quest.txt", "quest table");
    put(tmp / "content/ui/quest", "exact");
    put(tmp / "content/notes", "exact only");
    put(tmp / "content/sounds/SFX/coin.wav", "RIFF");
    Resources res(tmp / "content");
    EXPECT_EQ(res.loadText("languages").value_or(""), "{\"json\":1}");  // .json before .xml
    EXPECT_EQ(res.loadText("ui/quest").value_or(""), "quest table");      // .txt before the exact name
    EXPECT_EQ(res.loadText("notes").value_or(""), "exact only");
    EXPECT_EQ(res.loadText("languages.xml").value_or(""), "<xml/>");
    EXPECT_FALSE(res.loadText("missing").has_value());
    EXPECT_FALSE(res.loadText("ui").has_value());  // a folder is not a text
    EXPECT_FALSE(res.loadText("").has_value());
    EXPECT_TRUE(res.exists("ui/quest"));
    // The clip exists only as coin.wav, and .wav is not among the extensions tried by default, so
    // the bare name is not found.
    EXPECT_FALSE(res.exists("sounds/SFX/coin"));
    const std::string_view clipExtensions[] = {".ogg", ".wav"};
    // The caller's list replaces the default one. coin.ogg is tried first and is absent, so
    // coin.wav is the answer.
    EXPECT_EQ(res.resolve("sounds/SFX/coin", clipExtensions).value_or(""), tmp / "content/sounds/SFX/coin.wav");
}

TEST(Resources, RefusesPathsThatLeaveTheContentFolder) {
    TempFolder tmp;
    // The .txt ending matters: "../secret" would resolve to this file if the path were merely
    // joined to the root and completed with a known extension.
    put(tmp / "secret.txt", "outside");
    put(tmp / "content/ok.txt", "inside");
    // Also creates the folder a, so that "a/../../secret" passes through a real folder and is
    // refused for leaving the root, not for a missing part.
    put(tmp / "content/a/..b.txt", "dots in a name are fine");
    Resources res(tmp / "content");
    const std::string absolute = (tmp / "secret").string();
    for (const std::string& bad : {std::string("../secret"), std::string("a/../../secret"), std::string(".."), absolute}) {
        EXPECT_FALSE(res.loadText(bad).has_value()) << bad;
        EXPECT_FALSE(res.exists(bad)) << bad;
    }
    // The explicit length of 16 keeps the NUL and everything after it. Code that stopped at the
    // NUL would see "ok" and load ok.txt, so the whole string has to be judged.
    EXPECT_FALSE(res.loadText(std::string("ok\0/../../secret", 16)).has_value());
    EXPECT_TRUE(res.listFolder("..").empty());
    EXPECT_EQ(res.loadText("ok").value_or(""), "inside");
    EXPECT_EQ(res.loadText("a/..b").value_or(""), "dots in a name are fine");
}

TEST(Resources, ListsTheFilesOfAFolderSorted) {
    TempFolder tmp;
    // jump.wav is written before coin.ogg, so creation order differs from the sorted order
    // expected below. deeper.wav sits one level down and must not be listed.
    put(tmp / "content/sounds/SFX/jump.wav", "1");
    put(tmp / "content/sounds/SFX/coin.ogg", "2");
    put(tmp / "content/sounds/SFX/sub/deeper.wav", "3");
    Resources res(tmp / "content");
    EXPECT_EQ(res.listFolder("sounds/SFX"), (std::vector<std::string>{"coin.ogg", "jump.wav"}));
    EXPECT_EQ(res.listFolder("sounds/SFX/"), (std::vector<std::string>{"coin.ogg", "jump.wav"}));
    EXPECT_TRUE(res.listFolder("sounds").empty());  // folders only
    EXPECT_TRUE(res.listFolder("nothing/here").empty());
}

TEST(Resources, CachesTextsUntilClearedOrReRooted) {
    TempFolder tmp;
    put(tmp / "one/table.json", "first");
    put(tmp / "two/table.json", "second");
    Resources res(tmp / "one");
    EXPECT_EQ(res.loadText("table").value_or(""), "first");
    // The file changes on disk but the next load still gives "first", which shows that a cached
    // text is not compared with its file.
    put(tmp / "one/table.json", "changed");
    EXPECT_EQ(res.loadText("table").value_or(""), "first");
    res.clearCache();
    EXPECT_EQ(res.loadText("table").value_or(""), "changed");
    // The same logical name now means another file, so changing the root must drop the text cached
    // as "table".
    res.setRoot(tmp / "two");
    EXPECT_EQ(res.loadText("table").value_or(""), "second");
    // "table" is cached as "second" at this point. Reading "live" afterwards shows that an entry
    // stored earlier is no longer used once caching is off.
    res.setCaching(false);
    put(tmp / "two/table.json", "live");
    EXPECT_EQ(res.loadText("table").value_or(""), "live");
}

TEST(Resources, FindsTheContentRootByOverrideThenBesideTheExecutable) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp / "bin/content");
    std::filesystem::create_directories(tmp / "mine");
    EXPECT_EQ(Resources::findContentRoot(tmp / "bin", (tmp / "mine").string()).value_or(""), tmp / "mine");
    // An override that names no existing folder yields no root at all. It does not fall back to
    // bin/content, which does exist here, so a mistyped override shows up.
    EXPECT_FALSE(Resources::findContentRoot(tmp / "bin", (tmp / "typo").string()).has_value());
    EXPECT_EQ(Resources::findContentRoot(tmp / "bin").value_or(""), tmp / "bin/content");
    // With nothing beside the executable the source tree's folder is used, if there is one.
    const auto fromSource = Resources::findContentRoot(tmp / "elsewhere");
    const std::filesystem::path sourceContent = std::filesystem::path(KIPU_SOURCE_DIR) / "content";
    if (std::filesystem::is_directory(sourceContent)) {
        EXPECT_EQ(fromSource.value_or(""), sourceContent);
    } else {
        EXPECT_FALSE(fromSource.has_value());
    }
}

TEST(Resources, SearchesFurtherRootsAfterTheContentFolder) {
    TempFolder tmp;
    put(tmp / "content/sounds/SFX/coin.wav", "content");
    put(tmp / "content/table.json", "content table");
    put(tmp / "generated/sounds/SFX/coin.wav", "generated");
    put(tmp / "generated/sounds/SFX/grind.wav", "generated");
    put(tmp / "generated/extra.json", "generated only");
    Resources res(tmp / "content");
    // The file exists but its root is not registered yet. The load after addSearchRoot must
    // succeed despite this earlier miss.
    EXPECT_FALSE(res.exists("extra"));
    res.addSearchRoot(tmp / "generated");
    EXPECT_EQ(res.loadText("extra").value_or(""), "generated only");
    EXPECT_EQ(res.loadText("table").value_or(""), "content table");
    // The content folder wins for a file in both; a name is listed once.
    EXPECT_EQ(res.resolve("sounds/SFX/coin.wav", {}).value_or(""), tmp / "content/sounds/SFX/coin.wav");
    EXPECT_EQ(res.listFolder("sounds/SFX"), (std::vector<std::string>{"coin.wav", "grind.wav"}));
    // Refused paths stay refused in every root.
    EXPECT_FALSE(res.loadText("../generated/extra").has_value());
}

TEST(Resources, FindsTheGeneratedFolderBesideTheExecutable) {
    TempFolder tmp;
    EXPECT_FALSE(Resources::findGeneratedRoot(tmp.path()).has_value());
    std::filesystem::create_directories(tmp / "generated");
    EXPECT_EQ(Resources::findGeneratedRoot(tmp.path()).value_or(""), tmp / "generated");
}
