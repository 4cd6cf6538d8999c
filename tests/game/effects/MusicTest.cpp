// The music follows the scenes and the loading screen, and all audio pauses with the focus.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/audio/AudioTestFixture.h"
#include "engine/core/Random.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MusicManager.h"
#include "game/frame/LoadingScreen.h"
#include "platform/PlainPrefs.h"

namespace {

// Searching backwards from position 0 can only match at the start, so this is a prefix test:
// "FreeRide2" passes and "Transition" does not.
bool IsFreeRide(const std::string& piece) { return piece.rfind("FreeRide", 0) == 0; }

// One node carries the source, both managers and the focus controller. The tests mostly drive them
// from outside, with scene changes, the loading screen's event, the engine's focus and the passing
// of time, and then read the playing piece or the rendered level.
class Music : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        platform::PlainPrefs::SetInstance(&prefs);
        // This name is what the first test expects as the previous scene once Menu is loaded.
        engine->SetActiveScene(std::make_unique<engine::Scene>("Init"));
        auto* node = engine::SceneNode::Create("Audio");
        source = node->AddComponent<engine::AudioSource>();
        source->PlayOnAwake = false;
        audioManager = node->AddComponent<game::AudioManager>();
        audioManager->_musicSource.Reset(source);
        music = node->AddComponent<game::MusicManager>();
        music->_menuClip = {"MenuTheme"};
        music->_arcadeClips = {{"Arcade1"}, {"Arcade2"}};
        music->_freeModeClips = {{"FreeRide1"}, {"FreeRide2"}, {"FreeRide3"}};
        music->_transitionClips = {{"Transition"}};
        node->AddComponent<game::FocusSoundController>();
        Tick();  // their first frame: the node moves to the kept scene
    }
    void TearDown() override {
        // The engine shuts down while the preferences are still installed, so scripts that go down
        // with it can still reach them.
        engine->Shutdown();
        platform::PlainPrefs::SetInstance(nullptr);
        AudioFixture::TearDown();
    }
    void LoadScene(const char* name) {
        engine->SetActiveScene(std::make_unique<engine::Scene>(name));
        // A few frames for the managers to notice the new scene.
        Tick(3);
    }
    // Raises the status event directly, so no loading screen has to exist in the scene.
    void ShowLoadingScreen() { game::LoadingScreen::LoadingScreenStatusChanged().Invoke(true); }
    // Loudness of half a second of the first channel, measured after the mix has settled so that a
    // fade does not count.
    float Level() {
        Settle();
        return audiotest::Rms(audiotest::Channel(Render(0.5f), 0));
    }

    platform::PlainPrefs prefs;
    engine::AudioSource* source = nullptr;
    game::AudioManager* audioManager = nullptr;
    game::MusicManager* music = nullptr;
};

TEST_F(Music, MenuThemeGivesWayToAFreeRidePieceAndPausesWithTheFocus) {
    LoadScene("Menu");
    EXPECT_EQ(music->PlayingPiece(), "MenuTheme");
    EXPECT_TRUE(source->Loop);
    EXPECT_EQ(music->PreviousSceneName(), "Init");
    EXPECT_GT(Level(), 0.01f) << "a fresh install plays at the volume the settings show";

    ShowLoadingScreen();
    Tick();
    EXPECT_EQ(music->PlayingPiece(), "Transition");
    LoadScene("PrototypeScene");
    // The source still holds the transition here, so this runs past its end, with 0.6 s to spare
    // for the next piece to start.
    RunFor(source->Clip->Length() + 0.6);
    EXPECT_TRUE(IsFreeRide(music->PlayingPiece())) << music->PlayingPiece();
    EXPECT_FALSE(source->Loop) << "the playlist moves on instead";
    EXPECT_GT(Level(), 0.01f);

    engine->SetFocus(false);
    Tick();
    // Practically silent, a hundred times below the level that counts as playing.
    EXPECT_LT(Level(), 1e-4f);
    engine->SetFocus(true);
    Tick();
    EXPECT_GT(Level(), 0.01f);
}

// The loading screen shown twice in a row plays one transition and changes the music once.
TEST_F(Music, LoadingScreenShownTwiceChangesTheMusicOnce) {
    LoadScene("Menu");
    LoadScene("PrototypeScene");  // no loading screen: the menu theme carries on
    ShowLoadingScreen();
    Tick(10);
    ShowLoadingScreen();
    Tick();
    EXPECT_EQ(music->PlayingPiece(), "Transition");
    // Taken while the transition is the source's clip; later the clip is the next piece.
    const float sting = source->Clip->Length();
    RunFor(sting + 0.6);
    const std::string first = music->PlayingPiece();
    ASSERT_TRUE(IsFreeRide(first)) << first;
    // A change left over from the second showing would replace the piece during this extra second.
    RunFor(1.0);
    EXPECT_EQ(music->PlayingPiece(), first);
}

// The challenges map gets an arcade track, looping, after the transition.
TEST_F(Music, ChallengesPlayAnArcadeTrackOnALoop) {
    LoadScene("Menu");
    ShowLoadingScreen();
    LoadScene("Challenges");
    RunFor(source->Clip->Length() + 0.6);
    const std::string piece = music->PlayingPiece();
    EXPECT_TRUE(piece == "Arcade1" || piece == "Arcade2") << piece;
    EXPECT_TRUE(source->Loop);
}

// Tracks of a list never repeat back to back; a list of one replays it.
TEST_F(Music, PlaylistNeverRepeatsTheTrackJustPlayed) {
    LoadScene("Menu");
    // Each round uses its own fixed seed, which tries many choices and keeps a failure repeatable.
    // In the first round the track before is the menu theme; from the second on it is one of the
    // three in the list, so the choice has to pass it over.
    for (int i = 0; i < 20; ++i) {
        engine::Random::Global().Seed(static_cast<uint64_t>(i) + 7);
        const std::string before = music->PlayingPiece();
        music->PlayClip(music->_freeModeClips);
        Tick();
        EXPECT_NE(music->PlayingPiece(), before);
        EXPECT_TRUE(IsFreeRide(music->PlayingPiece()));
    }
    // The only entry is the track already playing, so ruling it out would leave nothing to choose.
    music->PlayClip(std::vector<game::ClipInfo>{{music->PlayingPiece()}});
    Tick();
    EXPECT_TRUE(IsFreeRide(music->PlayingPiece()));
    music->PlayClip(std::vector<game::ClipInfo>{});  // nothing to choose: the track plays on
    EXPECT_TRUE(IsFreeRide(music->PlayingPiece()));
}

TEST_F(Music, VolumesAreClampedAndLimitersQuietenTheirSources) {
    auto* limited = engine::SceneNode::Create("Crowd");
    auto* crowd = limited->AddComponent<engine::AudioSource>();
    crowd->PlayOnAwake = false;
    limited->AddComponent<game::AudioVolumeLimiter>()->maxVolume = 1;
    // Both stored settings lie above the range, and the managers are expected to report them as 1.
    prefs.SetFloat("Sound", 1.4f);
    prefs.SetFloat("Music", 1.4f);
    LoadScene("Menu");  // the new scene's sources and the stored settings are read after it loads
    auto* other = engine::SceneNode::Create("Horn")->AddComponent<engine::AudioSource>();
    other->PlayOnAwake = false;
    engine->SetActiveScene(std::make_unique<engine::Scene>("PrototypeScene"));
    // Both pointers move on to nodes of the new scene, since the earlier ones belonged to a scene
    // that has been replaced.
    limited = engine::SceneNode::Create("Crowd");
    crowd = limited->AddComponent<engine::AudioSource>();
    crowd->PlayOnAwake = false;
    limited->AddComponent<game::AudioVolumeLimiter>()->maxVolume = 1;
    // The frames come after the nodes are added, so the new crowd source is there when volumes are
    // applied.
    Tick(3);
    EXPECT_FLOAT_EQ(audioManager->SoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audioManager->MusicVolume(), 1.0f);
    EXPECT_NEAR(source->Volume, 1.4f / 1.7f, 1e-4f);
    // With a limit of 1 the crowd plays at half the sound setting: 1.0 gives 0.5, and 0.6 below
    // gives 0.3.
    EXPECT_FLOAT_EQ(crowd->Volume, 0.5f);
    audioManager->SetSoundVolume(0.6f);
    // The new setting reaches the source at once, without a frame in between.
    EXPECT_FLOAT_EQ(crowd->Volume, 0.3f);
    EXPECT_NEAR(source->Volume, 1.4f / 1.7f, 1e-4f) << "the music source follows the music setting only";
    // The lower end is clamped as well: -2 becomes 0.
    audioManager->SetSoundVolume(-2);
    EXPECT_FLOAT_EQ(audioManager->SoundVolume(), 0.0f);
}

}  // namespace
