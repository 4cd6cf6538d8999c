// The encrypted store's file reader. The first byte picks the mode: even, the rest is the prefs file
// itself; odd, the rest is plaintext sealed with the store's key, so the typed-JSON layer behind the
// authentication is reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/PrefsCipher.h"
#include "platform/PrefsStore.h"

namespace {
const std::string KeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const bool init = platform::PrefsCipher::Init();
    if (!init) return 0;
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        static platform::PrefsCipher cipher(*platform::PrefsCipher::KeyFromHex(KeyHex));
        bytes = cipher.Seal(bytes);
    }
    platform::PrefsStoreOptions o;
    o.Path = fuzz::ScratchDir() + "/prefs.dat";
    o.KeyHex = KeyHex;
    o.UseEnvironmentKey = false;
    fuzz::WriteScratch(o.Path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    platform::PrefsStore store(o);
    // Reads of every type, as the game makes them.
    (void)store.GetInt("RP");
    (void)store.GetFloat("volume");
    (void)store.GetString("quests");
    (void)store.GetBool("noAds");
    (void)store.HasKey("Quests");
    return 0;
}
