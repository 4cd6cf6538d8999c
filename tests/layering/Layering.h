#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layering {

/// The engine's folders, lowest first: a folder may include only the folders before it.
/// engine/app also sits above platform. A new engine folder must be placed here (and in
/// docs/Architecture.md) before it builds.
extern const std::vector<std::string> EngineOrder;

/// The layer a path under src/ belongs to: "engine/<folder>", "platform", "content/<folder>",
/// "game", or "" for anything else.
std::string LayerOf(const std::string& pathUnderSrc);

/// Why `from` may not include `header` (as written between the quotes or angle brackets), or ""
/// when it may. `angled` says which brackets were used.
std::string Violation(const std::string& from, const std::string& header, bool angled);

/// Every forbidden include under srcDir, one line each: "file:line: #include ... (reason)".
std::vector<std::string> Scan(const std::filesystem::path& srcDir);

}  // namespace layering
