#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Upper bounds on what the game reads from disk. A file beyond its cap is refused with a clear error
/// rather than read: a stray device or a runaway file must not eat the machine's memory.
namespace limits {
constexpr size_t AssetJsonBytes = 64u << 20;   ///< scenes, templates, materials, bindings, settings
constexpr size_t InputTrackBytes = 64u << 20;  ///< --input tracks (a long recorded session stays well below)
constexpr size_t SaveBytes = 16u << 20;        ///< the encrypted store and the plain settings file
constexpr size_t LanguageBytes = 4u << 20;     ///< one language's texts
constexpr size_t MediaBytes = 256u << 20;      ///< sounds and fonts
/// Deepest [ ] / { } nesting accepted in any JSON the game reads. The data is nowhere near it; it
/// stays above two levels per scene node (object and "children") so the node limit speaks first,
/// and keeps recursive walks over a parsed value (copies, dumps) well inside the stack.
constexpr size_t JsonDepth = 1024;
}  // namespace limits

enum class FileReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };

struct FileReadResult {
    FileReadStatus Status = FileReadStatus::Failed;
    std::string Data;   ///< the bytes when Ok
    std::string Error;  ///< why not, for the log ("is missing", "is not a regular file", ...)
    bool Ok() const { return Status == FileReadStatus::Ok; }
};

/// Reads a whole regular file of at most maxBytes. The open never blocks (a FIFO or a device in the
/// file's place is refused, not waited on) and the size is checked before anything is read.
FileReadResult ReadWholeFile(const std::string& path, size_t maxBytes);

/// The deepest nesting of arrays and objects in JSON text (strings are skipped). Cheap, one pass:
/// run it before parsing so too-deep input is refused with a clear message.
size_t JsonNestingDepth(std::string_view text);

}  // namespace engine
