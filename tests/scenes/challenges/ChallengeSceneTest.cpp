// The Challenges map played headless: each zone's throw from a track, its score, the restart and
// the record in the save store.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/SceneNode.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/PreviewCamera.h"
#include "game/driver/RagdollDriver.h"
#include "game/hud/MobileUI.h"
#include "game/main/GameServices.h"
#include "game/modes/BarrelJumpManager.h"
#include "game/modes/BasketballManager.h"
#include "game/modes/FootballManager.h"
#include "game/modes/GamemodeManager.h"
#include "game/modes/HighJumpManager.h"
#include "game/modes/RaceBeginScreen.h"
#include "game/modes/RecordUIManager.h"
#include "game/modes/SkiJumpManager.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

/// One frame of the run.
struct Sample {
    double Real = 0;
    bool Kicked = false;
    float BodySqr = 1;
    int Restarts = 0;
    int Result = 0;
};

class Probe : public engine::EngineModule {
public:
    void AfterFrame() override {
        Sample s;
        s.Real = engine::Time::RealtimeSinceStartup();
        if (auto* d = game::RagdollDriver::Instance()) {
            s.Kicked = d->IsKicked();
            s.BodySqr = d->BodySqrMagnitude();
        }
        if (auto* m = game::GamemodeManager::Active()) {
            s.Restarts = m->Restarts();
            s.Result = m->CurrentResult();
        }
        Samples.push_back(s);
        if (BarrelStarts.empty())
            if (auto* b = engine::Engine::Instance()->FindObjectOfType<game::BarrelJumpManager>())
                for (auto& barrel : b->Barrels) BarrelStarts.push_back(barrel->Node()->Position());
    }
    std::vector<Sample> Samples;
    std::vector<engine::Vec3> BarrelStarts;  // as the scene placed them
};

struct Zone {
    const char* Button;   // the briefing's zone choice
    const char* Manager;  // the report's zone
};

// Drive at the zone's ramp, aim the kick in the air past the lip, let go of the throttle.
std::string ThrowTrack(const Zone& z) {
    return std::string(R"({"events":[{"t":0.3,"click":")") + z.Button +
           R"("},{"t":0.5,"axis":"Vertical","value":1.0},{"t":9.2,"key":"E","down":true},)"
           R"({"t":9.4,"key":"E","down":false},{"t":9.6,"axis":"Vertical","value":0.0}]})";
}

// Real time of the first restart, or -1.
double FirstRestart(const std::vector<Sample>& s, size_t* index = nullptr) {
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i].Restarts > s[i - 1].Restarts) {
            if (index) *index = i;
            return s[i].Real;
        }
    return -1;
}

// Start of the still spell that ends at frame `end`: kicked and below the rest speed throughout.
double StillSince(const std::vector<Sample>& s, size_t end) {
    size_t i = end;
    while (i > 0 && s[i - 1].Kicked && s[i - 1].BodySqr < game::GamemodeManager::RestSqrSpeed) --i;
    return s[i].Real;
}

class ChallengeScene : public ::testing::Test {
protected:
    testsupport::GameRun Play(const Zone& zone, double seconds, const std::function<void()>& atEnd = {}) {
        engine::AppOptions o;
        o.Scene = "Challenges";
        o.Seconds = seconds;
        o.DataDir = dataDir;
        o.InputFile = testsupport::WriteTrack(ThrowTrack(zone));
        probe.Samples.clear();
        auto run = testsupport::PlayGame(
            o, [this](engine::App& a) { a.GetEngine()->AddModule(&probe, 1000); }, atEnd);
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        EXPECT_EQ(run.Report["challenge"]["zone"], zone.Manager) << run.Report.dump();
        return run;
    }

    // The best of challenge T in a fresh run of the game on the same save folder.
    template <class T>
    int RecordAfterRestartOfTheGame() {
        engine::AppOptions o;
        o.Scene = "Challenges";
        o.Frames = 10;
        o.DataDir = dataDir;
        int record = -1;
        testsupport::PlayGame(o, {}, [&record] {
            if (auto* m = engine::Engine::Instance()->FindObjectOfType<T>()) record = m->BestRecord();
        });
        return record;
    }

    // The attempt restarts RestDelay s after the thrown driver lay still.
    void ExpectRestartAfterRest() {
        size_t at = 0;
        const double restart = FirstRestart(probe.Samples, &at);
        ASSERT_GT(restart, 0) << "the attempt never restarted";
        EXPECT_NEAR(restart - StillSince(probe.Samples, at), game::GamemodeManager::RestDelay, 0.1);
    }

    std::string dataDir = testsupport::TempDir("challenges");
    Probe probe;
};

TEST_F(ChallengeScene, BarrelThrowKnocksOverTheWallRestartsAfterTheLastBarrelAndPutsThemBack) {
    int watched = 0, barrels = 0;
    float worst = -1;  // m, the barrel furthest from where it stood
    auto run = Play({"Zone BarrelJump", "BarrelJumpManager"}, 26, [&] {
        auto* m = engine::Engine::Instance()->FindObjectOfType<game::BarrelJumpManager>();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->Barrels.size(), probe.BarrelStarts.size());
        barrels = static_cast<int>(m->Barrels.size());
        for (size_t i = 0; i < m->Barrels.size(); ++i) {
            watched += m->Triggers()[i]->Enabled() ? 1 : 0;
            worst = std::max(worst, glm::distance(m->Barrels[i]->Node()->Position(), probe.BarrelStarts[i]));
        }
    });
    const auto& c = run.Report["challenge"];
    EXPECT_GE(c["record"].get<int>(), 50) << "at least five barrels";
    EXPECT_EQ(c["restarts"], 1);
    EXPECT_GE(barrels, 20);
    EXPECT_EQ(watched, barrels) << "every barrel counts again after the reset";
    // Stacks settle by a few centimetres; a barrel left where it fell is metres away.
    EXPECT_LT(worst, 0.25f) << "a barrel did not go back to its place";

    // The end comes 4 s after the last barrel fell, not by the rest watch.
    size_t at = 0;
    const double restart = FirstRestart(probe.Samples, &at);
    ASSERT_GT(restart, 0);
    double lastHit = -1;
    for (size_t i = 1; i < at; ++i)
        if (probe.Samples[i].Result > probe.Samples[i - 1].Result) lastHit = probe.Samples[i].Real;
    EXPECT_NEAR(restart - lastHit, game::BarrelJumpManager::EndDelay, 0.1);

    EXPECT_EQ(RecordAfterRestartOfTheGame<game::BarrelJumpManager>(), c["record"].get<int>());
}

TEST_F(ChallengeScene, HoopThrowScoresThroughARingAndTheRecordStays) {
    int ringsScored = -1;
    auto run = Play({"Zone Basketball", "BasketballManager"}, 24, [&ringsScored] {
        auto* m = engine::Engine::Instance()->FindObjectOfType<game::BasketballManager>();
        ASSERT_NE(m, nullptr);
        ringsScored = 0;
        for (auto& ring : m->Rings) ringsScored += ring.Trigger && ring.Trigger->IsCollided() ? 1 : 0;
    });
    const int record = run.Report["challenge"]["record"];
    EXPECT_EQ(ringsScored, 1);
    EXPECT_TRUE(record == 1 || record == 3 || record == 5) << record;
    ExpectRestartAfterRest();
    EXPECT_EQ(RecordAfterRestartOfTheGame<game::BasketballManager>(), record);
}

TEST_F(ChallengeScene, GoalThrowScoresTheGoalOrAKeeper) {
    std::vector<std::string> scored;
    auto run = Play({"Zone Football", "FootballManager"}, 24, [&scored] {
        auto* m = engine::Engine::Instance()->FindObjectOfType<game::FootballManager>();
        ASSERT_NE(m, nullptr);
        for (auto& ring : m->Rings)
            if (ring.Trigger && ring.Trigger->IsCollided()) scored.push_back(ring.Trigger->Node()->Name);
    });
    ASSERT_FALSE(scored.empty());
    for (const auto& name : scored) EXPECT_TRUE(name == "Gate Trigger" || name == "Keeper") << name;
    EXPECT_GT(run.Report["challenge"]["record"].get<int>(), 0);
    ExpectRestartAfterRest();
    EXPECT_EQ(RecordAfterRestartOfTheGame<game::FootballManager>(), run.Report["challenge"]["record"].get<int>());
}

TEST_F(ChallengeScene, HighJumpCatchesTheDriverAndScoresHisHeight) {
    float caughtAt = -1;
    int bestWhileCaught = -1;
    auto run = Play({"Zone HighJump", "HighJumpManager"}, 26, [&] {
        auto* m = engine::Engine::Instance()->FindObjectOfType<game::HighJumpManager>();
        ASSERT_NE(m, nullptr);
        caughtAt = m->LastFlatY();  // cleared by the respawn's reset
        bestWhileCaught = m->BestRecord();
    });
    const int record = run.Report["challenge"]["record"];
    // Caught well above the ground: a height in metres times the level factor.
    EXPECT_GE(record, 6);
    EXPECT_EQ(bestWhileCaught, record);
    EXPECT_FLOAT_EQ(caughtAt, 0.0f) << "the respawn resets the height";
    ExpectRestartAfterRest();
    EXPECT_EQ(RecordAfterRestartOfTheGame<game::HighJumpManager>(), record);
}

TEST_F(ChallengeScene, SkiJumpScoresTheDistanceDownTheLandingZone) {
    auto run = Play({"Zone SkiJump", "SkiJumpManager"}, 26);
    const int record = run.Report["challenge"]["record"];
    // The lip is the zone's start; the landing hill runs 40 m.
    EXPECT_GE(record, 24) << "at least 20 m";
    ExpectRestartAfterRest();
    EXPECT_EQ(RecordAfterRestartOfTheGame<game::SkiJumpManager>(), record);
}

// The menu's challenge button: the car starts in that zone behind the briefing.
TEST_F(ChallengeScene, TheMenusChoiceStartsTheCarInItsZone) {
    engine::AppOptions o;
    o.Scene = "Challenges";
    o.Frames = 60;
    o.DataDir = dataDir;
    auto run = testsupport::PlayGame(o, [](engine::App&) { game::GameServices::Get().ChallengeZone = "HighJump"; });
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_EQ(run.Report["challenge"]["zone"], "HighJumpManager");
    EXPECT_NEAR(run.Report["player"]["position"][0].get<float>(), 60.0f, 1.0f);
    EXPECT_EQ(game::GameServices::Get().ChallengeZone, "") << "the choice is used once";
}

// The briefing holds the ride: the touch controls stay hidden behind it, its Continue starts the
// intro flight over the zones, and the flight (or a tap) hands over to the driving camera.
TEST(ChallengeBriefing, ContinueStartsTheIntroFlightAndTheTouchControlsWaitForItsEnd) {
    struct Case {
        const char* what;
        std::string track;
        double seconds;
        bool started, flying, controlsShown;
    };
    const std::string cont = R"({"t":0.5,"click":"Continue Button"})";
    const std::string tap = R"({"t":3,"touch":0,"pos":[640,300],"phase":"Began"},{"t":3.1,"touch":0,"pos":[640,300],"phase":"Ended"})";
    for (const Case& c : {Case{"briefing", R"({"events":[]})", 3, false, false, false},
                          Case{"flying", "{\"events\":[" + cont + "]}", 4, true, true, false},
                          Case{"flown", "{\"events\":[" + cont + "]}", 13, true, false, true},
                          Case{"tapped", "{\"events\":[" + cont + "," + tap + "]}", 4, true, false, true}}) {
        SCOPED_TRACE(c.what);
        engine::AppOptions o;
        o.Scene = "Challenges";
        o.Seconds = c.seconds;
        o.Touch = true;
        o.InputFile = testsupport::WriteTrack(c.track);
        bool started = false, flying = false, controlsShown = true, introSeen = false, drivingOn = false;
        auto run = testsupport::PlayGame(o, {}, [&] {
            auto* e = engine::Engine::Instance();
            if (auto* briefing = game::RaceBeginScreen::Instance()) started = briefing->IsRaceStarted();
            if (auto* intro = e->FindObjectOfType<game::PreviewCamera>(true)) {
                introSeen = true;
                flying = intro->Node()->ActiveInHierarchy() && !intro->HandedOver();
            }
            auto* ui = game::MobileUI::Instance();
            controlsShown = ui && ui->Node()->ActiveSelf();
            auto* cc = game::CameraController::Instance();
            drivingOn = cc && cc->MainCamera && cc->MainCamera->Enabled();
        });
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        ASSERT_TRUE(introSeen);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(flying, c.flying);
        EXPECT_EQ(controlsShown, c.controlsShown);
        EXPECT_EQ(drivingOn, !c.flying) << "the driving camera is on whenever the intro is not flying";
    }
}

}  // namespace
