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
    void SetUp() override { DateTime::SetClockForTests(&_clock); }
    void TearDown() override { DateTime::SetClockForTests(nullptr); }
    FakeClock _clock{1700000000};
};

TEST_F(AnalyticsLogTest, EachEventIsOneJsonLineWithUnixTime) {
    std::vector<std::string> lines;
    AnalyticsLog log;
    EXPECT_FALSE(log.IsInitialized());
    log.LogEvent("too_early");
    log.Initialize([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(log.IsInitialized());
    log.LogEvent("player_play");
    _clock.Advance(42);
    log.LogEvent("say \"hi\"\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"player_play","t":1700000000})");
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "say \"hi\"\n");
    EXPECT_EQ(second["t"], 1700000042);
    EXPECT_EQ(lines[1].find('\n'), std::string::npos);
}

TEST_F(AnalyticsLogTest, FileSinkAppendsPrivateLines) {
    std::string dir = testsupport::TempDir("analytics");
    std::string path = dir + "/events.log";
    {
        AnalyticsLog log;
        log.Initialize(AnalyticsLog::FileSink(path));
        log.LogEvent("player_play");
    }
    {
        AnalyticsLog log;
        log.Initialize(AnalyticsLog::FileSink(path));
        log.LogEvent("garage_open");
    }
    std::ifstream in(path);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"player_play", "garage_open"}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::filesystem::remove_all(dir);
}

}  // namespace
