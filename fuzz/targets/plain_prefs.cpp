// The plain settings reader: the fuzz input is settings.json.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/PlainPrefs.h"

// Writes the input to a scratch file, opens the plain settings reader on it, then asks for an int,
// a float and a string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string path = fuzz::ScratchDir() + "/settings.json";
    fuzz::WriteScratch(path, data, size);
    platform::PlainPrefs prefs(path);
    (void)prefs.GetInt("Quality");
    (void)prefs.GetFloat("MusicVolume");
    (void)prefs.GetString("Language");
    return 0;
}
