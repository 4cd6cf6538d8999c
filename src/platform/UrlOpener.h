#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Opens web links in the player's browser. Only well-formed http and https URLs pass; the opener
/// itself is pluggable (the app installs the window system's; the default only logs).
class UrlOpener {
public:
    /// Opens a checked URL; true if it was handed over.
    using Opener = std::function<bool(const std::string& url)>;

    /// Checks and opens a URL; false (logged) if refused or if the opener failed.
    static bool OpenUrl(std::string_view url);
    /// True for "http://host..." or "https://host..." (any case) with only printable ASCII, no spaces.
    static bool IsAllowed(std::string_view url);
    /// Installs the opener; an empty function restores the logging default.
    static void SetOpener(Opener opener);
};

}  // namespace platform
