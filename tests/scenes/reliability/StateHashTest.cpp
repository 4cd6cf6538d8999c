// The report's stateHash: equal for equal runs, different when the outcome differs.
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

HashRun Play(const std::string& track, uint64_t seed, double fps = 60) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = 8;  // full throttle reaches the wall: bodies, dents and health all move
    o.Seed = seed;
    o.Fps = fps;
    o.InputFile = testsupport::AssetsDir() + "/tracks/" + track + ".json";
    auto game = testsupport::PlayGame(o);
    EXPECT_EQ(game.ExitCode, 0) << game.LogText;
    EXPECT_TRUE(game.Report["stateHash"].is_string()) << game.Report.dump();
    return {game.Report.value("stateHash", ""), game.Report.value("player", nlohmann::json())};
}

TEST(StateHash, EqualRunsGiveEqualHashesAndDifferentOutcomesDifferentOnes) {
    HashRun a = Play("Accelerate", 1);
    HashRun again = Play("Accelerate", 1);
    EXPECT_EQ(a.Hash, again.Hash) << "the same track, seed and frame rate must agree to the bit";
    EXPECT_EQ(a.Player.dump(), again.Player.dump());

    HashRun otherTrack = Play("Turn", 1);
    ASSERT_NE(a.Player["position"].dump(), otherTrack.Player["position"].dump()) << "the tracks should drive apart";
    EXPECT_NE(a.Hash, otherTrack.Hash);

    HashRun otherRate = Play("Accelerate", 1, 30);
    EXPECT_NE(a.Hash, otherRate.Hash) << "another frame rate steps the physics differently";
}

}  // namespace
