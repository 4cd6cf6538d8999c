// The shop's rewarded currency and the ad layer, played through the menu as a player does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TestPaths.h"
#include "support/game/GameRun.h"

using testsupport::PlayGame;
using testsupport::WriteTrack;

namespace {

struct Install {
    std::string folder = testsupport::TempDir("shop");
    ~Install() { std::filesystem::remove_all(folder); }

    testsupport::GameRun Play(const std::string& now, const std::string& track, double seconds,
                              const std::string& devFile = "") {
        engine::AppOptions o;
        o.DataDir = folder;
        o.Now = now;
        o.Seconds = seconds;
        o.DevCodesFile = devFile;
        if (!track.empty()) o.InputFile = WriteTrack(track);
        return PlayGame(o);
    }
    std::string DevFile(const std::string& json) {
        std::string path = folder + "/dev.json";
        std::ofstream(path) << json;
        return path;
    }
};

// Opens the shop and claims the free Dollars; the ad's close button is pressed after the
// 15 s countdown (or earlier, for `closeAt`), then the claim is pressed once more.
// A negative closeAt presses nothing on the ad; before the countdown's end the skip button leaves it.
std::string ClaimDollars(double closeAt = 21.0) {
    const char* button = closeAt < 19.6 ? "Ad Skip Button" : "Ad Close Button";
    std::string close = closeAt < 0 ? "" : R"({"t":)" + std::to_string(closeAt) + R"(,"click":")" + button + "\"},";
    return R"({"events":[{"t":3.5,"click":"Shop Button"},{"t":4.5,"click":"Claim FreeDollars Button"},)" + close +
           R"({"t":22.0,"click":"Claim FreeDollars Button"}]})";
}

TEST(ShopScene, AWatchedVideoPaysItsRewardOncePerDay) {
    Install install;
    auto first = install.Play("2027-01-05T10:00:00", ClaimDollars(), 25);
    ASSERT_EQ(first.ExitCode, 0) << first.LogText;
    EXPECT_EQ(first.Report["ads"]["rewarded"], 1);
    EXPECT_EQ(first.Report["ads"]["shown"], 1) << "the second press finds the reward waiting for tomorrow";
    EXPECT_EQ(first.Report["economy"]["dollars"], 1500);
    EXPECT_EQ(first.Report["timeScale"], 1.0) << "the game runs again after the ad";
    EXPECT_EQ(first.Errors, 0) << first.LogText;

    auto later = install.Play("2027-01-05T20:00:00", ClaimDollars(), 25);
    EXPECT_EQ(later.Report["ads"]["shown"], 0);
    EXPECT_EQ(later.Report["economy"]["dollars"], 1500);

    auto tomorrow = install.Play("2027-01-06T10:30:00", ClaimDollars(), 25);
    EXPECT_EQ(tomorrow.Report["ads"]["rewarded"], 1);
    EXPECT_EQ(tomorrow.Report["economy"]["dollars"], 2000);
}

TEST(ShopScene, AVideoClosedEarlyPaysNothingAndTheRewardStaysClaimable) {
    Install install;
    // The player gives up after 5 of the 15 seconds.
    auto early = install.Play("2027-01-05T10:00:00", ClaimDollars(10.0), 25);
    EXPECT_EQ(early.Report["ads"]["rewarded"], 0);
    EXPECT_EQ(early.Report["economy"]["dollars"], 1000);
    EXPECT_EQ(early.Report["ads"]["shown"], 2) << "the claim is offered again at once";
    EXPECT_EQ(early.Report["ads"]["showing"], true);
}

// Each fault of the ad service ends the claim without a payment and leaves the game running.
TEST(ShopScene, AdServiceFaultsPayNothing) {
    struct Case {
        const char* fault;
        int shown;
    };
    for (const Case& c : {Case{"NeverReady", 0}, Case{"ShowFails", 0}, Case{"ClosedEarly", 2}}) {
        SCOPED_TRACE(c.fault);
        Install install;
        std::string dev = install.DevFile(std::string(R"({"codes":[],"ads":{"fault":")") + c.fault + "\"}}");
        auto run = install.Play("2027-01-05T10:00:00", ClaimDollars(-1), 25, dev);
        ASSERT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Report["ads"]["fault"], c.fault);
        EXPECT_EQ(run.Report["ads"]["shown"], c.shown);
        EXPECT_EQ(run.Report["ads"]["rewarded"], 0);
        EXPECT_EQ(run.Report["economy"]["dollars"], 1000);
        EXPECT_EQ(run.Report["timeScale"], 1.0);
        EXPECT_EQ(run.Errors, 0) << run.LogText;
    }
}

// The developer command shows an interstitial: the game stands still under it and runs on after.
TEST(ShopScene, TheGameStandsStillUnderAnInterstitial) {
    Install install;
    std::string dev = install.DevFile(R"({"codes":[{"PromocodeName":"dev-ad","Command":"Interstitial"}]})");
    std::string show = R"({"t":4.0,"click":"Promo Button"},{"t":4.5,"click":"Promo Field"},)"
                       R"({"t":4.7,"text":"dev-ad","submit":true})";
    auto during = install.Play("2027-01-05T10:00:00", "{\"events\":[" + show + "]}", 7, dev);
    EXPECT_EQ(during.Report["ads"]["interstitials"], 1);
    EXPECT_EQ(during.Report["ads"]["showing"], true);
    EXPECT_EQ(during.Report["timeScale"], 0.0);
    auto after = install.Play("2027-01-05T10:00:00",
                              "{\"events\":[" + show + R"(,{"t":11.0,"click":"Ad Close Button"}]})", 12, dev);
    EXPECT_EQ(after.Report["ads"]["showing"], false);
    EXPECT_EQ(after.Report["timeScale"], 1.0);
    EXPECT_EQ(after.Errors, 0) << after.LogText;
}

}  // namespace

namespace {
// Three respawns in one drive: the first shows the loaded interstitial, the second finds none
// loaded and starts a load, the third finds one ready but inside the 180 s gap.
TEST(ShopScene, RespawnsAskForInterstitialsThatShowOnceIn180Seconds) {
    engine::AppOptions o;
    o.Seconds = 35;
    auto tap = [](double t) {
        return R"(,{"t":)" + std::to_string(t) + R"(,"key":"R","down":true},{"t":)" + std::to_string(t + 0.1) +
               R"(,"key":"R","down":false})";
    };
    o.InputFile = WriteTrack(std::string(R"({"events":[{"t":3.0,"click":"Free Ride Button"},{"t":3.8,"click":"PrototypeScene Button"},)") +
                             R"({"t":4.6,"click":"Main Button"})" + tap(9.0) + R"(,{"t":18.0,"click":"Ad Close Button"})" +
                             tap(22.0) + tap(29.0) + "]}");
    auto run = PlayGame(o);
    ASSERT_EQ(run.Report["scene"], "PrototypeScene") << run.LogText;
    EXPECT_EQ(run.Report["ads"]["interstitials"], 1);
    EXPECT_EQ(run.Report["ads"]["showing"], false);
    EXPECT_EQ(run.Report["timeScale"], 1.0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
}
}  // namespace
