/*
 * Exercises the event log through two kinds of sink: a lambda that collects lines in a vector, and
 * the file sink that writes to a temporary directory. An event passes three gates before it
 * reaches a sink: the log must be initialized, consent must be on, and the name must be a bare
 * one. The fixture puts a fake clock behind DateTime, so the "t" value in a line is known to the
 * second. The file tests then check rotation, appending across two log objects, and the file's
 * permissions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <vector>

#include "platform/AnalyticsLog.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/TestPaths.h"

using namespace platform;

namespace {

class AnalyticsLogTest : public ::testing::Test {
protected:
    // DateTime keeps this pointer and reads the clock later, which is why Advance in a test takes
    // effect. TearDown must clear it before the fixture, and the clock inside it, is destroyed.
    void SetUp() override { DateTime::SetClockForTests(&_clock); }
    void TearDown() override { DateTime::SetClockForTests(nullptr); }
    FakeClock _clock{1700000000};
};

TEST_F(AnalyticsLogTest, EachEventIsOneJsonLineWithUnixTimeOnlyAfterConsent) {
    std::vector<std::string> lines;
    AnalyticsLog log;
    EXPECT_FALSE(log.IsInitialized());
    // Events sent before Initialize or before consent are lost, not queued: the count of 2 further
    // down would be higher if they were replayed.
    log.LogEvent("too_early");
    log.Initialize([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(log.IsInitialized());
    log.LogEvent("before_consent");
    EXPECT_TRUE(lines.empty()) << "nothing is recorded before consent";
    log.SetConsent(true);
    log.LogEvent("player_play");
    _clock.Advance(42);
    log.LogEvent("player_play_rings_1min");
    // Fatal on purpose, since the next lines index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"player_play","t":1700000000})");
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "player_play_rings_1min");
    EXPECT_EQ(second["t"], 1700000042);
    log.SetConsent(false);
    log.LogEvent("player_in_menu");
    EXPECT_EQ(lines.size(), 2u) << "a withdrawn consent stops the log";
}

// Only bare event names reach the file: nothing a caller pastes in (a key, a path, markup).
TEST_F(AnalyticsLogTest, EventsThatAreNotBareNamesAreDropped) {
    std::vector<std::string> lines;
    AnalyticsLog log;
    log.Initialize([&](const std::string& line) { lines.push_back(line); });
    log.SetConsent(true);
    for (const char* bad : {"", "say \"hi\"\n", "/home/player/.local/share/wreckpark/prefs.key", "Player_Play",
                            "player play", "token=abc123", "0123456789012345678901234567890123456789012345678901234567890123x"})
        log.LogEvent(bad);
    EXPECT_TRUE(lines.empty());
    // A good name after the rejected ones shows that a dropped event doesn't stop the log, and
    // that digits are allowed.
    log.LogEvent("player_collect_10rp");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AnalyticsLogTest, FileRotatesAtItsSizeLimit) {
    std::string dir = testsupport::TempDir("analytics");
    std::string path = dir + "/events.log";
    // The extra 1 is the newline. The clock stands still, so every line has this same length: 38 +
    // 1 = 39 bytes, which makes the limit 117 bytes, exactly three lines.
    const size_t line = std::string(R"({"event":"player_play","t":1700000000})").size() + 1;
    {
        AnalyticsLog log;
        log.Initialize(AnalyticsLog::FileSink(path, line * 3));
        log.SetConsent(true);
        for (int i = 0; i < 7; ++i) log.LogEvent("player_play");
    }
    // A file that can't be opened counts as 0 lines. A line cut in two by rotation would make
    // parse throw and fail the test.
    auto count = [](const std::string& p) {
        std::ifstream in(p);
        int n = 0;
        for (std::string l; std::getline(in, l);) {
            EXPECT_EQ(nlohmann::json::parse(l)["event"], "player_play");
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(path), 1);         // lines 7
    EXPECT_EQ(count(path + ".1"), 3);  // lines 4-6; 1-3 are gone
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    std::filesystem::remove_all(dir);
}

TEST_F(AnalyticsLogTest, FileSinkAppendsPrivateLines) {
    std::string dir = testsupport::TempDir("analytics");
    std::string path = dir + "/events.log";
    {
        AnalyticsLog log;
        log.Initialize(AnalyticsLog::FileSink(path));
        log.SetConsent(true);
        log.LogEvent("player_play");
    }
    {
        // A second log on the same path stands for the next run of the program: it must add to the
        // file, not truncate it.
        AnalyticsLog log;
        log.Initialize(AnalyticsLog::FileSink(path));
        log.SetConsent(true);
        log.LogEvent("garage_open");
    }
    std::ifstream in(path);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"player_play", "garage_open"}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::filesystem::remove_all(dir);
}

}  // namespace
