// Hostile or broken asset files end in one clear error, never a crash, a hang or a runaway read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "DataFixture.h"
#include "engine/core/FileRead.h"
#include "engine/data/SceneBuilder.h"
#include "support/TestPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// `levels` nodes, each the only child of the one before.
std::string Chain(int levels, const std::string& leaf = R"({"name":"leaf"})") {
    std::string s;
    for (int i = 1; i < levels; ++i) s += R"({"name":"n","children":[)";
    s += leaf;
    for (int i = 1; i < levels; ++i) s += "]}";
    return s;
}
std::string SceneOf(const std::string& node) { return R"({"nodes":[)" + node + "]}"; }

class LoaderLimits : public datatest::DataFixture {};

TEST_F(LoaderLimits, DeepNestingFailsWithOneClearErrorAtAnyDepth) {
    struct Case {
        int Levels;
        const char* Expect;
    };
    // Just past the node limit, and deep enough that a recursive walk of the JSON overflowed the stack.
    for (const Case& c : {Case{SceneBuilder::MaxNodeDepth + 1, "at most 256 are allowed"},
                          Case{10000, "nested deeper than 1024 levels"}, Case{100000, "nested deeper than 1024 levels"}}) {
        auto scene = SceneLoader::LoadSceneFromString(SceneOf(Chain(c.Levels)), "scenes/Deep.json");
        ASSERT_FALSE(scene.Ok()) << c.Levels;
        EXPECT_NE(scene.Error().find("scenes/Deep.json"), std::string::npos) << scene.Error();
        EXPECT_NE(scene.Error().find(c.Expect), std::string::npos) << scene.Error();
        auto tmpl = SceneLoader::LoadTemplateFromString(SceneOf(Chain(c.Levels)), "templates/Deep.json");
        ASSERT_FALSE(tmpl.Ok()) << c.Levels;
        EXPECT_NE(tmpl.Error().find(c.Expect), std::string::npos) << tmpl.Error();
    }
    // At the limit it still loads.
    auto ok = SceneLoader::LoadSceneFromString(SceneOf(Chain(SceneBuilder::MaxNodeDepth)), "scenes/Deep.json");
    EXPECT_TRUE(ok.Ok()) << ok.Error();
}

TEST_F(LoaderLimits, ANumberTooLargeForADoubleIsAParseErrorNotATerminate) {
    // Found by fuzzing the material loader: the parser throws out_of_range, not parse_error.
    auto scene = SceneLoader::LoadSceneFromString(R"({"nodes":[{"name":"n","position":[1e999,0,0]}]})", "scenes/Big.json");
    ASSERT_FALSE(scene.Ok());
    EXPECT_NE(scene.Error().find("scenes/Big.json: malformed JSON: number overflow"), std::string::npos) << scene.Error();
}

TEST_F(LoaderLimits, TemplatesThatStackPastTheLimitFail) {
    std::string root = testsupport::TempDir("deep-templates");
    fs::create_directories(root + "/templates");
    std::ofstream(root + "/templates/Tall.json") << SceneOf(Chain(200));
    AssetDatabase::SetRoot(root);
    // 200 levels of template under 100 of scene: each file is fine, the tree is not.
    auto bad = SceneLoader::LoadSceneFromString(SceneOf(Chain(100, R"({"template":"Tall"})")), "scenes/Stack.json");
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.Error().find("template \"Tall\" makes the tree 299 levels deep"), std::string::npos) << bad.Error();
    auto fine = SceneLoader::LoadSceneFromString(SceneOf(Chain(50, R"({"template":"Tall"})")), "scenes/Stack.json");
    EXPECT_TRUE(fine.Ok()) << fine.Error();
    AssetDatabase::ClearCache();
    fs::remove_all(root);
}

TEST(FileRead, FifosDevicesAndHugeFilesAreRefusedWithoutBlockingOrReading) {
    ::alarm(30);  // the open of a FIFO used to block for ever
    std::string dir = testsupport::TempDir("file-read");
    std::string fifo = dir + "/scene.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = dir + "/huge.json";
    {
        int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(limits::AssetJsonBytes) + 1), 0);  // sparse: costs no disk
        ::close(fd);
    }
    struct Case {
        std::string Path;
        FileReadStatus Status;
        const char* Error;
    };
    for (const Case& c : {Case{fifo, FileReadStatus::NotRegular, "is not a regular file"},
                          Case{"/dev/zero", FileReadStatus::NotRegular, "is not a regular file"},
                          Case{dir, FileReadStatus::NotRegular, "is not a regular file"},
                          Case{huge, FileReadStatus::TooLarge, "is larger than the limit"},
                          Case{dir + "/none.json", FileReadStatus::Missing, "is missing"}}) {
        auto r = ReadWholeFile(c.Path, limits::AssetJsonBytes);
        EXPECT_EQ(r.Status, c.Status) << c.Path;
        EXPECT_NE(r.Error.find(c.Error), std::string::npos) << c.Path << ": " << r.Error;
        EXPECT_TRUE(r.Data.empty());
    }
    // The scene loader reports it with the file's label.
    auto doc = SceneLoader::ReadJson(fifo, "scenes/scene.json");
    ASSERT_FALSE(doc.Ok());
    EXPECT_NE(doc.Error().find("scenes/scene.json"), std::string::npos);
    EXPECT_NE(doc.Error().find("is not a regular file"), std::string::npos) << doc.Error();
    ::alarm(0);
    fs::remove_all(dir);
}

TEST(FileRead, JsonDepthSkipsBracketsInsideStrings) {
    EXPECT_EQ(JsonNestingDepth(R"({"a":[1,{"b":"[[[{{{\"]]]"}]})"), 3u);
    EXPECT_EQ(JsonNestingDepth("42"), 0u);
    EXPECT_EQ(JsonNestingDepth(std::string(600, '[')), 600u);
}

}  // namespace
