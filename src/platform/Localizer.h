#pragma once
#include <map>
#include <string>
#include <string_view>

namespace platform {

/// Term → text in the current language, from "<folder>/<code>.json" (a flat object of strings).
class Localizer {
public:
    static constexpr const char* FallbackLanguage = "en";

    /// Reads tables from `folder` (e.g. assets/lang) and loads English.
    explicit Localizer(std::string folder);

    /// Loads a language; if its table is missing or broken, logs and loads English instead.
    /// True if the requested language is the one now in use.
    bool SetLanguage(std::string_view code);
    /// The language in use (may differ from the last request after a fallback).
    const std::string& Language() const { return _language; }

    /// The text for a term; a missing term gives the term itself (logged once per term and language).
    std::string Localize(std::string_view term) const;
    bool HasTerm(std::string_view term) const;
    size_t TermCount() const { return _texts.size(); }

    /// The process-wide localizer the app set up (may be null).
    static Localizer* Instance();
    static void SetInstance(Localizer* localizer);

    /// Makes `text` (a language table's JSON, read from `path`) the language `code`. False with
    /// `error` set when it is not a JSON object; the current language stays then.
    bool LoadText(std::string_view text, const std::string& path, const std::string& code, std::string& error);

    /// True for a plausible language code (letters, digits, '-', '_'; at most 16), so it cannot leave the folder.
    static bool IsValidCode(std::string_view code);

private:
    bool Load(const std::string& code, std::string& error);

    std::string _folder;
    std::string _language;
    std::map<std::string, std::string, std::less<>> _texts;
};

}  // namespace platform
