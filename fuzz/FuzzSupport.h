#pragma once
// Shared by the fuzz targets: one-time set-up and a scratch folder of this process.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"

#ifndef WP_FUZZ_ASSETS
#define WP_FUZZ_ASSETS "assets"
#endif

namespace fuzz {

/// Quiet log: a fuzzer feeds bad input on purpose, and every error line would be printed.
inline void QuietLog() {
    static const bool done = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)done;
    engine::Log::Reset();
}

/// A folder of this process for targets that read through real files.
inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        auto d = base / ("wreckpark-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace fuzz
