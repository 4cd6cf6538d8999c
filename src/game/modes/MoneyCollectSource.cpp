/*
 * Runs the RP pickups of a map: they spin until the player's car touches them, then pay once and
 * vanish. At the start a pickup looks itself up in the stored list and hides if it was collected
 * before. Collecting pays, plays a random clip, informs the quests, stores the pickup and finally
 * updates the counters. The audio source and the last computed spin are shared by all pickups.
 */
#include "game/modes/MoneyCollectSource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/ShredderCamera.h"
#include "game/economy/Economics.h"
#include "game/economy/MoneyLootSaver.h"
#include "game/economy/QuestSystem.h"
#include "game/modes/RPCounter.h"
#include "platform/AnalyticsLog.h"

namespace game {

namespace {
engine::Ref<engine::AudioSource>& Shared() {
    static engine::Ref<engine::AudioSource> source;
    return source;
}
}  // namespace

engine::AudioSource* MoneyCollectSource::SharedSource() {
    // Made on first use, and made again whenever the shared reference reads null.
    if (!Shared()) {
        auto* node = engine::SceneNode::Create("Money Collect Source");
        Shared().Reset(node->AddComponent<engine::AudioSource>());
    }
    return Shared().Get();
}

// Matches exact lengths only: 10 logs an event, 11 does not.
bool MoneyCollectSource::IsAnalyticsMilestone(size_t count) {
    constexpr std::array<size_t, 8> milestones{5, 10, 20, 30, 40, 50, 70, 90};
    return std::find(milestones.begin(), milestones.end(), count) != milestones.end();
}

void MoneyCollectSource::OnStart() {
    SharedSource();
    if (MoneyLootSaver::Contains(engine::SceneManager::ActiveSceneName(), Node()->SiblingIndex())) {
        // Also blocks a later PlayAudio call, so a pickup stored earlier cannot pay again.
        _collected = true;
        Node()->SetActive(false);
    }
}

engine::Quat MoneyCollectSource::SpinStep(const engine::Quat& from, float dt) {
    // A map's pickups all start unturned and spin in step, so in a frame they all ask the same
    // turn: the last answer is kept and given again, bit for bit, to the same question.
    struct Step {
        std::array<uint32_t, 4> From{};
        uint32_t Dt = 0;
        engine::Quat To{1, 0, 0, 0};
        bool Valid = false;
    };
    static Step last;
    // Comparing bits instead of floats makes 0 and -0 different questions, so a kept answer is
    // given only for exactly the same input.
    const std::array<uint32_t, 4> key{std::bit_cast<uint32_t>(from.x), std::bit_cast<uint32_t>(from.y),
                                      std::bit_cast<uint32_t>(from.z), std::bit_cast<uint32_t>(from.w)};
    const uint32_t dtBits = std::bit_cast<uint32_t>(dt);
    if (last.Valid && last.From == key && last.Dt == dtBits) return last.To;
    engine::Vec3 e = engine::math::EulerAngles(from);
    // At 50 degrees per second a frame of 0.02 s adds 1 degree: 179.5 becomes 180.5 and starts
    // over at 0, dropping the extra half degree. The other two angles are zeroed as well.
    e.y += SpinSpeed * dt;
    // A pickup looks the same every half turn, so it starts over at 180 degrees.
    if (e.y >= 180) e = engine::Vec3(0);
    last = {key, dtBits, engine::math::Euler(e), true};
    return last.To;
}

void MoneyCollectSource::OnFrame() {
    engine::SceneNode* n = Node();
    n->RestoreLocalPose(n->LocalPosition(), SpinStep(n->LocalRotation(), engine::Time::DeltaTime()), n->LocalScale());
}

void MoneyCollectSource::OnTriggerEnter(engine::Collider& other) {
    if (ShredderCamera::IsPlayer(other)) PlayAudio();
}

void MoneyCollectSource::PlayAudio() {
    // A car's several colliders enter in the same step: the pickup pays once.
    if (_collected) return;
    _collected = true;
    // Without an Economics instance the static count is raised directly, so the pickup still pays.
    if (Economics* eco = Economics::Instance()) eco->AddRP(1, false);
    else Economics::SetRPStatic(Economics::RPStatic() + 1);
    if (!Clips.empty())
        if (auto* source = SharedSource()) {
            const auto& clip = Clips[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(Clips.size())))];
            source->PlayOneShot(clip);
        }
    if (QuestSystem* quests = QuestSystem::Instance()) quests->LogEvent(MissionInfo::ActionType::CollectRP, 1);
    // The returned list length decides whether this pickup reaches a milestone.
    const size_t n = MoneyLootSaver::Add({engine::SceneManager::ActiveSceneName(), Node()->SiblingIndex()});
    if (IsAnalyticsMilestone(n))
        if (auto* a = platform::AnalyticsLog::Instance()) a->LogEvent(engine::Format("player_collect_{0}rp", n));
    Node()->SetActive(false);
    // Has to come after the Add above, because the counters read their numbers from the stored
    // list.
    if (engine::Engine* e = engine::Engine::Instance())
        for (RPCounter* counter : e->FindObjectsOfType<RPCounter>(true)) counter->Refresh();
}

}  // namespace game
