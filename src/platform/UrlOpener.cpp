/*
 * Checks that a URL is plain http or https with a host, then hands it to the installed opener, or
 * to a default that only logs it. OpenUrl runs IsAllowed first, so an opener never receives a
 * refused URL.
 */
#include "platform/UrlOpener.h"

#include <mutex>

#include "engine/core/Log.h"

namespace platform {
namespace {
using engine::Log;

std::mutex gMutex;
UrlOpener::Opener gOpener;

// `prefix` must be lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool DefaultOpener(const std::string& url) {
    Log::Info("UrlOpener: would open " + url);
    return true;
}
}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    // Printable ASCII only: spaces and control characters have no place in a URL and could split
    // the command line of a platform opener.
    for (char c : url) {
        // Bytes from 0x80 up are negative where char is signed and caught by the first test;
        // elsewhere the second catches them.
        if (c <= ' ' || c >= 0x7f) return false;
    }
    size_t hostEnd = url.find_first_of("/?#", rest);
    std::string_view authority = url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
    size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

bool UrlOpener::OpenUrl(std::string_view url) {
    std::string text(url);
    if (!IsAllowed(url)) {
        Log::Warning("UrlOpener: refused to open a URL that is not plain http or https");
        return false;
    }
    Opener opener;
    {
        std::lock_guard lock(gMutex);
        // Copied so the opener runs unlocked and may itself call SetOpener without deadlocking.
        opener = gOpener;
    }
    bool ok = opener ? opener(text) : DefaultOpener(text);
    if (!ok) Log::Warning("UrlOpener: could not open " + text);
    return ok;
}

void UrlOpener::SetOpener(Opener opener) {
    std::lock_guard lock(gMutex);
    gOpener = std::move(opener);
}

}  // namespace platform
