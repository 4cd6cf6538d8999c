/*
 * Checks how the save folder is chosen and created. Resolve gets its variables through a lookup
 * function, so the order of override, XDG_DATA_HOME and HOME is tested without touching the real
 * environment. SetOverride changes state that Path and Ensure then use, so the test that sets it
 * must put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "platform/SaveFolder.h"
#include "support/TestPaths.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The returned pointer points into the map held by the lookup, so it is good only while that
// lookup lives. An unset name gives null, unlike one set to empty.
SaveFolder::EnvLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(SaveFolder, ResolvesOverrideThenXdgThenHome) {
    EXPECT_EQ(SaveFolder::Resolve("/srv/saves/", Env({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})), "/srv/saves/");
    EXPECT_EQ(SaveFolder::Resolve("/srv/a/../b", Env({})), "/srv/b");
    EXPECT_EQ(SaveFolder::Resolve("rel/dir", Env({})), (fs::current_path() / "rel/dir").string());
    EXPECT_EQ(SaveFolder::Resolve("", Env({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}})), "/x/data/wreckpark");
    // A relative or empty XDG_DATA_HOME is invalid and ignored.
    EXPECT_EQ(SaveFolder::Resolve("", Env({{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}})), "/h/.local/share/wreckpark");
    EXPECT_EQ(SaveFolder::Resolve("", Env({{"XDG_DATA_HOME", ""}, {"HOME", "/h"}})), "/h/.local/share/wreckpark");
    EXPECT_EQ(SaveFolder::Resolve("", Env({{"HOME", "/h"}})), "/h/.local/share/wreckpark");
}

TEST(SaveFolder, EnsureCreatesAPrivateFolderForTheOverride) {
    std::string base = testsupport::TempDir("savefolder");
    std::string dir = base + "/deep/saves";
    SaveFolder::SetOverride(dir);
    EXPECT_EQ(SaveFolder::Path(), dir);
    auto made = SaveFolder::Ensure();
    // Cleared before the assertions, since a failed ASSERT leaves the test at once and would keep
    // the override for later tests.
    SaveFolder::SetOverride("");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, dir);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(SaveFolder::CreateFolder(dir));  // existing is fine
    fs::remove_all(base);
}

TEST(SaveFolder, CreateFolderFailsWhereAFileIsInTheWay) {
    std::string base = testsupport::TempDir("savefile");
    { std::ofstream(base + "/file") << "x"; }
    EXPECT_FALSE(SaveFolder::CreateFolder(base + "/file"));
    // Here the file stands where a parent folder is needed.
    EXPECT_FALSE(SaveFolder::CreateFolder(base + "/file/sub"));
    fs::remove_all(base);
}

}  // namespace
