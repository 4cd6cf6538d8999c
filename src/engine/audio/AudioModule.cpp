/*
 * Plays the voices of registered sources through OpenAL, into a loopback mix, or as bookkeeping
 * only. StartVoice gives a voice an OpenAL source and a cached buffer; where either is lacking,
 * the voice stays virtual and a clock advances it. AfterFrame then reads the listener, moves
 * virtual voices on, drops finished one-shots, pushes gain, pitch, direction and pause to OpenAL,
 * and appends the frame's mix to an open capture. Voices live in the sources and the module holds
 * bare source pointers, so a source must unregister before it dies and the module detaches those
 * left when it goes.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include <dlfcn.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"

namespace engine {
namespace {

AudioModule* g_instance = nullptr;

constexpr float MinPitch = 0.01f;
constexpr float MaxPitch = 10.0f;  // past this OpenAL's resampler clamps anyway

// The sound libraries print their own diagnostics to the console while they look for a device
// (a dozen lines on a machine without one). The game says it once, in its own log.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Runs its body once per process, since the log level and the error handler are process-wide. The
// last argument of setenv is 0, so a level already set in the environment wins.
void SilenceLibraryLogs() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Kept open: the handler lives in the library, which the sound library loads again later.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&QuietAlsa);
}

// Yields null when the library lacks the function, so callers test the result before use. A null
// device asks for functions needed before a device is open.
template <class F>
F AlcProc(ALCdevice* device, const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

}  // namespace

struct AudioModule::Impl {
    AudioOutput Output = AudioOutput::Silent;
    int Rate = 0;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    // Set by OpenLoopback before Output becomes Loopback, so RenderSamples can call it without a
    // null test.
    LPALCRENDERSAMPLESSOFT Render = nullptr;
    bool FloatBuffers = false;
    std::vector<AudioSource*> Sources;
    std::vector<StartedSound> Started;
    struct Buffer {
        // Weak, so the cache does not keep a clip alive; SweepBuffers deletes the OpenAL buffer
        // once the last owner is gone.
        std::weak_ptr<AudioClip> Clip;
        ALuint Id = 0;
    };
    // Keyed by clip id, so all voices of one clip share one upload.
    std::unordered_map<uint64_t, Buffer> Buffers;
    // Capture to a WAV file: the stream, frames written and the fraction of a frame owed.
    std::ofstream Capture;
    std::string CapturePath;
    uint32_t CapturedFrames = 0;
    double CaptureDebt = 0;
    Vec3 ListenerPosition{0};
    Quat ListenerRotation{1, 0, 0, 0};

    bool Open() const { return Output != AudioOutput::Silent; }

    // The context must be current first: the distance model and the extension query both act on
    // the current context.
    void SetUpContext() {
        alcMakeContextCurrent(Context);
        // Fall-off and panning are worked out here (spatial blend needs both), so OpenAL's own
        // distance model is off and every source sits at a unit direction around the listener.
        alDistanceModel(AL_NONE);
        FloatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    }

    // Also cleans up after a half-finished open, so each handle is tested. The order matters:
    // OpenAL will not destroy a current context properly, nor close a device that still has one.
    void GoSilent() {
        if (Context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(Context);
        }
        if (Device) alcCloseDevice(Device);
        Context = nullptr;
        Device = nullptr;
        Render = nullptr;
        Output = AudioOutput::Silent;
        Rate = 0;
    }

    void OpenDefault() {
        const char* env = std::getenv("WP_AUDIO");
        // Checked before the device is opened, so this setting gives the silent path even on a
        // machine with sound.
        if (env && std::strcmp(env, "null") == 0) {
            Log::Warning("No sound device: running silent");
            return;
        }
        Device = alcOpenDevice(nullptr);
        if (Device) Context = alcCreateContext(Device, nullptr);
        if (!Device || !Context) {
            GoSilent();
            Log::Warning("No sound device: running silent");
            return;
        }
        Output = AudioOutput::Device;
        SetUpContext();
        // The mix rate is the device's choice here, so it is read back rather than requested.
        ALCint rate = 0;
        alcGetIntegerv(Device, ALC_FREQUENCY, 1, &rate);
        Rate = rate;
    }

    void OpenLoopback(int sampleRate) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Error("Audio: ALC_SOFT_loopback is missing; running silent");
            return;
        }
        auto open = AlcProc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
        auto supported = AlcProc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
        Render = AlcProc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
        if (open) Device = open(nullptr);
        // The order of the tests matters: supported is called only once the device and both
        // functions are known to exist.
        if (!Device || !supported || !Render || !supported(Device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            GoSilent();
            Log::Error("Audio: cannot open a stereo float loopback device at " + std::to_string(sampleRate) +
                       " Hz; running silent");
            return;
        }
        std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, sampleRate};
        // Plain stereo panning: the tests compare channel levels, which HRTF filtering would blur.
        if (alcIsExtensionPresent(Device, "ALC_SOFT_HRTF")) {
            attrs.push_back(ALC_HRTF_SOFT);
            attrs.push_back(ALC_FALSE);
        }
        // OpenAL reads the attribute list as key and value pairs up to a zero, so this must come
        // after the optional pair.
        attrs.push_back(0);
        Context = alcCreateContext(Device, attrs.data());
        if (!Context) {
            GoSilent();
            Log::Error("Audio: cannot create the loopback context; running silent");
            return;
        }
        Output = AudioOutput::Loopback;
        Rate = sampleRate;
        SetUpContext();
    }

    // Returns the clip's buffer, uploading it on first use, or 0 on failure, which StartVoice
    // takes as "stay virtual". Failures are not cached, so the next start tries again.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = Buffers.find(clip->Id());
        if (it != Buffers.end()) return it->second.Id;
        // OpenAL keeps an error until it is read; clearing it makes the check below report on
        // alGenBuffers alone.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        const auto& s = clip->Samples();
        const bool stereo = clip->Channels() == 2;
        if (FloatBuffers) {
            ALenum format = alGetEnumValue(stereo ? "AL_FORMAT_STEREO_FLOAT32" : "AL_FORMAT_MONO_FLOAT32");
            alBufferData(id, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(float)), clip->SampleRate());
        } else {
            // Without float support samples become 16-bit: 0.5 gives 16383.5, rounded to 16384,
            // and 1.5 is clamped to 32767 instead of wrapping round to a negative value.
            std::vector<int16_t> pcm(s.size());
            for (size_t i = 0; i < s.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(math::Clamp(s[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->SampleRate());
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            Log::WarningOnce("Audio: a clip could not be uploaded; it plays silent");
            return 0;
        }
        Buffers[clip->Id()] = {clip, id};
        return id;
    }

    // A voice holds its clip for as long as its OpenAL source has the buffer attached, so an
    // expired clip means no voice still uses the buffer. OpenAL refuses to delete an attached one.
    void SweepBuffers() {
        for (auto it = Buffers.begin(); it != Buffers.end();) {
            if (it->second.Clip.expired()) {
                alDeleteBuffers(1, &it->second.Id);
                it = Buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // With no active listener, or one without a node, sounds are heard from the origin, unrotated.
    void UpdateListener() {
        AudioListener* l = AudioListener::Active();
        if (l && l->Node()) {
            ListenerPosition = l->Node()->Position();
            ListenerRotation = l->Node()->Rotation();
        } else {
            ListenerPosition = Vec3{0};
            ListenerRotation = Quat{1, 0, 0, 0};
        }
    }

    // A source's own pause holds its voices whatever the listener does; IgnoreListenerPause
    // exempts it only from the listener's pause.
    static bool HeldByPause(const AudioSource& s) {
        return s.IsPaused() || (AudioListener::Paused() && !s.IgnoreListenerPause);
    }

    // Pushes the source's current fields to one voice. Virtual voices have nothing to push to and
    // return at once.
    void Apply(const AudioSource& s, AudioVoice& v) {
        if (!v.AlSource) return;
        // Mute zeroes the gain instead of stopping the voice, so the clip keeps its place and is
        // heard mid-way when unmuted.
        float gain = s.Mute ? 0.0f : s.Volume * v.VolumeScale;
        if (!s.IgnoreListenerVolume) gain *= AudioListener::Volume();
        const float blend = math::Clamp01(s.SpatialBlend);
        Vec3 dirAl{0, 0, -1};
        if (blend > 0 && s.Node()) {
            // The inverse rotation turns the world offset into the listener's own frame, which is
            // what a listener-relative OpenAL source expects.
            Vec3 local = glm::inverse(ListenerRotation) * (s.Node()->Position() - ListenerPosition);
            float d = glm::length(local);
            // The floor keeps the fall-off from collapsing to zero when MinDistance is 0, and maxD
            // is never below minD, so the attenuation stays at or below 1.
            float minD = std::max(s.MinDistance, 1e-3f);
            float maxD = std::max(s.MaxDistance, minD);
            // With distances 1 and 500, a source 4 m away gets 1/4, and anything past 500 m stays
            // at 1/500 instead of fading out. At blend 0.5 the 1/4 becomes 0.625 on the next line.
            float atten = d <= minD ? 1.0f : minD / std::min(d, maxD);
            gain *= math::LerpUnclamped(1.0f, atten, blend);
            // Turn the heard direction from straight ahead toward the real one as the blend rises.
            Vec3 dir = d > 1e-4f ? local / d : math::Forward;
            Vec3 b = math::Forward + (dir - math::Forward) * blend;
            // A source straight behind at blend 0.5 cancels forward exactly and leaves a zero
            // vector, which cannot be normalised; it is then heard from ahead.
            b = glm::length(b) > 1e-4f ? glm::normalize(b) : math::Forward;
            dirAl = {b.x, b.y, -b.z};  // OpenAL looks down -Z; we look down +Z
        }
        alSourcef(v.AlSource, AL_GAIN, std::max(gain, 0.0f));
        alSourcef(v.AlSource, AL_PITCH, math::Clamp(s.Pitch, MinPitch, MaxPitch));
        alSource3f(v.AlSource, AL_POSITION, dirAl.x, dirAl.y, dirAl.z);
        if (!v.Playing) return;
        // Only a mismatch between the wanted and the actual state is corrected. A source that has
        // played to its end reads AL_STOPPED and matches neither branch, so it is not restarted
        // here.
        ALint state = AL_STOPPED;
        alGetSourcei(v.AlSource, AL_SOURCE_STATE, &state);
        bool hold = HeldByPause(s);
        if (hold && state == AL_PLAYING) alSourcePause(v.AlSource);
        else if (!hold && state == AL_PAUSED) alSourcePlay(v.AlSource);
    }

    void ApplyAll(AudioSource& s) {
        Apply(s, s.MainVoice());
        for (auto& v : s.OneShots()) Apply(s, v);
    }

    // Virtual voices follow real time (like a real device would), not the scaled game clock.
    void AdvanceVirtual(const AudioSource& s, AudioVoice& v, float dt) {
        // Voices with an OpenAL source are timed by OpenAL, and held ones must keep their place,
        // so neither is advanced.
        if (v.AlSource || !v.Playing || !v.Clip || HeldByPause(s)) return;
        v.Time += static_cast<double>(dt) * math::Clamp(s.Pitch, MinPitch, MaxPitch);
        const double len = v.Clip->Length();
        if (v.Time < len) return;
        // Keeps the overshoot: a 2 s loop that reaches 2.3 s goes on from 0.3 s. The length test
        // avoids fmod by zero for an empty clip.
        if (v.Looping && len > 0) v.Time = std::fmod(v.Time, len);
        else {
            v.Playing = false;
            v.Time = 0;
        }
    }
};

AudioModule::AudioModule() : AudioModule(AudioOutput::Device, 0) {}

AudioModule::AudioModule(AudioOutput output, int sampleRate) : _impl(std::make_unique<Impl>()) {
    if (g_instance) Log::Warning("A second AudioModule replaces the first");
    g_instance = this;
    AudioListener::ResetGlobals();
    // Before any call into the sound library: it reads its log setting once, at its first use.
    if (output != AudioOutput::Silent) SilenceLibraryLogs();
    if (output == AudioOutput::Device) _impl->OpenDefault();
    else if (output == AudioOutput::Loopback) _impl->OpenLoopback(sampleRate);
}

namespace {
// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void Put32(std::ofstream& f, uint32_t v) {
    const char b[4] = {char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char((v >> 24) & 255)};
    f.write(b, 4);
}
void Put16(std::ofstream& f, uint16_t v) {
    const char b[2] = {char(v & 255), char((v >> 8) & 255)};
    f.write(b, 2);
}
// 16-bit stereo PCM; the sizes are written again when the capture closes.
void WavHeader(std::ofstream& f, int rate, uint32_t frames) {
    f.seekp(0);
    f.write("RIFF", 4);
    // Counts everything after the first 8 bytes: 36 bytes of header plus 4 per stereo frame, so
    // 100 frames give 436.
    Put32(f, 36 + frames * 4);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, 2);
    Put32(f, static_cast<uint32_t>(rate));
    Put32(f, static_cast<uint32_t>(rate) * 4);
    Put16(f, 4);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, frames * 4);
}
}  // namespace

// If the loopback or the file cannot be opened, the caller still gets a working module, just
// without a capture.
std::unique_ptr<AudioModule> AudioModule::CreateCapture(const std::string& path, int sampleRate) {
    auto m = CreateLoopback(sampleRate);
    if (m->Output() != AudioOutput::Loopback) return m;
    m->_impl->Capture.open(path, std::ios::binary | std::ios::trunc);
    if (!m->_impl->Capture) {
        Log::Error("Audio: cannot write the capture file " + path);
        return m;
    }
    m->_impl->CapturePath = path;
    // Written with zero frames to reserve the 44 header bytes, so that samples land right after
    // them; the destructor fills in the real sizes.
    WavHeader(m->_impl->Capture, sampleRate, 0);
    return m;
}

// The order matters: the WAV header needs Rate, which GoSilent clears; voices must let go of their
// buffers before these are deleted; and both deletions need the context still current.
AudioModule::~AudioModule() {
    if (_impl->Capture.is_open()) {
        WavHeader(_impl->Capture, _impl->Rate, _impl->CapturedFrames);
        _impl->Capture.close();
        Log::Info("Audio: wrote " + std::to_string(_impl->CapturedFrames / std::max(_impl->Rate, 1)) + " s of sound to " +
                  _impl->CapturePath);
    }
    for (AudioSource* s : std::vector<AudioSource*>(_impl->Sources)) {
        ReleaseVoice(s->MainVoice());
        for (auto& v : s->OneShots()) ReleaseVoice(v);
        // Clears the source's module pointer, so its later Unregister does not call into a
        // destroyed module.
        s->DetachFromModule();
    }
    _impl->Sources.clear();
    if (_impl->Open()) {
        for (auto& [id, b] : _impl->Buffers) alDeleteBuffers(1, &b.Id);
        _impl->Buffers.clear();
        _impl->GoSilent();
    }
    // A newer module may have taken over the pointer, and that one must stay reachable.
    if (g_instance == this) g_instance = nullptr;
}

std::unique_ptr<AudioModule> AudioModule::CreateLoopback(int sampleRate) {
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<AudioModule>(new AudioModule(AudioOutput::Loopback, sampleRate));
}

std::unique_ptr<AudioModule> AudioModule::CreateSilent() {
    return std::unique_ptr<AudioModule>(new AudioModule(AudioOutput::Silent, 0));
}

AudioModule* AudioModule::Instance() { return g_instance; }
AudioOutput AudioModule::Output() const { return _impl->Output; }
int AudioModule::SampleRate() const { return _impl->Rate; }

// Each call advances the mix. During a capture, frames taken by a direct call are therefore absent
// from the file, which gets only what AfterFrame renders.
std::vector<float> AudioModule::RenderSamples(int frames) {
    if (_impl->Output != AudioOutput::Loopback || frames <= 0) return {};
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    _impl->Render(_impl->Device, out.data(), frames);
    return out;
}

// Must run each frame even with a device: it is what retires finished one-shots, resumes or holds
// voices after pause changes, and destroys temporary sources.
void AudioModule::AfterFrame() {
    Impl& m = *_impl;
    m.UpdateListener();
    const float dt = Time::UnscaledDeltaTime();
    std::vector<AudioSource*> done;
    for (AudioSource* s : std::vector<AudioSource*>(m.Sources)) {
        AudioVoice& main = s->MainVoice();
        m.AdvanceVirtual(*s, main, dt);
        // Clears the flag of a clip that OpenAL has finished; virtual voices clear theirs in
        // AdvanceVirtual.
        if (main.Playing && !VoiceActive(main)) main.Playing = false;
        auto& shots = s->OneShots();
        for (auto& v : shots) m.AdvanceVirtual(*s, v, dt);
        for (auto it = shots.begin(); it != shots.end();) {
            if (VoiceActive(*it)) {
                ++it;
            } else {
                ReleaseVoice(*it);
                it = shots.erase(it);
            }
        }
        m.ApplyAll(*s);
        // IsPlaying is false while paused, so without the IsPaused test a paused temporary source
        // would be destroyed before its end. Destruction waits until after the loop because a
        // dying source unregisters itself.
        if (s->DestroyWhenDone() && !s->IsPlaying() && !s->IsPaused()) done.push_back(s);
    }
    for (AudioSource* s : done)
        if (s->Node()) SceneNode::Destroy(s->Node());
    if (m.Open()) m.SweepBuffers();
    if (m.Capture.is_open()) {
        // Carries the fraction of a frame over so the file does not drift from real time. At 48000
        // Hz a 0.0167 s frame owes 801.6: 801 are rendered, 0.6 is kept, and the next such frame
        // renders 802.
        m.CaptureDebt += static_cast<double>(dt) * m.Rate;
        int frames = static_cast<int>(m.CaptureDebt);
        m.CaptureDebt -= frames;
        std::vector<float> mix = RenderSamples(frames);
        std::vector<int16_t> pcm(mix.size());
        for (size_t i = 0; i < mix.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(math::Clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
        m.Capture.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
        m.CapturedFrames += static_cast<uint32_t>(frames);
    }
}

int AudioModule::PlayingSourceCount() const {
    int n = 0;
    for (AudioSource* s : _impl->Sources)
        if (s->IsPlaying()) ++n;
    return n;
}

// Ignores a source already in the list; a duplicate would be advanced twice a frame.
void AudioModule::RegisterSource(AudioSource* source) {
    if (std::find(_impl->Sources.begin(), _impl->Sources.end(), source) == _impl->Sources.end())
        _impl->Sources.push_back(source);
}

void AudioModule::UnregisterSource(AudioSource* source) { std::erase(_impl->Sources, source); }

// Swapping empties the list as well, which makes room for new entries after it was full.
std::vector<StartedSound> AudioModule::TakeStartedSounds() {
    std::vector<StartedSound> out;
    out.swap(_impl->Started);
    return out;
}

// Starts or restarts a voice from the beginning. Every early return leaves it marked as playing,
// so a voice that has no OpenAL source runs on the clock and still ends on time.
void AudioModule::StartVoice(AudioSource& source, AudioVoice& voice) {
    Impl& m = *_impl;
    // Recorded before any device check, so silent runs report the same sounds.
    if (voice.Clip && m.Started.size() < MaxStartedSounds)
        m.Started.push_back({voice.Clip, source.Node(), source.Node() ? source.Node()->Position() : Vec3(0),
                             source.Volume * voice.VolumeScale, source.Pitch, voice.Looping,
                             source.Node() ? source.Node()->InstanceId() : 0});
    voice.Time = 0;
    voice.Playing = true;
    if (!m.Open() || !voice.Clip) return;
    ALuint buffer = m.BufferFor(voice.Clip);
    if (!buffer) return;
    if (!voice.AlSource) {
        alGetError();
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            Log::WarningOnce("Audio: out of device voices; extra sounds play silent");
            return;
        }
        voice.AlSource = id;
        // Makes the position relative to the listener, matching the directions Apply computes.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    // A restarted voice keeps its OpenAL source, and OpenAL rejects a new buffer on one that is
    // playing or paused.
    alSourceStop(voice.AlSource);
    alSourcei(voice.AlSource, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.AlSource, AL_LOOPING, voice.Looping ? AL_TRUE : AL_FALSE);
    m.UpdateListener();
    // Applied before playing so the first samples already have the right gain and direction.
    m.Apply(source, voice);
    alSourcePlay(voice.AlSource);
    // Played and then paused, so the state is AL_PAUSED: VoiceActive counts it as alive and Apply
    // can resume it later.
    if (Impl::HeldByPause(source)) alSourcePause(voice.AlSource);
}

// Keeps the OpenAL source for the next start, whereas ReleaseVoice gives it back.
void AudioModule::StopVoice(AudioVoice& voice) {
    voice.Playing = false;
    voice.Time = 0;
    if (voice.AlSource) alSourceStop(voice.AlSource);
}

void AudioModule::ReleaseVoice(AudioVoice& voice) {
    if (voice.AlSource) {
        alSourceStop(voice.AlSource);
        alDeleteSources(1, &voice.AlSource);
        voice.AlSource = 0;
    }
    voice.Playing = false;
}

// A paused voice counts as active, or AfterFrame would discard held one-shots. A virtual voice is
// active until AdvanceVirtual clears its flag.
bool AudioModule::VoiceActive(const AudioVoice& voice) const {
    if (!voice.Playing) return false;
    if (!voice.AlSource) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.AlSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

float AudioModule::VoiceTime(const AudioVoice& voice) const {
    if (!voice.AlSource) return static_cast<float>(voice.Time);
    ALfloat t = 0;
    alGetSourcef(voice.AlSource, AL_SEC_OFFSET, &t);
    return t;
}

// Refreshes the listener first, because Apply works from its cached position and rotation.
void AudioModule::SyncSource(AudioSource& source) {
    _impl->UpdateListener();
    _impl->ApplyAll(source);
}

void AudioModule::SyncAll() {
    _impl->UpdateListener();
    for (AudioSource* s : _impl->Sources) _impl->ApplyAll(*s);
}

}  // namespace engine
