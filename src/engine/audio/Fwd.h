/*
 * Forward-declares the audio classes for headers that need only their names.
 */
#pragma once

namespace engine {
class AudioClip;
class AudioSource;
class AudioListener;
class AudioModule;
}  // namespace engine
