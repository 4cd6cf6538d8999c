// The report's stateHash: equal for equal runs, different when the outcome differs. Each run is its
// own process of the real program, as a player or a CI job would start it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

struct HashRun {
    std::string Hash;
    nlohmann::json Player;
};

HashRun Play(const std::string& track, int fps = 60) {
    std::string dir = testsupport::TempDir("hash-run");
    std::string report = dir + "/report.json";
    // Full throttle for 8 s reaches the wall: bodies, dents and health all move.
    std::string cmd = std::string("'") + WP_GAME_BINARY + "' --headless --scene PrototypeScene --seconds 8 --fps " +
                      std::to_string(fps) + " --input '" + testsupport::AssetsDir() + "/tracks/" + track +
                      ".json' --assets '" + testsupport::AssetsDir() + "' --data-dir '" + dir + "/save' --report '" +
                      report + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    nlohmann::json r = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(r.is_object() && r["stateHash"].is_string()) << r.dump();
    if (!r.is_object()) return {};
    return {r.value("stateHash", ""), r.value("player", nlohmann::json())};
}

TEST(StateHash, EqualRunsGiveEqualHashesAndDifferentOutcomesDifferentOnes) {
    HashRun a = Play("Accelerate");
    HashRun again = Play("Accelerate");
    EXPECT_EQ(a.Hash, again.Hash) << "the same track, seed and frame rate must agree to the bit";
    EXPECT_EQ(a.Player.dump(), again.Player.dump());

    HashRun otherTrack = Play("Turn");
    ASSERT_NE(a.Player["position"].dump(), otherTrack.Player["position"].dump()) << "the tracks should drive apart";
    EXPECT_NE(a.Hash, otherTrack.Hash);

    HashRun otherRate = Play("Accelerate", 30);
    EXPECT_NE(a.Hash, otherRate.Hash) << "another frame rate steps the physics differently";
}

// Scene tests run the game several times in one process: nothing a run leaves behind in static
// state (caches, counters, listeners) may change the next one.
TEST(StateHash, TwoRunsInOneProcessAgreeToTheBit) {
    auto play = [] {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Seconds = 8;
        o.InputFile = testsupport::AssetsDir() + "/tracks/Accelerate.json";
        auto run = testsupport::PlayGame(o);
        EXPECT_EQ(run.ExitCode, 0);
        return run.Report;
    };
    nlohmann::json first = play(), second = play();
    ASSERT_TRUE(first["stateHash"].is_string()) << first.dump();
    EXPECT_EQ(first["stateHash"], second["stateHash"]);
    EXPECT_EQ(first["player"].dump(), second["player"].dump());
}

}  // namespace
