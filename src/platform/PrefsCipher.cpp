/*
 * Packs a plaintext into one self-contained sealed file and unpacks it again with libsodium's
 * XChaCha20-Poly1305. Seal fills a single buffer with header, nonce and ciphertext plus tag; Open
 * checks the same layout from the front before it decrypts. Both feed the header in as associated
 * data, so a changed header byte fails authentication too. Init has to succeed before keys are
 * made or data is sealed, and the object wipes its key copy when destroyed.
 */
#include "platform/PrefsCipher.h"

#include <sodium.h>

namespace platform {
namespace {
constexpr unsigned char Magic[4] = {'W', 'P', 'P', 'F'};

// PrefsCipher.h gives these sizes as plain numbers without including libsodium; a mismatch stops
// the build here instead of shifting the buffer offsets below.
static_assert(PrefsCipher::KeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(PrefsCipher::NonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(PrefsCipher::TagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

void WriteHeader(unsigned char* out) {
    for (int i = 0; i < 4; ++i) out[i] = Magic[i];
    out[4] = PrefsCipher::Version;
    out[5] = out[6] = out[7] = 0;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
}  // namespace

// sodium_init returns 1 when it has already run, so repeated calls also give true.
bool PrefsCipher::Init() { return sodium_init() >= 0; }

PrefsCipher::Key PrefsCipher::RandomKey() {
    Key key{};
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return key;
}

std::optional<PrefsCipher::Key> PrefsCipher::KeyFromHex(std::string_view hex) {
    if (hex.size() != KeyBytes * 2) return std::nullopt;
    Key key{};
    size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at the first non-hex character and can still
    // return 0. 62 digits followed by "zz" pass the size check but yield 31 bytes, which the
    // length test rejects.
    if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
        len != KeyBytes || end != hex.data() + hex.size()) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

PrefsCipher::PrefsCipher(const Key& key) : _key(key) {}

PrefsCipher::~PrefsCipher() { sodium_memzero(_key.data(), _key.size()); }

std::string PrefsCipher::Seal(std::string_view plaintext) const {
    // A 5-byte plaintext takes 8 + 24 + 5 + 16 = 53 bytes.
    std::string out(HeaderBytes + NonceBytes + plaintext.size() + TagBytes, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    WriteHeader(p);
    // The nonce must differ on every call under one key, or the encryption loses its secrecy.
    randombytes_buf(p + HeaderBytes, NonceBytes);
    unsigned long long cipherLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(p + HeaderBytes + NonceBytes, &cipherLen, Bytes(plaintext),
                                               plaintext.size(), p, HeaderBytes, nullptr,
                                               p + HeaderBytes, _key.data());
    out.resize(HeaderBytes + NonceBytes + static_cast<size_t>(cipherLen));
    return out;
}

std::optional<std::string> PrefsCipher::Open(std::string_view file, std::string& error) const {
    if (file.empty()) {
        error = "is empty";
        return std::nullopt;
    }
    if (file.size() < HeaderBytes) {
        error = "is truncated";
        return std::nullopt;
    }
    const unsigned char* p = Bytes(file);
    for (int i = 0; i < 4; ++i) {
        if (p[i] != Magic[i]) {
            error = "is not a prefs file";
            return std::nullopt;
        }
    }
    if (p[4] != Version) {
        error = "has unsupported version " + std::to_string(p[4]);
        return std::nullopt;
    }
    // The smallest valid file is 48 bytes, an empty plaintext. This check also keeps the
    // subtractions below from wrapping around.
    if (file.size() < HeaderBytes + NonceBytes + TagBytes) {
        error = "is truncated";
        return std::nullopt;
    }
    size_t cipherLen = file.size() - HeaderBytes - NonceBytes;
    std::string plain(cipherLen - TagBytes, '\0');
    unsigned long long plainLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainLen,
                                                   nullptr, p + HeaderBytes + NonceBytes, cipherLen, p,
                                                   HeaderBytes, p + HeaderBytes, _key.data()) != 0) {
        // A cut-off tail, a changed byte and a different key all look the same here.
        error = "failed authentication (tampered, truncated or wrong key)";
        return std::nullopt;
    }
    plain.resize(static_cast<size_t>(plainLen));
    return plain;
}

}  // namespace platform
