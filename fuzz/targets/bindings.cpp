// The input bindings loader (assets/input/bindings.json).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/InputBindings.h"

// Silences and resets the log, then hands the raw bytes to the bindings parser as text and ignores
// the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    (void)engine::InputBindings::Parse(std::string(reinterpret_cast<const char*>(data), size), "input/bindings.json");
    return 0;
}
