// The input-track loader (--input).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/InputTrack.h"

// Resets the log, then parses the raw bytes as one input track; what the parser returns is not
// looked at.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    (void)engine::InputTrack::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    return 0;
}
