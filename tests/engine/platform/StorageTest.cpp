/*
 * The tests run Storage against real folders and check the outcome both through Storage itself and
 * through the file system, so a leftover temporary file fails a test as surely as wrong content.
 * TempFolder gives a fresh place to work in and namesIn lists what ended up there. Failures are
 * provoked by real means: a folder in the target's place, a file size limit, or mode bits met by
 * an unprivileged child process. Where a test changes process-wide state, such as the working
 * directory or the size limit, it puts it back right after the step that needs it.
 */
#include <gtest/gtest.h>

#include "engine/platform/Storage.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/platform/Unprivileged.h"

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::Storage;

namespace {

// Sorted because directory iteration has no fixed order. Names starting with a dot are listed too,
// which is how hidden temporary files show up in the comparisons.
std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The fixed seed gives the same bytes on each run. The NUL at the front exposes code that treats
// content as a C string, and the carriage return exposes newline translation. The size must be at
// least 1, and at least 2 to keep both marks, since they share index 0 when the size is 1.
std::string binaryBlob(std::size_t size) {
    std::mt19937 rng(7);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    s[0] = '\0';
    s[size / 2] = '\r';
    return s;
}

}  // namespace

TEST(Storage, DefaultFolderFollowsOverrideThenXdgThenHome) {
    // The xdg field may be null, as getenv returns for an unset variable, and the rows cover null
    // and empty separately. The override is used as it stands, while the other two sources get a
    // subfolder added.
    struct Case { const char* override; const char* xdg; const char* home; const char* expected; };
    const Case cases[] = {
        {"/tmp/mine", "/x/data", "/home/u", "/tmp/mine"},
        {"", "/x/data", "/home/u", "/x/data/kipu"},
        {"", "relative/data", "/home/u", "/home/u/.local/share/kipu"},  // relative XDG is ignored
        {"", "", "/home/u", "/home/u/.local/share/kipu"},
        {"", nullptr, "/home/u", "/home/u/.local/share/kipu"},
    };
    // Streaming a null char pointer is undefined, so an unset xdg is replaced by a text in the
    // failure message.
    for (const auto& c : cases)
        EXPECT_EQ(Storage::defaultFolder(c.override, c.xdg, c.home), std::filesystem::path(c.expected))
            << c.override << " | " << (c.xdg ? c.xdg : "(unset)");
}

TEST(Storage, WritesAndReadsBinaryDataAndCreatesTheFolderOnDemand) {
    TempFolder tmp;
    // Neither "deep" nor "data" exists yet. The check below shows that constructing Storage does
    // not create them; the first write does.
    Storage storage(tmp / "deep/data");
    EXPECT_FALSE(storage.folderExists(""));
    const std::string blob = binaryBlob(200000);
    ASSERT_TRUE(storage.writeFile("save.dat", blob));
    EXPECT_TRUE(storage.exists("save.dat"));
    EXPECT_EQ(storage.readFile("save.dat").value_or(""), blob);
    // A name relative to the folder and the folder's path plus "/name" are the same file.
    EXPECT_EQ(storage.readFile(storage.persistentDataPath() + "/save.dat").value_or(""), blob);
    EXPECT_EQ(storage.persistentDataPath(), (tmp / "deep/data").string());
    EXPECT_FALSE(storage.readFile("missing.dat").has_value());
    EXPECT_FALSE(storage.exists(""));  // the folder itself is not a file
    // Outside the data folder nothing is created on demand.
    EXPECT_FALSE(storage.writeFile(tmp / "nowhere/x.dat", "x"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "nowhere"));
}

TEST(Storage, AtomicReplaceWritesExactContentAndLeavesNoTemporaryFile) {
    TempFolder tmp;
    Storage storage(tmp.path());
    // Each later content is shorter than the one before it: 1 MB, 5 bytes, then none. Writing over
    // the old file without cutting it off would leave a tail and fail the comparison.
    ASSERT_TRUE(storage.writeFile("save.dat", "old content that is longer than the new one"));
    const std::string blob = binaryBlob(1 << 20);
    for (const std::string& content : {blob, std::string("short"), std::string()}) {
        const auto result = storage.atomicReplace("save.dat", content);
        ASSERT_TRUE(result.ok) << result.error;
        // The fallback is "?" because one of the contents is empty; with an empty fallback a
        // failed read would pass for that case.
        EXPECT_EQ(storage.readFile("save.dat").value_or("?"), content);
        EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"save.dat"});
    }
    ASSERT_TRUE(storage.atomicReplace("sub/new.dat", "first").ok);  // creates folder and file
    EXPECT_EQ(storage.readFile("sub/new.dat").value_or(""), "first");
}

TEST(Storage, AtomicReplaceFailureLeavesTheTargetUntouched) {
    TempFolder tmp;
    Storage storage(tmp.path());
    // A folder under the target's name cannot be replaced by a plain file, so the replace has to
    // fail at its last step, after the new content could already have been written elsewhere.
    ASSERT_TRUE(std::filesystem::create_directory(tmp / "save.dat"));
    ASSERT_TRUE(storage.writeFile("save.dat/inside", "kept"));
    const auto result = storage.atomicReplace("save.dat", "new");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Is a directory"), std::string::npos) << result.error;
    EXPECT_EQ(storage.readFile("save.dat/inside").value_or(""), "kept");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"save.dat"});  // temporary file removed
}

TEST(Storage, AtomicReplaceKeepsOldContentWhenTheDiskFillsUp) {
    TempFolder tmp;
    Storage storage(tmp.path());
    const std::string old = "the last good save";
    ASSERT_TRUE(storage.writeFile("save.dat", old));
    // A file size limit makes write() fail midway with EFBIG, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // write() returns EFBIG instead and Storage gets to handle it.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. A plain user may raise it again up to the untouched hard
    // limit, which the restore below depends on.
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = storage.atomicReplace("save.dat", std::string(100000, 'x'));
    // Restored before the checks, since the limit covers the whole process and would also hit test
    // output redirected to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("File too large"), std::string::npos) << result.error;
    EXPECT_EQ(storage.readFile("save.dat").value_or(""), old);
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"save.dat"});
}

TEST(Storage, AtomicReplaceInReadOnlyFolderFailsCleanly) {
    TempFolder tmp;
    Storage storage(tmp.path());
    ASSERT_TRUE(storage.writeFile("save.dat", "old"));
    unprivileged::letChildOnlyRead(tmp.path());
    // A gtest check that fails in the forked child would not be counted in the parent, so the body
    // returns a text instead, empty for success. What the child does on disk is still visible to
    // the checks after it.
    std::string failure = unprivileged::run([&]() -> std::string {
        const auto result = storage.atomicReplace("save.dat", "new");
        if (result.ok) return "the replace claims success";
        if (result.error.find("Permission denied") == std::string::npos) return "no reason: " + result.error;
        return {};
    });
    ::chmod(tmp.path().c_str(), 0755);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(storage.readFile("save.dat").value_or(""), "old");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"save.dat"});
}

TEST(Storage, RemoveRenameAndCopy) {
    TempFolder tmp;
    Storage storage(tmp.path());
    EXPECT_FALSE(storage.remove("none.dat"));
    ASSERT_TRUE(storage.writeFile("a.txt", "A"));
    ASSERT_TRUE(storage.writeFile("b.txt", "B"));
    // The target already exists here, so this also shows that a copy overwrites. The rename
    // further down does the same with a.txt.
    ASSERT_TRUE(storage.copyFile("a.txt", "b.txt"));
    EXPECT_EQ(storage.readFile("b.txt").value_or(""), "A");
    EXPECT_EQ(storage.readFile("a.txt").value_or(""), "A");
    ASSERT_TRUE(storage.writeFile("c.txt", "C"));
    ASSERT_TRUE(storage.rename("c.txt", "a.txt"));
    EXPECT_FALSE(storage.exists("c.txt"));
    EXPECT_EQ(storage.readFile("a.txt").value_or(""), "C");
    EXPECT_FALSE(storage.rename("c.txt", "d.txt"));
    EXPECT_FALSE(storage.copyFile("c.txt", "d.txt"));
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(storage.exists("d.txt"));
    EXPECT_TRUE(storage.remove("a.txt"));
    EXPECT_FALSE(storage.exists("a.txt"));
    ASSERT_TRUE(storage.createFolder("shots/2024"));
    EXPECT_TRUE(storage.folderExists("shots/2024"));
    EXPECT_FALSE(storage.remove("shots"));  // folders are not removed as files
    EXPECT_TRUE(storage.folderExists("shots"));
}

TEST(Storage, RelativeFolderIsFixedAtConstruction) {
    TempFolder tmp;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
    Storage storage("rel");
    // Back to the old working directory before the first write. If Storage resolved "rel" only on
    // use, the file would land there and not under tmp.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(storage.writeFile("x.dat", "x"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "rel/x.dat"));
    EXPECT_TRUE(storage.remove("x.dat"));
}

TEST(Storage, KeepAsHoldsTheOldContentAfterTheSourceIsReplaced) {
    TempFolder tmp;
    Storage storage(tmp / "data");
    ASSERT_TRUE(storage.atomicReplace("save.dat", "first").ok);
    // The backup must not change when the source is replaced next. That holds even if both names
    // share one file at this point, as long as the replace puts a new file under the name and does
    // not write into the old one.
    ASSERT_TRUE(storage.keepAs("save.dat", "save.bak"));
    ASSERT_TRUE(storage.atomicReplace("save.dat", "second").ok);
    EXPECT_EQ(storage.readFile("save.bak").value_or(""), "first");
    EXPECT_EQ(storage.readFile("save.dat").value_or(""), "second");
    // Again over an existing backup, leaving no temporary names behind.
    ASSERT_TRUE(storage.keepAs("save.dat", "save.bak"));
    EXPECT_EQ(storage.readFile("save.bak").value_or(""), "second");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp / "data")) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

// After a save that stopped right after linking (or two games saving at once) the file and
// its backup are one file under two names; renaming one name onto the other then does
// nothing and reports success.
TEST(Storage, KeepingOrRenamingOntoAnotherNameOfTheSameFileLeavesNoExtraName) {
    TempFolder tmp;
    Storage storage(tmp.path());
    ASSERT_TRUE(storage.writeFile("save.dat", "one"));
    ASSERT_EQ(::link((tmp / "save.dat").c_str(), (tmp / "save.bak").c_str()), 0);
    ASSERT_TRUE(storage.keepAs("save.dat", "save.bak"));
    // Exactly two names: a temporary name renamed onto save.bak would survive here if both already
    // meant the same file.
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"save.bak", "save.dat"}));
    EXPECT_EQ(storage.readFile("save.bak").value_or(""), "one");

    // A bare rename() would report success and keep both names, so Storage has to take the old
    // name away itself.
    ASSERT_TRUE(storage.rename("save.bak", "save.dat"));
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"save.dat"});
    EXPECT_EQ(storage.readFile("save.dat").value_or(""), "one");
    // A file renamed onto its own name stays.
    ASSERT_TRUE(storage.rename("save.dat", tmp / "." / "save.dat"));
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"save.dat"});
}

TEST(Storage, TemporariesOfAFileAreStaleOnceTheirWriterIsGone) {
    TempFolder tmp;
    Storage storage(tmp.path());
    // The child exits at once and is then waited for, because an unreaped child still counts as an
    // existing process. After that its pid stands for a writer that is gone.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".save.dat.tmp-" + std::to_string(gone) + "-7";
    const std::string live = ".save.dat.tmp-" + std::to_string(::getpid()) + "-0";
    // Besides one stale and one live name, the folder gets near misses: a pid that is not a
    // number, a temporary of another file, and the file itself. None of these may be reported or
    // removed.
    for (const std::string& name : {stale, live, std::string(".save.dat.tmp-x-1"), std::string(".other.dat.tmp-1-1"),
                                    std::string("save.dat")})
        ASSERT_TRUE(storage.writeFile(name, "x"));
    auto found = storage.temporariesOf("save.dat");
    ASSERT_EQ(found.size(), 2u);  // only the names its own writes make
    for (const auto& t : found) EXPECT_EQ(t.stale, t.pid == gone) << t.path;
    EXPECT_EQ(storage.removeStaleTemporaries("save.dat"), 1);
    std::vector<std::string> left = {live, ".other.dat.tmp-1-1", ".save.dat.tmp-x-1", "save.dat"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(tmp.path()), left);
}
