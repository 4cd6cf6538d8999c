#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/replay/ReplayData.h"

namespace engine {

/// Saved replays: a versioned binary file with a checksum over everything after the header.
/// Reading checks the size cap, the version, the checksum and every count and index inside.
namespace ReplayFile {
inline constexpr uint32_t Version = 1;
/// Larger files are refused before they are read.
inline constexpr uint64_t MaxBytes = 128ull << 20;

std::string Encode(const ReplayBuffer& buffer);
/// Null with a one-line reason in `error` for anything that is not a sound replay of this version.
std::optional<ReplayBuffer> Decode(const std::string& bytes, std::string& error);

bool Save(const ReplayBuffer& buffer, const std::string& path, std::string& error);
std::optional<ReplayBuffer> Load(const std::string& path, std::string& error);
}  // namespace ReplayFile

}  // namespace engine
