// The car's sound scripts heard through the loopback device.
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "content/audio/EffectSounds.h"
#include "engine/physics/Collision.h"
#include "game/damage/GlassDO.h"
#include "game/effects/AudioManager.h"
#include "game/effects/EffectsTypes.h"

namespace {

using namespace effectstest;

class VehicleSound : public EffectsFixture {};

// Three loops (200, 300 and 450 Hz tones) cross-fade by engine speed and share one pitch.
TEST_F(VehicleSound, EnginePitchAndLoopMixFollowEngineSpeed) {
    MakeCar();
    sfx->EngineSourceRef.Reset(AddSource(root, "Engine"));
    sfx->LowEngineClip = Tone(200);
    sfx->MediumEngineClip = Tone(300);
    sfx->HighEngineClip = Tone(450);
    car->Engine.MinRPM = 1000;
    car->Engine.MaxRPM = 6000;
    Start();
    ASSERT_EQ(sfx->EngineSources.size(), 3u);
    EXPECT_EQ(sfx->EngineSourcesRanges, (std::vector<float>{0.3f, 0.6f, 1.0f}));
    EXPECT_EQ(sfx->EngineSources[2]->Node()->Name, "Engine source (2)");
    EXPECT_FALSE(sfx->EngineSourceRef) << "a template that serves no clip goes";

    struct Case {
        float r;
        float volumes[3];
    } cases[] = {{0.1f, {1, 0, 0}}, {0.5f, {1 / 3.0f, 1, 0.5f}}, {0.7f, {0, 2 / 3.0f, 1}}, {0.95f, {0, 0, 1}}};
    car->EngineIsOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        car->EngineRPM = 1000 + 5000 * c.r;
        Tick(3);
        const float pitch = 0.5f + c.r;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(sfx->EngineSources[i]->Pitch, pitch);
            EXPECT_NEAR(sfx->EngineSources[i]->Volume, 0.5f * c.volumes[i], 1e-4f);  // × 0.5 as aligned
        }
        Settle();
        auto heard = Listen(0.5f);
        float levels[3] = {ToneLevel(heard, 200 * pitch), ToneLevel(heard, 300 * pitch), ToneLevel(heard, 450 * pitch)};
        const float loudest = std::max({levels[0], levels[1], levels[2]});
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(levels[i] / loudest, c.volumes[i] / 1.0f / *std::max_element(c.volumes, c.volumes + 3), 0.08f) << i;
    }
    // Engine off: the first loop winds down toward the idle pitch at one unit a second, the rest stop.
    car->EngineIsOn = false;
    car->EngineRPM = 0;
    Tick(6, 0.05f);
    EXPECT_NEAR(sfx->EngineSources[0]->Pitch, 1.45f - 0.3f, 0.02f);
    EXPECT_FALSE(sfx->EngineSources[1]->IsPlaying());
    EXPECT_FALSE(sfx->EngineSources[2]->IsPlaying());
    Tick(30, 0.05f);
    EXPECT_FALSE(sfx->EngineSources[0]->IsPlaying()) << "wound down to zero pitch";
    car->EngineIsOn = true;
    car->EngineRPM = 1500;
    Tick();
    EXPECT_TRUE(sfx->EngineSources[0]->IsPlaying()) << "the engine starts again";
}

// The strongest suspension hit picks the highest band it reaches; the same knock waits its
// cool-down and never falls back to a quieter band meanwhile.
TEST_F(VehicleSound, SuspensionKnocksByBandWithACoolDown) {
    MakeCar(true);
    auto low = Tone(80), high = Tone(120);
    sfx->LowSuspensionClip = low;
    sfx->HighSuspensionClip = high;
    Start();
    RunFor(0.6);  // knocks wait for the level's first half second
    for (auto* w : wheels) w->PhysicsWheel()->SuspensionDistance = 0.2f;
    auto knock = [&](float diff) {
        effects->Stop();
        wheels[2]->SuspensionPosDiff = diff;
        engine->Tick(0.02f);  // one physics step
        wheels[2]->SuspensionPosDiff = 0;
        return effects->OneShots().empty() ? nullptr : effects->OneShots()[0].Clip;
    };
    EXPECT_EQ(knock(0.05f), nullptr) << "v = 0.1: below the low band";
    EXPECT_EQ(knock(0.35f), high) << "v = 0.7";
    EXPECT_EQ(knock(0.35f), nullptr) << "within 0.2 s: neither the high knock nor a fallback";
    EXPECT_EQ(knock(0.15f), low) << "v = 0.3: the low knock has its own cool-down";
    RunFor(0.25);
    EXPECT_EQ(knock(0.35f), high);
}

// A crash is heard through the band of its speed; the harder band is louder.
TEST_F(VehicleSound, HardCrashPlaysALouderBangThanALightOne) {
    MakeCar();
    game::ColissionEvent lightBand{content::MakeEffectSound("BangLight", audiotest::Rate), 1, 0, 6};
    game::ColissionEvent hardBand;
    hardBand.AudioClip = content::MakeEffectSound("BangHard", audiotest::Rate);
    hardBand.CollisionMask = 1;
    hardBand.MinMagnitudeCollision = 14;
    sfx->CollisionEvents = {lightBand, hardBand};
    Start();
    auto hit = [&](float speed) {
        engine::Collision c;
        c.RelativeVelocity = {0, 0, -speed};
        sfx->PlayCollisionSound(car, c);
        Tick();
        return Energy(Listen(1.5f));
    };
    RunFor(0.6);  // past the first visibility test
    const double quiet = Energy(Listen(0.5f));
    const double light = hit(3);
    RunFor(0.2);
    const double hard = hit(30);
    EXPECT_GT(light, 10 * quiet);
    EXPECT_GT(hard, 3 * light) << "light " << light << " hard " << hard;
}

// Without bands the default clip plays at 5 × the speed over the divider (20 m/s), once per 0.1 s.
TEST_F(VehicleSound, BangVolumeScalesWithSpeedAndIsRateLimited) {
    MakeCar();
    sfx->DefaultCollisionClip = Tone(500);
    Start();
    RunFor(0.6);
    struct Case {
        float speed, scale;
    } cases[] = {{30, 5}, {10, 2.5f}, {2, 0.5f}};
    for (const Case& c : cases) {
        engine::Collision hit;
        hit.RelativeVelocity = {c.speed, 0, 0};
        effects->Stop();
        sfx->PlayCollisionSound(car, hit);
        sfx->PlayCollisionSound(car, hit);  // within MinTimeBetweenCollisions: dropped
        ASSERT_EQ(effects->OneShots().size(), 1u) << c.speed;
        EXPECT_FLOAT_EQ(effects->OneShots()[0].VolumeScale, c.scale) << c.speed;
        RunFor(0.15);
    }
}

// A breaking window plays its shards where it is; the same kind within half a second plays once,
// and glass without a kind stays silent.
TEST_F(VehicleSound, GlassBreakPlaysShards) {
    MakeCar();
    sfx->HardShardsClip = content::MakeEffectSound("GlassShardsHard", audiotest::Rate);
    auto addGlass = [&](const char* name, game::GlassShardsType type) {
        auto* n = engine::SceneNode::Create(name, root);
        auto* g = n->AddComponent<game::GlassDO>();
        g->Health = 10;
        g->MaxDamage = 100;
        g->SoundShardsType = type;
        return g;
    };
    auto* first = addGlass("Windscreen", game::GlassShardsType::Hard);
    auto* second = addGlass("Rear", game::GlassShardsType::Hard);
    auto* mute = addGlass("Mirror", game::GlassShardsType::None);
    Start();
    auto oneShots = [&] {
        int n = 0;
        for (auto* s : engine->FindObjectsOfType<engine::AudioSource>())
            if (s->Node()->Name == "One shot audio") ++n;
        return n;
    };
    const double before = Energy(Listen(0.3f));
    mute->SetDamage(100);
    Tick();
    EXPECT_EQ(oneShots(), 0);
    first->SetDamage(100);
    Tick();
    EXPECT_EQ(oneShots(), 1);
    second->SetDamage(100);
    Tick();
    EXPECT_EQ(oneShots(), 1) << "a second hard break within 0.5 s";
    Settle();
    EXPECT_GT(Energy(Listen(0.3f)), 20 * before + 1e-6);
}

// Sound setting 0 silences the effects and keeps the music, and the reverse.
TEST_F(VehicleSound, SoundSliderSilencesEffectsNotMusic) {
    auto* audioNode = engine::SceneNode::Create("Audio");
    auto* music = audioNode->AddComponent<engine::AudioSource>();
    music->PlayOnAwake = false;
    music->Clip = Tone(220);
    music->Loop = true;
    auto* manager = audioNode->AddComponent<game::AudioManager>();
    manager->_musicSource.Reset(music);
    MakeCar();
    sfx->EngineSourceRef.Reset(AddSource(root, "Engine", Tone(700)));
    sfx->LowEngineClip = sfx->EngineSourceRef->Clip;
    car->EngineIsOn = true;
    Start();
    music->Play();
    auto levels = [&](float sound, float musicSetting) {
        manager->SetSoundVolume(sound);
        manager->SetMusicVolume(musicSetting);
        Tick(3);
        Settle();
        auto heard = Listen(0.5f);
        return std::pair{ToneLevel(heard, 700 * sfx->EngineSources[0]->Pitch), ToneLevel(heard, 220)};
    };
    auto [engineOn, musicOn] = levels(1, 1);
    ASSERT_GT(engineOn, 0.01f);
    ASSERT_GT(musicOn, 0.01f);
    auto [engineMuted, musicKept] = levels(0, 1);
    EXPECT_LT(engineMuted, engineOn * 0.01f);
    EXPECT_NEAR(musicKept, musicOn, musicOn * 0.05f);
    auto [engineKept, musicMuted] = levels(1, 0);
    EXPECT_NEAR(engineKept, engineOn, engineOn * 0.05f);
    EXPECT_LT(musicMuted, musicOn * 0.01f);
}

// All four wheels skidding on sand: one sand source plays the skid clip and settles near 0.45; a
// ground with no sound of its own gets its own source with the first entry's clips.
TEST_F(VehicleSound, TyresSkidPerGroundAndAGroundWithoutASoundBorrowsTheFirst) {
    MakeCar(true);
    auto* wheelsSource = AddSource(root, "Wheels");
    sfx->WheelsEffectSourceRef.Reset(wheelsSource);
    auto asphaltRoll = Tone(150), asphaltSkid = Tone(900), sandRoll = Tone(120), sandSkid = Tone(600);
    auto ground = [](game::GroundType type, game::ClipPtr roll, game::ClipPtr skid) {
        game::GroundSound g;
        g.GroundType = type;
        g.IdleGroundClip = std::move(roll);
        g.SlipGroundClip = std::move(skid);
        return g;
    };
    sfx->GroundSounds = {ground(game::GroundType::Asphalt, asphaltRoll, asphaltSkid),
                         ground(game::GroundType::Sand, sandRoll, sandSkid)};
    Start();
    auto sand = std::make_shared<game::GroundConfig>();
    sand->GroundType = game::GroundType::Sand;
    for (auto* w : wheels) {
        w->SetCurrentGroundConfig(sand);
        w->SlipNormalized = 0.95f;
    }
    car->CurrentSpeed = 10;
    for (int f = 0; f < 60; ++f) {
        for (auto* w : wheels) w->SlipNormalized = 0.95f;
        Tick();
    }
    ASSERT_EQ(sfx->WheelSounds.count(game::GroundType::Sand), 1u);
    engine::AudioSource* s = sfx->WheelSounds[game::GroundType::Sand].Source.Get();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Clip, sandSkid);
    EXPECT_NEAR(s->Volume, 0.45f, 0.01f);
    EXPECT_TRUE(s->IsPlaying());

    auto desert = std::make_shared<game::GroundConfig>();
    desert->GroundType = game::GroundType::Desert;
    wheels[0]->SetCurrentGroundConfig(desert);
    wheels[0]->SlipNormalized = 0;
    Tick(30);
    ASSERT_EQ(sfx->WheelSounds.count(game::GroundType::Desert), 1u);
    engine::AudioSource* d = sfx->WheelSounds[game::GroundType::Desert].Source.Get();
    EXPECT_NE(d, s);
    EXPECT_EQ(d->Clip, asphaltRoll);
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_TRUE(s->IsPlaying()) << "the sand source keeps its own voice";
}

// A scrape lasts 0.5 s of level time after its last contact, fading linearly.
TEST_F(VehicleSound, ScrapeFadesOutAfterTheLastContact) {
    MakeCar();
    sfx->FrictionEffectSourceRef.Reset(AddSource(root, "Friction"));
    sfx->DefaultFrictionClip = Tone(1500);
    Start();
    car->CurrentSpeed = 15;  // s = 0.5
    engine::Collision c;
    c.RelativeVelocity = {0, 0, -15};
    sfx->PlayFrictionSound(c, 15);
    engine::AudioSource* src = sfx->FrictionSounds.begin()->second.Source.Get();
    Tick();
    EXPECT_TRUE(src->IsPlaying());
    RunFor(0.25);
    EXPECT_NEAR(src->Volume, 0.5f * 0.5f, 0.05f);
    EXPECT_NEAR(src->Pitch, 0.8f, 1e-4f);
    RunFor(0.3);
    EXPECT_FALSE(src->IsPlaying());
}

// A car without a turbo never whines; with one, whine follows the boost pressure.
TEST_F(VehicleSound, TurboWhinesOnlyOnACarWithATurbo) {
    for (bool turbo : {false, true}) {
        SCOPED_TRACE(turbo);
        MakeCar();
        sfx->TurboSource.Reset(AddSource(root, "Turbo", Tone(2400)));
        car->Engine.EnableTurbo = turbo;
        Start();
        car->CurrentTurbo = 0.8f;
        car->CurrentAcceleration = 1;
        Tick(3);
        EXPECT_EQ(sfx->TurboSource->IsPlaying(), turbo);
        if (turbo) {
            EXPECT_NEAR(sfx->TurboSource->Volume, 0.8f * 0.5f * 0.5f, 1e-4f);
            EXPECT_NEAR(sfx->TurboSource->Pitch, 1.3f, 1e-4f);
        }
        engine::SceneNode::Destroy(root);
        Tick();
    }
}

}  // namespace

namespace {

// Boost roars only while boosting, on a car that has it; the wind rises with the player's speed only.
TEST_F(VehicleSound, BoostWhileBoostingAndWindAtThePlayersSpeed) {
    MakeCar();
    sfx->BoostSource.Reset(AddSource(root, "Boost", Tone(300)));
    sfx->SpeedWindSource.Reset(AddSource(root, "Wind", Tone(500)));
    car->Engine.EnableBoost = true;
    Start();
    car->InBoost = true;
    Tick();
    EXPECT_TRUE(sfx->BoostSource->IsPlaying());
    car->InBoost = false;
    Tick();
    EXPECT_FALSE(sfx->BoostSource->IsPlaying());

    struct Case {
        bool player;
        float speed, volume, pitch;
        bool playing;
    } cases[] = {{true, 10, 0, 0.4f, false}, {true, 60, 0.5f, 0.95f, true}, {true, 120, 1, 1.5f, true}, {false, 60, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        car->IsPlayerVehicle = c.player;
        car->CurrentSpeed = c.speed;
        Tick();
        EXPECT_EQ(sfx->SpeedWindSource->IsPlaying(), c.playing);
        if (c.player) {
            EXPECT_NEAR(sfx->SpeedWindSource->Volume, c.volume, 1e-4f);
            EXPECT_NEAR(sfx->SpeedWindSource->Pitch, c.pitch, 1e-4f);
        }
    }
}

}  // namespace
