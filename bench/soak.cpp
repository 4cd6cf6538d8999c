// Soak: the real game headless for a stretch of wall time, every scene in turn, under random keys,
// axes, pad input, mouse clicks and touches. Fails (exit 1) on an error line, a non-finite number in
// the report, or a leak: the lowest live heap of each round of scenes (its floor) trending up — the
// median floor of the last quarter of the judged rounds more than 5 % (and 1 MB) over the median of
// the first quarter. One round's floor varies by a few MB with what the random player did last (a
// replay's buffer, a crash's debris), so no single round decides. A crash or a sanitizer report ends the process
// on its own. Resident memory is reported, not judged: the allocator keeps its high-water mark, so
// one heavy moment (a big crash, a long replay) lifts it for good without anything leaking.
//
//   soak_game [--minutes M] [--scene-seconds S] [--seed N] [--samples FILE] [--keep-going 1]
//             [--with-boot-scene 0]
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/StateHash.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputModule.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/Scene.h"
#include "game/main/GameSetup.h"

#if defined(__SANITIZE_ADDRESS__)
#define WP_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WP_SOAK_ASAN 1
#endif
#endif
#ifdef WP_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#ifndef WP_BENCH_ASSETS
#define WP_BENCH_ASSETS "assets"
#endif

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the game holds on the heap now (freed blocks and the sanitizer's quarantine not counted).
double LiveHeapMb() {
#ifdef WP_SOAK_ASAN
    double bytes = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 m = ::mallinfo2();
    double bytes = static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
#endif
    return bytes / (1024.0 * 1024.0);
}

// Paths of numbers that are not finite (nlohmann writes them as null, so look before the dump).
void FindNonFinite(const nlohmann::json& j, const std::string& at, std::vector<std::string>& out) {
    if (j.is_number_float() && !std::isfinite(j.get<double>())) out.push_back(at);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) FindNonFinite(*it, at + "/" + it.key(), out);
    if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) FindNonFinite(j[i], at + "/" + std::to_string(i), out);
}

struct Sample {
    double WallSeconds;
    double GameSeconds;
    double Mb;
    double HeapMb;
    std::string Scene;
    size_t Nodes;            // in every live scene, the persistent one included
    size_t PersistentRoots;  // what survives scene changes; growth here is a leak
};

size_t CountNodes(const Engine& engine) {
    size_t n = 0;
    for (Scene* s : engine.LiveScenes()) s->Visit([&n](SceneNode&) { ++n; });
    return n;
}

/// Plays the random player, changes scenes on a game-time schedule and samples memory.
struct SoakDriver : EngineModule {
    App* TheApp = nullptr;
    std::mt19937_64 Rng;
    std::vector<std::string> Scenes;
    double SceneSeconds = 20;
    double WallLimit = 60;
    WallClock::time_point Start = WallClock::now();
    double NextSceneAt = 0;
    double NextSampleAt = 0;
    size_t SceneIndex = 0;
    size_t ScenesEntered = 0;
    double WarmupPeakMb = 0;     // resident, reported only
    double WarmupFloorMb = 0;    // the highest of the warm-up rounds' live-heap floors
    double RoundFloorMb = -1;    // lowest live heap of the round under way
    double LastFloorMb = 0;
    double HighestFloorMb = 0;
    size_t RoundsJudged = 0;
    std::vector<std::pair<double, double>> Floors;  // (wall s, MB) of each judged round
    bool WarmedUp = false;
    bool KeepGoing = false;  // a long run measures to the end after a failure (still reported)
    bool Stopping = false;
    int PlayerQuits = 0;
    uint64_t Frame = 0;
    double HeapMb = 0;
    int ErrorsSeen = 0;
    std::vector<Sample> Samples;
    std::vector<std::string> Failures;
    std::vector<bool> TouchDown = std::vector<bool>(3, false);
    std::string ReportScratch;

    double Wall() const { return std::chrono::duration<double>(WallClock::now() - Start).count(); }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(Rng); }

    void RandomInput() {
        InputModule* in = InputModule::Instance();
        if (!in) return;
        static const Key keys[] = {Key::W,         Key::A,         Key::S,      Key::D,      Key::UpArrow,
                                   Key::DownArrow, Key::LeftArrow, Key::RightArrow, Key::Space, Key::E,
                                   Key::R,         Key::C,         Key::L,      Key::Q,      Key::X,
                                   Key::F2,        Key::Escape,    Key::LeftAlt, Key::Enter, Key::N,
                                   Key::F3,        Key::Equals,    Key::Minus};
        // Keys: mostly short taps, some held; Escape and scene-changing keys are rarer.
        if (Chance(0.08)) {
            Key k = keys[std::uniform_int_distribution<size_t>(0, std::size(keys) - 1)(Rng)];
            bool rare = k == Key::Escape || k == Key::F3 || k == Key::N;
            if (!rare || Chance(0.1)) in->FeedKey(k, Chance(0.6));
        }
        if (Chance(0.05)) in->FeedAxisOverride("Vertical", Uniform(-1, 1));
        if (Chance(0.05)) in->FeedAxisOverride("Horizontal", Uniform(-1, 1));
        if (Chance(0.02)) in->FeedPadAxis(static_cast<PadAxis>(std::uniform_int_distribution<int>(0, PadAxisCount - 1)(Rng)), Uniform(-1, 1));
        if (Chance(0.02))
            in->FeedPadButton(static_cast<PadButton>(std::uniform_int_distribution<int>(0, PadButtonCount - 1)(Rng)), Chance(0.5));
        Vec2 screen = in->ScreenSize();
        auto anywhere = [&] { return Vec2(Uniform(0, screen.x), Uniform(0, screen.y)); };
        if (Chance(0.03)) {
            in->FeedMouseMove(anywhere());
            in->FeedMouseButton(0, true);
        } else if (Chance(0.05)) {
            in->FeedMouseButton(0, false);
        }
        if (Chance(0.01)) in->FeedMouseWheel(Vec2(0, Uniform(-3, 3)));
        for (int f = 0; f < static_cast<int>(TouchDown.size()); ++f) {
            if (!TouchDown[f] && Chance(0.02)) {
                in->FeedTouch(f, anywhere(), TouchPhase::Began);
                TouchDown[f] = true;
            } else if (TouchDown[f] && Chance(0.2)) {
                in->FeedTouch(f, anywhere(), TouchPhase::Moved);
            } else if (TouchDown[f] && Chance(0.05)) {
                in->FeedTouch(f, anywhere(), Chance(0.9) ? TouchPhase::Ended : TouchPhase::Canceled);
                TouchDown[f] = false;
            }
        }
    }

    // The random player finds the menu's Quit now and then; a soak plays on (and counts it).
    void EndFrame() override {
        Engine* e = Engine::Instance();
        if (e->QuitRequested() && !Stopping) {
            ++PlayerQuits;
            e->CancelQuit();
        }
    }

    void Stop() {
        Stopping = true;
        Engine::Instance()->RequestQuit();
    }

    void CheckReport() {
        // Writing the report runs the game's report code too; OnReport looks for non-finite numbers.
        if (!TheApp->WriteReport(ReportScratch)) Failures.push_back("cannot write the report");
    }

    // A round ends when every scene has been entered once more.
    void EndRound() {
        if (RoundFloorMb < 0) return;
        LastFloorMb = RoundFloorMb;
        if (!WarmedUp) {
            WarmupFloorMb = std::max(WarmupFloorMb, RoundFloorMb);
        } else {
            ++RoundsJudged;
            HighestFloorMb = std::max(HighestFloorMb, RoundFloorMb);
            Floors.emplace_back(Wall(), RoundFloorMb);
        }
        RoundFloorMb = -1;
    }

    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }

    /// The leak rule, applied once at the end: the floors' trend over the judged rounds.
    void JudgeFloors() {
        if (Floors.size() < 6) {
            Failures.push_back("only " + std::to_string(Floors.size()) +
                               " rounds of scenes after the warm-up; the leak rule needs 6 (make the run longer)");
            return;
        }
        size_t quarter = Floors.size() / 4;
        std::vector<double> first, last;
        for (size_t i = 0; i < quarter; ++i) first.push_back(Floors[i].second);
        for (size_t i = Floors.size() - quarter; i < Floors.size(); ++i) last.push_back(Floors[i].second);
        FirstMedianMb = Median(first);
        LastMedianMb = Median(last);
        if (LastMedianMb > FirstMedianMb * 1.05 + 1.0)
            Failures.push_back("the live heap's floor rose from a median of " + std::to_string(FirstMedianMb) +
                               " MB over the first quarter of the rounds to " + std::to_string(LastMedianMb) +
                               " MB over the last");
    }
    double FirstMedianMb = 0, LastMedianMb = 0;

    void NextScene() {
        if (ScenesEntered > 0) CheckReport();
        if (ScenesEntered > 0 && ScenesEntered % Scenes.size() == 0) EndRound();
        const std::string& name = Scenes[SceneIndex++ % Scenes.size()];
        ++ScenesEntered;
        InputModule::Instance()->ReleaseAll();
        if (!SceneManager::LoadScene(name)) Failures.push_back("scene " + name + " did not load");
    }

    void BeginFrame() override {
        double game = Time::RealtimeSinceStartup();
        if (game >= NextSceneAt) {
            NextScene();
            NextSceneAt = game + SceneSeconds;
        }
        RandomInput();
        double wall = Wall();
        double mb = ResidentMb();
        // mallinfo2 walks the arenas: every fourth frame is plenty to find a round's floor.
        if (++Frame % 4 == 0 || wall >= NextSampleAt) {
            HeapMb = LiveHeapMb();
            RoundFloorMb = RoundFloorMb < 0 ? HeapMb : std::min(RoundFloorMb, HeapMb);
        }
        if (!WarmedUp) {
            WarmupPeakMb = std::max(WarmupPeakMb, mb);
            // Caches fill over the first rounds: two full rounds and a tenth of the run before judging.
            if (ScenesEntered > 2 * Scenes.size() && wall >= std::max(10.0, WallLimit * 0.1) &&
                ScenesEntered % Scenes.size() == 1) {
                WarmedUp = true;
                std::printf("soak: warm-up over after %.0f s, %zu scene changes, resident peak %.1f MB, "
                            "live-heap floor %.1f MB\n",
                            wall, ScenesEntered, WarmupPeakMb, WarmupFloorMb);
            }
        }
        if (wall >= NextSampleAt) {
            Engine* e = Engine::Instance();
            Samples.push_back({wall, game, mb, HeapMb, SceneManager::ActiveSceneName(), CountNodes(*e),
                               e->PersistentScene().RootNodes().size()});
            NextSampleAt = wall + 5;
        }
        if (Log::ErrorCount() > ErrorsSeen) {
            if (ErrorsSeen == 0) Failures.push_back("an error line was logged: " + Log::LastLines(1).back());
            ErrorsSeen = Log::ErrorCount();
            if (!KeepGoing) Stop();
        }
        if (wall >= WallLimit) Stop();
    }
};

}  // namespace

int main(int argc, char** argv) {
    double minutes = 2, sceneSeconds = 20;
    uint64_t seed = 1;
    std::string samplesPath;
    bool keepGoing = false, withBoot = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--minutes") minutes = std::atof(argv[i + 1]);
        else if (a == "--scene-seconds") sceneSeconds = std::atof(argv[i + 1]);
        else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--samples") samplesPath = argv[i + 1];
        else if (a == "--keep-going") keepGoing = std::string(argv[i + 1]) != "0";
        else if (a == "--with-boot-scene") withBoot = std::string(argv[i + 1]) != "0";
        else {
            std::fprintf(stderr, "soak: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (minutes <= 0 || sceneSeconds <= 0) {
        std::fprintf(stderr, "soak: --minutes and --scene-seconds must be positive\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("wreckpark-soak-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    AppOptions o;
    o.Headless = true;
    o.Seed = seed;
    o.AssetsDir = ResolveAssetsDir(std::getenv("WP_ASSETS") ? "" : WP_BENCH_ASSETS);
    o.DataDir = (dir / "save").string();
    o.ReportFile = (dir / "report.json").string();

    SoakDriver driver;
    driver.Rng.seed(seed);
    driver.SceneSeconds = sceneSeconds;
    driver.KeepGoing = keepGoing;
    driver.WallLimit = minutes * 60;
    driver.ReportScratch = (dir / "scratch.json").string();
    int code = 0;
    {
        App app(o);
        driver.TheApp = &app;
        app.OnSetup = [&](App& a) {
            game::SetupGame(a.AssetsDir());
            // Scenes listed but not yet written are left out (and named, so the gap is seen). The boot
            // scene is in the round too: entering it again must find the overlays already kept.
            for (int i = 0; i < SceneManager::SceneCountInBuildSettings(); ++i) {
                std::string name = SceneManager::GetSceneNameByIndex(i);
                if (name == a.BootScene && !withBoot) continue;
                if (fs::exists(fs::path(a.AssetsDir()) / "scenes" / (name + ".json"))) driver.Scenes.push_back(name);
                else std::printf("soak: scene %s has no file yet, left out\n", name.c_str());
            }
            a.GetEngine()->AddModule(&driver, -60);
        };
        app.OnStateHash = [](StateHash& h) { game::AddGameStateHash(h); };
        app.OnReport = [&](nlohmann::json& r) {
            game::AddGameReport(r);
            std::vector<std::string> bad;
            FindNonFinite(r, "", bad);
            // Where and when, so a rare blow-up can be replayed: the scene and its game time so far.
            for (const auto& at : bad)
                driver.Failures.push_back("non-finite number in the report at " + at + " in " +
                                          SceneManager::ActiveSceneName() + " after " +
                                          std::to_string(Time::TimeSinceLevelLoad()) + " s of its game time");
        };
        code = app.Run();
        app.GetEngine()->RemoveModule(&driver);
        // What survives scene changes, by name: the first place to look when memory grows.
        std::map<std::string, int> kept;
        for (SceneNode* n : app.GetEngine()->PersistentScene().RootNodes()) ++kept[n->Name];
        for (const auto& [name, count] : kept) std::printf("soak: kept across scenes: %s x%d\n", name.c_str(), count);
    }
    if (code != 0) driver.Failures.push_back("the game exited with " + std::to_string(code));
    if (driver.Scenes.empty()) driver.Failures.push_back("no scenes in the build list");

    if (!samplesPath.empty()) {
        std::ofstream out(samplesPath);
        out << "wall_s,game_s,rss_mb,heap_mb,scene,nodes,persistent_roots\n";
        for (const auto& s : driver.Samples)
            out << s.WallSeconds << "," << s.GameSeconds << "," << s.Mb << "," << s.HeapMb << "," << s.Scene << "," << s.Nodes << ","
                << s.PersistentRoots << "\n";
        std::ofstream rounds(samplesPath + ".rounds.csv");
        rounds << "wall_s,floor_heap_mb\n";
        for (const auto& [wall, mb] : driver.Floors) rounds << wall << "," << mb << "\n";
    }
    if (!driver.WarmedUp) driver.Failures.push_back("the run ended during the warm-up; make it longer");
    else driver.JudgeFloors();
    double last = driver.Samples.empty() ? 0 : driver.Samples.back().Mb;
    std::printf("soak: %.1f min wall, %.0f s game, %zu scene changes, %d quits by the random player played through, "
                "resident warm-up peak %.1f MB, last %.1f MB; live-heap floor over %zu judged rounds: median "
                "%.1f MB in the first quarter, %.1f MB in the last, highest %.1f, last %.1f\n",
                driver.Wall() / 60, Time::RealtimeSinceStartup(), driver.ScenesEntered, driver.PlayerQuits,
                driver.WarmupPeakMb, last, driver.RoundsJudged, driver.FirstMedianMb, driver.LastMedianMb,
                driver.HighestFloorMb, driver.LastFloorMb);
    for (double at : {1.0, 10.0, 30.0, 60.0}) {
        auto it = std::find_if(driver.Samples.begin(), driver.Samples.end(),
                               [&](const Sample& s) { return s.WallSeconds >= at * 60; });
        if (it != driver.Samples.end())
            std::printf("soak: memory at %.0f min: resident %.1f MB, live heap %.1f MB\n", at, it->Mb, it->HeapMb);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    for (const auto& f : driver.Failures) std::fprintf(stderr, "soak: FAIL: %s\n", f.c_str());
    if (!driver.Failures.empty()) {
        for (const auto& line : Log::LastLines(20)) std::fprintf(stderr, "  %s\n", line.c_str());
        return 1;
    }
    std::printf("soak: ok\n");
    return 0;
}
