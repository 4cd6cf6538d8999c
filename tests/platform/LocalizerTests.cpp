/*
 * Tests term lookup against the shipped language tables and against small tables written to
 * temporary directories. A localizer starts in English, and SetLanguage either switches tables or
 * returns false and goes back to English. Lookups don't fail: an unknown term comes back as its
 * own text. Many checks count log messages, so the fixture resets the shared log before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "platform/Localizer.h"
#include "support/TestPaths.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string LangDir() { return testsupport::AssetsDir() + "/lang"; }

// Parsing with exceptions off turns a missing or broken file into an empty set instead of a throw.
// Callers must therefore check that the set they compare against isn't empty.
std::set<std::string> Keys(const std::string& path) {
    std::ifstream in(path);
    auto json = nlohmann::json::parse(in, nullptr, false);
    std::set<std::string> keys;
    if (json.is_object())
        for (auto it = json.begin(); it != json.end(); ++it) keys.insert(it.key());
    return keys;
}

class LocalizerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::Reset(); }
};

TEST_F(LocalizerTest, EnglishHasEveryTermTheGameUses) {
    Localizer loc(LangDir());
    EXPECT_EQ(loc.Language(), "en");
    for (const char* term : {"are_you_sure", "ready", "select", "selected", "buy", "bought", "completed", "crash",
                             "fly", "drift", "record", "claim", "received", "dailyreward_day", "version", "loading"}) {
        EXPECT_TRUE(loc.HasTerm(term)) << term;
        EXPECT_FALSE(loc.Localize(term).empty()) << term;
    }
    EXPECT_EQ(loc.Localize("buy"), "Buy");
    EXPECT_EQ(engine::Format(loc.Localize("dailyreward_day"), 3), "Day 3");
    // A term that was missing above would have left a message in the log; none may appear.
    EXPECT_EQ(engine::Log::WarningCount(), 0);
}

TEST_F(LocalizerTest, EveryLanguageTableHasExactlyTheEnglishTerms) {
    auto english = Keys(LangDir() + "/en.json");
    // Without this, an unreadable English table would equal any other unreadable table and the
    // comparison would prove nothing.
    ASSERT_FALSE(english.empty());
    int tables = 0;
    for (auto& entry : fs::directory_iterator(LangDir())) {
        if (entry.path().extension() != ".json") continue;
        ++tables;
        EXPECT_EQ(Keys(entry.path().string()), english) << entry.path();
    }
    // At least two tables, or English would only have been compared with itself.
    EXPECT_GE(tables, 2);
}

TEST_F(LocalizerTest, SwitchingLanguageChangesTheTexts) {
    Localizer loc(LangDir());
    EXPECT_TRUE(loc.SetLanguage("de"));
    EXPECT_EQ(loc.Language(), "de");
    EXPECT_EQ(loc.Localize("buy"), "Kaufen");
    EXPECT_EQ(engine::Format(loc.Localize("dailyreward_day"), 2), "Tag 2");
    EXPECT_TRUE(loc.SetLanguage("en"));
    EXPECT_EQ(loc.Localize("buy"), "Buy");
}

TEST_F(LocalizerTest, MissingTermReturnsTheTermAndLogsOnce) {
    Localizer loc(LangDir());
    EXPECT_EQ(loc.Localize("no_such_term"), "no_such_term");
    EXPECT_EQ(loc.Localize("no_such_term"), "no_such_term");
    // Two lookups, one message: a missing term drawn every frame must not flood the log.
    EXPECT_EQ(engine::Log::CountContaining("no_such_term"), 1);
}

TEST_F(LocalizerTest, UnknownOrUnsafeLanguageFallsBackToEnglish) {
    // "../lang/en" would lead to a real table if it were simply joined to the directory, so it has
    // to be refused for its form and not for a missing file.
    for (const char* code : {"xx", "../lang/en", "", "de/../en", "a b"}) {
        engine::Log::Reset();
        Localizer loc(LangDir());
        // Starting from German makes the fallback visible: a refused code doesn't keep the current
        // language, it returns to English.
        ASSERT_TRUE(loc.SetLanguage("de"));
        EXPECT_FALSE(loc.SetLanguage(code)) << code;
        EXPECT_EQ(loc.Language(), "en") << code;
        EXPECT_EQ(loc.Localize("buy"), "Buy") << code;
        EXPECT_EQ(engine::Log::CountContaining("falling back to en"), 1) << code;
    }
}

TEST_F(LocalizerTest, BrokenTableFallsBackAndNonTextEntriesAreSkipped) {
    std::string dir = testsupport::TempDir("lang");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // localizer reads it. The number under "count" isn't text and is skipped, leaving one term.
    std::ofstream(dir + "/en.json") << R"({"buy":"Buy","count":3})";
    // The closing brace is left out on purpose, so this table can't be parsed.
    std::ofstream(dir + "/fr.json") << R"({"buy": "Acheter")";
    Localizer loc(dir);
    EXPECT_EQ(loc.TermCount(), 1u);
    EXPECT_EQ(engine::Log::CountContaining("skipped 1 entries"), 1);
    EXPECT_FALSE(loc.SetLanguage("fr"));
    EXPECT_EQ(loc.Localize("buy"), "Buy");
    EXPECT_EQ(engine::Log::CountContaining("is not a JSON object"), 1);
    fs::remove_all(dir);
}

TEST_F(LocalizerTest, WithoutAnyTableTermsShowAsThemselves) {
    std::string dir = testsupport::TempDir("nolang");
    Localizer loc(dir);
    EXPECT_EQ(loc.Localize("buy"), "buy");
    // With no English table there is nothing to fall back to, which is logged as an error, once,
    // while lookups still return something to show.
    EXPECT_EQ(engine::Log::ErrorCount(), 1);
    fs::remove_all(dir);
}

}  // namespace
