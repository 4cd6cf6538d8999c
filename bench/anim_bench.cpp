/*
 * Times four pieces of animation work with Google Benchmark: evaluating a keyframe curve, sampling
 * Perlin noise, solving a two-bone IK chain and advancing an animator through a clip. Each
 * function builds its inputs before the timed loop. The first three shift their input a little on
 * each iteration and pass a result to DoNotOptimize, which stops the compiler from dropping work
 * whose result nobody reads.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/mesh/AnimationCurve.h"
#include "engine/mesh/PerlinNoise.h"
#include "engine/scene/Engine.h"

using namespace engine;

namespace {

void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve c;
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i) c.AddKey(Keyframe(static_cast<float>(i), static_cast<float>(i % 3), 0.5f, -0.5f));
    float t = 0, sum = 0;
    for (auto _ : state) {
        sum += c.Evaluate(t);
        t += 0.37f;
        // The wrap length is the key count, not the last key's time: with 16 keys the last one
        // sits at 15, so a t between 15 and 16 also times a lookup past the final key.
        if (t > static_cast<float>(keys)) t -= static_cast<float>(keys);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(16)->Arg(256);

void BM_PerlinSample(benchmark::State& state) {
    float x = 0, sum = 0;
    for (auto _ : state) {
        sum += PerlinNoise::Sample(x, x * 0.7f + 3.1f);
        x += 0.013f;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PerlinSample);

void BM_SolveTwoBoneIK(benchmark::State& state) {
    const Vec3 root(0), mid(1, 0, 0), tip(1.7f, 0.2f, 0);
    float a = 0;
    for (auto _ : state) {
        Vec3 target(std::cos(a), 0.5f + 0.3f * std::sin(a), 0.4f);
        TwoBoneIKResult r = SolveTwoBoneIK(root, mid, tip, target, Vec3(0.5f, -1, 0));
        benchmark::DoNotOptimize(r);
        a += 0.01f;
    }
}
BENCHMARK(BM_SolveTwoBoneIK);

// One animator advancing a clip of `range` animated child nodes.
void BM_AnimatorAdvance(benchmark::State& state) {
    Engine engine;
    SceneNode* rootNode = SceneNode::Create("Rig");
    auto clip = std::make_shared<AnimationClip>();
    clip->Length = 2;
    clip->Loop = true;
    for (int i = 0; i < state.range(0); ++i) {
        std::string name = "Bone" + std::to_string(i);
        SceneNode::Create(name, rootNode);
        // Nine keys at 0, 0.25 and so on up to 2.0, so the last one lands exactly on the clip's
        // length.
        for (int k = 0; k <= 8; ++k) {
            float t = k * 0.25f;
            clip->AddPositionKey(name, t, Vec3(t, std::sin(t), 0));
            clip->AddRotationKey(name, t, math::Euler(0, t * 40, 0));
        }
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", clip);
    auto* animator = rootNode->AddComponent<Animator>();
    animator->SetController(controller);
    // 120 of these steps go once round the two-second clip; looping keeps the later iterations
    // busy.
    for (auto _ : state) animator->Advance(1.0f / 60.0f);
}
BENCHMARK(BM_AnimatorAdvance)->Arg(11)->Arg(60);

}  // namespace
