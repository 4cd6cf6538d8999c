/*
 * Fixes the keys and the byte-level file access that the prefs tests share, so that a store's
 * files can be spoiled and compared directly.
 */
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "platform/PrefsStore.h"
#include "support/TestPaths.h"

namespace platformtest {

inline const std::string KeyA = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
inline const std::string KeyB = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff000102030405060708090a0b0c0d0e0f";

// The environment key is off here, so a key variable set on the machine can't decide which key the
// store uses.
inline platform::PrefsStoreOptions Options(const std::string& dir, const std::string& keyHex = KeyA) {
    auto o = platform::PrefsStoreOptions::InFolder(dir);
    o.KeyHex = keyHex;
    o.UseEnvironmentKey = false;
    return o;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace platformtest
