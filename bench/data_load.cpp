// Scene data costs: parse + build + activate a generated scene of about 2000 nodes, and clone a
// 200-node template into a live scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneScript.h"

namespace {

using engine::Json;

// Its fields cover the kinds of value a scene file holds: a number, a colour, a vector, a list and
// a reference to another node.
struct BenchBody : engine::Component {
    float Mass = 1;
    engine::Color Tint;
    engine::Vec3 Offset{0};
    std::vector<engine::Vec3> Points;
    engine::Ref<engine::SceneNode> Parent;
    bool WantsFrameCalls() const override { return false; }
};

// Carries an event that the scene data binds to Hit, so loading also has to resolve a target node,
// a component type and an operation name.
struct BenchScript : engine::SceneScript {
    int Hits = 0;
    std::string Label;
    engine::Ref<BenchBody> Body;
    engine::GameEvent<> OnPing;
    void Hit() { ++Hits; }
};

// The names given here have to match the keys MakeNode writes, or the generated data would not
// reach the members.
void DescribeBody(engine::TypeBuilder<BenchBody>& t) {
    t.Field("Mass", &BenchBody::Mass).Field("Tint", &BenchBody::Tint).Field("Offset", &BenchBody::Offset);
    t.Field("Points", &BenchBody::Points).Field("Parent", &BenchBody::Parent);
}
void DescribeScript(engine::TypeBuilder<BenchScript>& t) {
    t.Field("Label", &BenchScript::Label).Field("Body", &BenchScript::Body).Field("OnPing", &BenchScript::OnPing);
    // This is the name that the "op" entry of an OnPing binding refers to.
    t.Operation("Hit", &BenchScript::Hit);
}
WP_REGISTER_COMPONENT(BenchBody, "BenchBody", DescribeBody);
WP_REGISTER_COMPONENT(BenchScript, "BenchScript", DescribeScript);

/// A node with a body pointing at its parent; every fifth node also has a script bound to itself.
Json MakeNode(const std::string& name, int index, int depth, int fanout, int& count) {
    ++count;
    // The mass cycles from 1 to 7 with the index; index 9 gives 1 + 2 = 3.
    Json body = {{"type", "BenchBody"}, {"Mass", 1 + index % 7}, {"Tint", "#336699"}, {"Offset", {index, 0, depth}},
                 {"Points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}};
    // A root has no parent to refer to, so only the deeper nodes get the reference.
    if (depth > 0) body["Parent"] = {{"ref", ".."}};
    Json node = {{"name", name}, {"position", {index, depth, 0}}, {"rotation", {0, index % 360, 0}},
                 {"components", {body}}};
    // The index restarts in each group of siblings: of ten children, numbers 0 and 5 get a script.
    if (index % 5 == 0)
        node["components"].push_back({{"type", "BenchScript"},
                                      {"Label", name},
                                      {"Body", {{"ref", "."}}},
                                      {"OnPing", Json::array({{{"target", "."}, {"type", "BenchScript"}, {"op", "Hit"}}})}});
    // Stops at three levels, so with a fanout of 10 each root brings 1 + 10 + 100 = 111 nodes.
    if (depth + 1 < 3) {
        Json children = Json::array();
        for (int i = 0; i < fanout; ++i) children.push_back(MakeNode(name + "_" + std::to_string(i), i, depth + 1, fanout, count));
        node["children"] = std::move(children);
    }
    return node;
}

/// roots x (1 + fanout + fanout^2) nodes.
std::string MakeFile(int roots, int fanout, int* nodes) {
    int count = 0;
    Json list = Json::array();
    for (int r = 0; r < roots; ++r) list.push_back(MakeNode("Root" + std::to_string(r), r, 0, fanout, count));
    if (nodes) *nodes = count;
    return Json{{"nodes", list}}.dump();
}

// The global's constructor runs before main, so log echo is off for all the benchmarks here.
struct Quiet {
    Quiet() { engine::Log::SetEcho(false); }
} quiet;

// Each iteration starts from the text, so parsing, building and activation are all timed, as is
// the replacement of the previous iteration's scene.
void BM_LoadAndActivateScene(benchmark::State& state) {
    engine::Engine eng;
    int nodes = 0;
    const std::string text = MakeFile(19, 10, &nodes);  // 19 x 111 = 2109 nodes
    for (auto _ : state) {
        auto scene = engine::SceneLoader::LoadSceneFromString(text, "scenes/Bench.json");
        if (!scene) {
            // SkipWithError only marks the run as failed; the loop still has to be left by hand.
            state.SkipWithError(scene.Error().c_str());
            break;
        }
        eng.SetActiveScene(std::move(scene).Value());
    }
    state.counters["nodes"] = nodes;
    // kIsRate divides the total over all iterations by the elapsed time, hence the multiplication.
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadAndActivateScene)->Unit(benchmark::kMillisecond);

// The parsing share of the load above, on the same text, reported as bytes per second.
void BM_ParseOnly(benchmark::State& state) {
    const std::string text = MakeFile(19, 10, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(engine::SceneLoader::ParseJson(text, "scenes/Bench.json"));
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_BuildOnly(benchmark::State& state) {
    engine::Engine eng;
    const Json doc = Json::parse(MakeFile(19, 10, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        // BuildScene takes the document by move, so each iteration needs its own copy, made while
        // the clock is stopped.
        Json copy = doc;
        state.ResumeTiming();
        auto scene = engine::SceneLoader::BuildScene(std::move(copy), "scenes/Bench.json");
        // The scene goes out of scope at the end of the iteration with the clock running, so its
        // destruction counts towards the time.
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    engine::Engine eng;
    int nodes = 0;
    // One root, 14 children, 14 grandchildren each: 211 nodes.
    Json tmpl = MakeNode("Car", 0, 0, 14, nodes);
    // The template is loaded once, outside the loop; the loop measures cloning alone.
    auto t = engine::SceneLoader::LoadTemplateFromString(Json{{"nodes", {tmpl}}}.dump(), "templates/Bench.json");
    if (!t) {
        state.SkipWithError(t.Error().c_str());
        return;
    }
    int made = 0;
    for (auto _ : state) {
        engine::SceneNode* copy = engine::Instantiate(*t.Value());
        benchmark::DoNotOptimize(copy);
        // At most 50 copies, about 10 550 nodes, are alive before the scene is dropped.
        if (++made % 50 == 0) {  // keep the scene small; the clean-up is not what is measured
            state.PauseTiming();
            eng.SetActiveScene(nullptr);
            state.ResumeTiming();
        }
    }
    state.counters["nodes"] = nodes;
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
