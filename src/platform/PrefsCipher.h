#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Seals and opens the prefs file format: an 8-byte header ("WPPF", version, 3 zero bytes) used as
/// associated data, a 24-byte random nonce, then XChaCha20-Poly1305 (IETF) ciphertext with its tag.
class PrefsCipher {
public:
    static constexpr size_t KeyBytes = 32;
    static constexpr size_t HeaderBytes = 8;
    static constexpr size_t NonceBytes = 24;
    static constexpr size_t TagBytes = 16;
    static constexpr unsigned char Version = 1;
    using Key = std::array<unsigned char, KeyBytes>;

    /// Initialises libsodium once; false if it cannot run (no usable random source).
    static bool Init();
    /// A fresh key from the system's secure random source (call Init first).
    static Key RandomKey();
    /// Exactly 64 hex digits → key. Nothing else is accepted.
    static std::optional<Key> KeyFromHex(std::string_view hex);

    explicit PrefsCipher(const Key& key);
    ~PrefsCipher();
    PrefsCipher(const PrefsCipher&) = delete;
    PrefsCipher& operator=(const PrefsCipher&) = delete;

    /// The whole file for `plaintext`, with a new random nonce.
    std::string Seal(std::string_view plaintext) const;
    /// The plaintext of a sealed file, or nullopt with `error` saying why (for the log).
    std::optional<std::string> Open(std::string_view file, std::string& error) const;

private:
    Key _key{};
};

}  // namespace platform
