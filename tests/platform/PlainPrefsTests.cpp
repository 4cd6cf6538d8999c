/*
 * Tests the readable JSON settings store by writing with one object and reading with another, so
 * that what is checked really came from the file. Changes stay in memory until Flush, which writes
 * the file and keeps the previous version beside it as a backup. Damaged input is handled at two
 * levels: a file that can't be used as a whole gives defaults and is set aside, while a single bad
 * entry is skipped and the rest load. Each test works in its own temporary directory, which the
 * fixture removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/PlainPrefs.h"
#include "PrefsTestUtil.h"

using namespace platform;
using namespace platformtest;
namespace fs = std::filesystem;

namespace {

class PlainPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        _dir = testsupport::TempDir("plain");
        _path = _dir + "/settings.json";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form doesn't throw, so a failed cleanup can't hide the result of the
        // test.
        fs::remove_all(_dir, ec);
    }
    std::string _dir, _path;
};

TEST_F(PlainPrefsTest, ValuesSurviveAsReadableTypedJson) {
    {
        PlainPrefs prefs(_path);
        EXPECT_FALSE(prefs.LoadedFromFile());
        prefs.SetInt("quality", 2);
        prefs.SetFloat("volume", 0.3f);
        prefs.SetString("lang", "de");
        ASSERT_TRUE(prefs.Flush());
    }
    auto json = nlohmann::json::parse(ReadBytes(_path));
    // Each entry carries its type in "t" beside the value in "v", which lets a reader tell an int
    // from a float after the file is reopened.
    EXPECT_EQ(json["quality"]["t"], "int");
    EXPECT_EQ(json["quality"]["v"], 2);
    EXPECT_EQ(json["lang"]["v"], "de");

    PlainPrefs prefs(_path);
    EXPECT_TRUE(prefs.LoadedFromFile());
    EXPECT_EQ(prefs.GetInt("quality"), 2);
    // Compared exactly, because the float must survive the trip through decimal text unchanged.
    EXPECT_EQ(prefs.GetFloat("volume"), 0.3f);
    EXPECT_EQ(prefs.GetString("lang"), "de");
    // "lang" exists but holds a string; asking for another type gives the caller's default and no
    // conversion.
    EXPECT_EQ(prefs.GetInt("lang", 5), 5);
    EXPECT_EQ(prefs.GetString("missing", "x"), "x");
    prefs.DeleteKey("quality");
    EXPECT_FALSE(prefs.HasKey("quality"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("lang"));
    EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(PlainPrefsTest, WriteLeavesNoTempFiles) {
    PlainPrefs prefs(_path);
    for (int i = 0; i < 5; ++i) {
        prefs.SetInt("n", i);
        ASSERT_TRUE(prefs.Flush());
    }
    // The file and its backup (the write before), nothing else.
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(_dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"settings.json", "settings.json.bak"}));
    // The loop writes 0 to 4, so the main file ends with 4 and the backup holds the write before
    // it, 3.
    EXPECT_EQ(PlainPrefs(_path + ".bak").GetInt("n"), 3);
}

// One damaged file: its contents and a piece of the log line they must cause. Name becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct BadPlainFile {
    const char* Name;
    const char* Contents;
    const char* Reason;
};

class PlainPrefsBadFile : public PlainPrefsTest, public ::testing::WithParamInterface<BadPlainFile> {};

TEST_P(PlainPrefsBadFile, GivesDefaultsWithOneLineAndKeepsTheFileAside) {
    WriteBytes(_path, GetParam().Contents);
    PlainPrefs prefs(_path);
    EXPECT_FALSE(prefs.LoadedFromFile());
    EXPECT_EQ(prefs.GetInt("quality", 1), 1);
    // One message with this prefix in total, and the next check ties it to the expected reason.
    EXPECT_EQ(engine::Log::CountContaining("PlainPrefs:"), 1);
    EXPECT_EQ(engine::Log::CountContaining(GetParam().Reason), 1);

    prefs.SetInt("quality", 3);
    ASSERT_TRUE(prefs.Flush());
    // After the save, the damaged bytes are still there under ".bad", so a player's broken file
    // isn't lost when new settings replace it.
    EXPECT_EQ(ReadBytes(_path + ".bad"), GetParam().Contents);
    EXPECT_EQ(PlainPrefs(_path).GetInt("quality"), 3);
}

const BadPlainFile BadPlainFiles[] = {
    {"Empty", "", "is empty"},
    {"Truncated", "{\"quality\":{\"t\":\"int\",\"v\":", "not hold valid JSON"},
    {"NotJson", "quality=3", "not hold valid JSON"},
    {"Array", "[1,2]", "not an object"},
};
INSTANTIATE_TEST_SUITE_P(PlainPrefs, PlainPrefsBadFile, ::testing::ValuesIn(BadPlainFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PlainPrefsTest, HandEditedEntriesWithWrongTypesAreSkippedNotFatal) {
    // Four entries are dropped: "quality" holds text under an int tag, "big" is beyond the 32-bit
    // limit of 2147483647, "odd" has an unknown type, and "lang" isn't an object. Only "volume"
    // loads.
    WriteBytes(_path, R"({"quality":{"t":"int","v":"3"},"big":{"t":"int","v":99999999999},
                          "volume":{"t":"float","v":0.5},"odd":{"t":"colour","v":1},"lang":"de"})");
    PlainPrefs prefs(_path);
    EXPECT_TRUE(prefs.LoadedFromFile());
    EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
    EXPECT_FALSE(prefs.HasKey("quality"));
    EXPECT_FALSE(prefs.HasKey("big"));
    EXPECT_EQ(engine::Log::CountContaining("skipped 4 unreadable entries"), 1);
}

TEST_F(PlainPrefsTest, InMemoryWritesNothing) {
    PlainPrefs prefs;
    prefs.SetInt("quality", 1);
    EXPECT_EQ(prefs.GetInt("quality"), 1);
    // With no path there is nothing to write, and Flush counts that as success, so callers needn't
    // treat the in-memory store differently.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_TRUE(fs::is_empty(_dir));
}

}  // namespace
