#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The folder saves live in: the --data-dir override, else $XDG_DATA_HOME/wreckpark,
/// else ~/.local/share/wreckpark.
class SaveFolder {
public:
    /// Reads an environment variable (nullptr when unset).
    using EnvLookup = std::function<const char*(const char*)>;

    /// The folder for these inputs, absolute and normalised; "" if none can be found.
    /// A relative $XDG_DATA_HOME is ignored, as the XDG rules ask.
    static std::string Resolve(std::string_view overrideDir, const EnvLookup& env);

    /// Set from --data-dir; "" goes back to the default.
    static void SetOverride(std::string dir);
    /// The resolved folder for this process (not created).
    static std::string Path();
    /// Path(), created with mode 0700 if missing; nullopt (logged) if it cannot be made.
    static std::optional<std::string> Ensure();
    /// Creates `dir` and any missing parents with mode 0700; true if it is a folder afterwards.
    static bool CreateFolder(const std::string& dir);
};

}  // namespace platform
