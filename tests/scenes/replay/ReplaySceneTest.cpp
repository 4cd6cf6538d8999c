// The instant replay over a real crash in the prototype scene: what it shows is what was live,
// looking at it leaves the game as it was, and a saved replay shows the same again.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/input/InputModule.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/physics/RigidBody.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/player/PlayerController.h"
#include "game/replay/ReplayView.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

using engine::ReplayPose;
using engine::SceneNode;

engine::SceneNode* PlayerCar() {
    auto* pc = game::PlayerController::Instance();
    auto* car = pc ? pc->Car.Get() : nullptr;
    return car ? car->Node() : nullptr;
}

/// One node as raw bytes: local pose, world position, vertices, and with motion its body's velocities.
struct NodeState {
    uint64_t Parent = 0;
    std::string Path, ParentPath;
    std::string Local, Vertices, Motion;
    engine::Vec3 World{0};
};
using CarSnapshot = std::map<uint64_t, NodeState>;

/// The nodes of the player's car (and its seated driver) when first asked, so a panel that comes
/// off later is still watched.
std::vector<engine::Ref<SceneNode>>& Watched() {
    static std::vector<engine::Ref<SceneNode>> nodes;
    return nodes;
}

CarSnapshot CarState(bool withMotion) {
    CarSnapshot out;
    if (Watched().empty())
        if (SceneNode* car = PlayerCar()) car->Visit([](SceneNode& n) { Watched().emplace_back(&n); });
    for (auto& ref : Watched()) {
        SceneNode* n = ref.Get();
        if (!n) continue;
        NodeState s;
        auto add = [](std::string& to, const auto& v) { to.append(reinterpret_cast<const char*>(&v), sizeof v); };
        s.Parent = n->Parent() ? n->Parent()->InstanceId() : 0;
        s.Path = n->Path();
        s.ParentPath = n->Parent() ? n->Parent()->Path() : "";
        add(s.Local, n->LocalPosition());
        add(s.Local, n->LocalRotation());
        add(s.Local, n->LocalScale());
        s.World = n->Position();
        if (auto* h = n->GetComponent<engine::MeshHolder>(); h && h->CurrentMesh())
            for (const auto& v : h->CurrentMesh()->Vertices) add(s.Vertices, v);
        if (auto* rb = n->GetComponent<engine::RigidBody>(); rb && withMotion) {
            add(s.Motion, rb->Velocity());
            add(s.Motion, rb->AngularVelocity());
        }
        out[n->InstanceId()] = s;
    }
    return out;
}

/// The first node where `got` is not `want`, or "" when they agree. A node under the same parent
/// as then must match bit for bit; one that came off since is placed in the world where it was.
std::string Difference(const CarSnapshot& want, const CarSnapshot& got) {
    for (const auto& [id, w] : want) {
        auto it = got.find(id);
        if (it == got.end()) return "node " + std::to_string(id) + " is missing";
        const NodeState& g = it->second;
        const std::string& name = w.Path;
        if (g.Vertices != w.Vertices) return name + ": vertices";
        if (g.Motion != w.Motion) return name + ": velocity";
        if (g.Parent == w.Parent) {
            if (g.Local != w.Local) {
                size_t i = 0;
                while (g.Local[i] == w.Local[i]) ++i;
                return name + ": local pose from byte " + std::to_string(i);
            }
            if (std::memcmp(&g.World, &w.World, sizeof g.World) != 0) return name + ": world position";
        } else if (glm::length(g.World - w.World) > 1e-4f) {
            return name + ": world position of a re-parented node";
        }
    }
    return "";
}

/// The same check across two runs (a saved replay opened in a fresh scene), by path: every node
/// at the same place in both must match bit for bit. `compared` says how many did.
std::string DifferenceByPath(const CarSnapshot& want, const CarSnapshot& got, int& compared) {
    std::map<std::string, const NodeState*> byPath;
    std::map<std::string, int> seen;
    for (const auto& [id, g] : got) {
        byPath[g.Path] = &g;
        ++seen[g.Path];
    }
    compared = 0;
    for (const auto& [id, w] : want) {
        auto it = byPath.find(w.Path);
        if (it == byPath.end() || seen[w.Path] != 1 || it->second->ParentPath != w.ParentPath) continue;
        const NodeState& g = *it->second;
        if (g.Local != w.Local) return w.Path + ": local pose";
        if (std::memcmp(&g.World, &w.World, sizeof g.World) != 0) return w.Path + ": world position";
        if (g.Vertices != w.Vertices) return w.Path + ": vertices";
        ++compared;
    }
    return "";
}

/// Watches the run: the live car at chosen recorded frames, and the live state the moment the
/// view opens and the moment after it closes. Runs after the replay's own frame work.
struct Probe : engine::EngineModule {
    std::vector<size_t> Chosen;
    std::map<size_t, CarSnapshot> LiveAt;
    CarSnapshot AtOpen, AfterClose, LiveMeshes;
    bool WasOpen = false, Closed = false;
    size_t OpenAt = 510;
    void BeginFrame() override {
        auto* view = game::ReplayView::Instance();
        bool open = view && view->IsOpen();
        if (!open && WasOpen && !Closed) {
            AfterClose = CarState(true);
            Closed = true;
        }
        WasOpen = open;
    }
    /// Before the replay's drawing: the live game as a paused frame leaves it (its scripts still run
    /// their frame calls, and some, like the wheels' smoothing, move things while paused).
    struct BeforeShow : engine::EngineModule {
        Probe* P = nullptr;
        void AfterFrame() override {
            auto* view = game::ReplayView::Instance();
            if (!view || !view->IsOpen() || !P->AtOpen.empty()) return;
            P->AtOpen = CarState(true);
            for (auto& [id, s] : P->AtOpen)
                if (P->LiveMeshes.count(id)) s.Vertices = P->LiveMeshes[id].Vertices;
        }
    } Before;
    void AfterFrame() override {
        auto* sys = engine::ReplaySystem::Instance();
        auto* view = game::ReplayView::Instance();
        if (!sys || !view || sys->IsShowing()) return;
        size_t newest = sys->Recorder().FrameCount();
        for (size_t f : Chosen)
            if (newest == f + 1 && !LiveAt.count(f)) LiveAt[f] = CarState(false);
        if (newest == OpenAt && !WasOpen && !Closed) {
            // The replay writes its dents into the meshes at once; the live ones are these.
            LiveMeshes = CarState(true);
            view->Open();
        }
    }
};

// Flat out into the crash wall; the replay opens after the hit (frame 510, 8.5 s), scrubs back
// and forth at a quarter speed through the cameras, then closes.
const char* CrashAndLook = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
  {"t":8.7,"key":"Alpha3","down":true},{"t":8.75,"key":"Alpha3","down":false},
  {"t":8.8,"key":"LeftArrow","down":true},{"t":9.4,"key":"LeftArrow","down":false},
  {"t":9.5,"key":"C","down":true},{"t":9.55,"key":"C","down":false},
  {"t":9.6,"key":"RightArrow","down":true},{"t":9.9,"key":"RightArrow","down":false},
  {"t":10.0,"key":"C","down":true},{"t":10.05,"key":"C","down":false},
  {"t":10.1,"key":"Space","down":true},{"t":10.15,"key":"Space","down":false},
  {"t":10.2,"key":"Escape","down":true},{"t":10.25,"key":"Escape","down":false}]})";

TEST(ReplayScene, ShowsTheLivePosesAndLeavesTheGameAsItWas) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Frames = 660;
    o.InputFile = testsupport::WriteTrack(CrashAndLook);
    Probe probe;
    probe.Chosen = {120, 400, 505};  // driving, at the wall, just before the view opens
    std::map<size_t, CarSnapshot> shown, shownFromFile;
    nlohmann::json replayReport;
    std::string saveError;
    const std::string savedPath = testsupport::TempDir("replayscene") + "/crash.wpreplay";
    auto run = testsupport::PlayGame(
        o,
        [&](engine::App& app) {
            probe.Before.P = &probe;
            app.GetEngine()->AddModule(&probe, 360);
            app.GetEngine()->AddModule(&probe.Before, 340);
        },
        [&] {
            auto* sys = engine::ReplaySystem::Instance();
            if (!sys) return;
            auto look = [&](std::map<size_t, CarSnapshot>& into) {
                for (size_t f : {505u, 120u, 400u}) {  // out of order on purpose
                    sys->Player().SeekFrame(f);
                    sys->Player().Show();
                    into[f] = CarState(false);
                    sys->Player().RestoreLive();
                }
            };
            if (sys->OpenLive()) look(shown);
            sys->Close();
            if (!sys->SaveLive(savedPath, saveError)) return;
            sys->Close();
            engine::Engine::Instance()->RemoveModule(&probe);
            engine::Engine::Instance()->RemoveModule(&probe.Before);
        });
    ASSERT_EQ(run.ExitCode, 0) << run.LogText;
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_GT(run.Report["player"]["damage"]["maxDent"].get<float>(), 0.1f) << "the car must have crashed";
    EXPECT_GT(run.Report["replay"]["frames"].get<int>(), 505);

    for (size_t f : probe.Chosen) {
        SCOPED_TRACE("frame " + std::to_string(f));
        ASSERT_TRUE(probe.LiveAt.count(f));
        ASSERT_FALSE(probe.LiveAt[f].empty());
        EXPECT_EQ(Difference(probe.LiveAt[f], shown[f]), "") << "the replay differs from what was live";
    }
    EXPECT_NE(Difference(probe.LiveAt[120], probe.LiveAt[505]), "") << "the chosen moments must differ to prove anything";

    ASSERT_TRUE(probe.Closed) << "the view never opened and closed: " << run.LogText;
    ASSERT_FALSE(probe.AtOpen.empty());
    EXPECT_EQ(Difference(probe.AtOpen, probe.AfterClose), "") << "scrubbing changed the live game";
    Watched().clear();

    // The saved file opened from the command line in a fresh scene shows the same moments.
    ASSERT_EQ(saveError, "");
    engine::AppOptions again;
    again.ReplayFile = savedPath;
    again.Frames = 10;
    auto reopened = testsupport::PlayGame(again, {}, [&] {
        auto* sys = engine::ReplaySystem::Instance();
        if (!sys || !sys->IsShowing()) return;
        for (size_t f : probe.Chosen) {
            sys->Player().SeekFrame(f);
            sys->Player().Show();
            shownFromFile[f] = CarState(false);
            sys->Player().RestoreLive();
        }
    });
    EXPECT_EQ(reopened.ExitCode, 0) << reopened.LogText;
    EXPECT_EQ(reopened.Report["scene"], "PrototypeScene");
    EXPECT_EQ(reopened.Report["replay"]["open"], true) << reopened.LogText;
    for (size_t f : probe.Chosen) {
        SCOPED_TRACE("saved, frame " + std::to_string(f));
        int compared = 0;
        EXPECT_EQ(DifferenceByPath(probe.LiveAt[f], shownFromFile[f], compared), "");
        EXPECT_GT(compared, 50) << "too few of the car's nodes found again";
    }
    Watched().clear();
}

TEST(ReplayScene, TheReplayKeyOpensItAndEscapeGoesBackToDriving) {
    auto play = [](const char* track, int frames) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Frames = frames;
        o.InputFile = testsupport::WriteTrack(track);
        return testsupport::PlayGame(o);
    };
    const char* open = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
      {"t":8.5,"key":"V","down":true},{"t":8.55,"key":"V","down":false}]})";
    auto opened = play(open, 560);
    EXPECT_EQ(opened.Errors, 0) << opened.LogText;
    EXPECT_EQ(opened.Report["replay"]["open"], true) << opened.Report.dump();
    EXPECT_EQ(opened.Report["timeScale"].get<float>(), 0.0f) << "the game waits under the replay";
    const char* openAndLeave = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
      {"t":8.5,"key":"V","down":true},{"t":8.55,"key":"V","down":false},
      {"t":9.0,"key":"Escape","down":true},{"t":9.05,"key":"Escape","down":false}]})";
    auto left = play(openAndLeave, 600);
    EXPECT_EQ(left.Report["replay"]["open"], false);
    EXPECT_EQ(left.Report["timeScale"].get<float>(), 1.0f) << "Escape must leave the replay, not open the pause screen";
    EXPECT_EQ(left.Report["hud"]["paused"], false) << left.Report["hud"].dump();
}

TEST(ReplayScene, PadButtonsPauseAndCloseIt) {
    const struct {
        const char* Track;
        int Frames;
        bool Open, Paused;
    } cases[] = {
        {R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
           {"t":8.5,"key":"V","down":true},{"t":8.55,"key":"V","down":false},
           {"t":8.8,"button":"ReplayPlay","down":true},{"t":8.85,"button":"ReplayPlay","down":false}]})",
         560, true, true},
        {R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
           {"t":8.5,"key":"V","down":true},{"t":8.55,"key":"V","down":false},
           {"t":9.0,"button":"ReplayClose","down":true},{"t":9.05,"button":"ReplayClose","down":false}]})",
         600, false, false},
    };
    for (const auto& c : cases) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Frames = c.Frames;
        o.InputFile = testsupport::WriteTrack(c.Track);
        auto run = testsupport::PlayGame(o);
        SCOPED_TRACE(run.Report["replay"].dump());
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        EXPECT_EQ(run.Report["replay"]["open"], c.Open);
        if (c.Open) EXPECT_EQ(run.Report["replay"]["paused"], c.Paused);
        else EXPECT_EQ(run.Report["timeScale"].get<float>(), 1.0f) << "closed, the game drives on";
    }
}

TEST(ReplayScene, ACrashShowsTheReplayKeyAsBoundNow) {
    const char* drive = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0}]})";
    const struct {
        int Frames;  // 200: still driving; 540: half a second after the wall
        const char* BindTo;
        const char* Hint;
    } cases[] = {{200, nullptr, nullptr}, {540, nullptr, "Replay: V"}, {540, "K", "Replay: K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Frames) + (c.BindTo ? std::string(" bound to ") + c.BindTo : ""));
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Frames = c.Frames;
        o.InputFile = testsupport::WriteTrack(drive);
        auto run = testsupport::PlayGame(o, [&](engine::App&) {
            auto* input = engine::InputModule::Instance();
            if (!c.BindTo || !input) return;
            engine::InputBindings b = input->Bindings();
            b.SetButton({"Replay", {engine::KeyFromName(c.BindTo)}, {}, {}});
            input->SetBindings(b);
        });
        const auto& r = run.Report["replay"];
        if (!c.Hint) {
            EXPECT_FALSE(r.contains("hint")) << r.dump();
            EXPECT_EQ(r["hints"], 0) << "a hint while nothing happened";
        } else {
            EXPECT_EQ(r.value("hint", ""), c.Hint) << r.dump();
        }
    }
}

TEST(ReplayScene, ADamagedReplayFileIsRefusedWithOneLine) {
    std::string path = testsupport::TempDir("replaybad") + "/bad.wpreplay";
    std::ofstream(path, std::ios::binary) << "WPREPLAY" << std::string(40, '\x01');
    engine::AppOptions o;
    o.ReplayFile = path;
    o.Frames = 30;
    auto run = testsupport::PlayGame(o);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Errors, 1) << run.LogText;
    EXPECT_NE(run.LogText.find("Cannot open replay"), std::string::npos) << run.LogText;
}

}  // namespace
