// The language loader (assets/lang/*.json).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/Localizer.h"

// Loads the bytes as language text into one localizer that is kept across inputs, and tries a
// lookup and a term count only when the load succeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static platform::Localizer localizer(WP_FUZZ_ASSETS "/lang");
    std::string error;
    if (localizer.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "lang/fz.json", "fz", error)) {
        (void)localizer.Localize("Play");
        (void)localizer.TermCount();
    }
    return 0;
}
