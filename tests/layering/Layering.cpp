/*
 * Finds includes that break the folder layering of a source tree. Scan walks the tree, derives
 * each file's layer from its path and passes its includes to Violation, where an empty answer
 * means allowed. Quoted headers are turned into layers by the same LayerOf as the files, and two
 * engine layers are compared by their place in EngineOrder. The findings are sorted, so the result
 * does not depend on the order in which the directory is walked.
 */
#include "layering/Layering.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace layering {

// The index in this list is the rank that Violation compares, so moving an entry changes which
// includes pass.
const std::vector<std::string> EngineOrder = {
    "engine/core", "engine/scene", "engine/data", "engine/input",  "engine/audio", "engine/mesh",
    "engine/ui",   "engine/physics", "engine/render", "engine/anim", "engine/types", "engine/replay", "engine/app",
};

namespace {

// Third-party headers that only the engine may see: physics, window and input, GL, sound.
const std::vector<std::string> EngineOnlyPrefixes = {
    "btBullet", "Bullet", "bullet/", "LinearMath/", "SDL", "epoxy/", "GL/", "GLES", "EGL/", "AL/", "al.h", "alc.h",
};

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are dropped, so "a//b/" gives "a" and "b". After the last part start lies beyond
    // the end, which stops the loop.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

int EngineRank(const std::string& layer) {
    auto it = std::find(EngineOrder.begin(), EngineOrder.end(), layer);
    // -1 marks a folder missing from the order; Violation turns it into a message of its own.
    return it == EngineOrder.end() ? -1 : static_cast<int>(it - EngineOrder.begin());
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string LayerOf(const std::string& pathUnderSrc) {
    auto parts = Split(pathUnderSrc);
    if (parts.empty()) return "";
    if (parts[0] == "game" || parts[0] == "platform") return parts[0];
    // A file lying directly in engine/ gets its own name as folder, for example "engine/x.h". That
    // is in no order list, so its includes of other layers are reported.
    if ((parts[0] == "engine" || parts[0] == "content") && parts.size() >= 2) return parts[0] + "/" + parts[1];
    return "";
}

std::string Violation(const std::string& from, const std::string& header, bool angled) {
    if (angled) {
        // Angled headers are judged for the game alone; the first matching prefix names the
        // reason, so "SDL2/SDL.h" is caught by "SDL".
        if (from != "game") return "";
        for (const auto& p : EngineOnlyPrefixes)
            if (StartsWith(header, p)) return "game code reaches " + p + " only through the engine";
        return "";
    }
    const std::string to = LayerOf(header);
    if (to.empty() || to == from) return "";  // same folder, or not one of our layers
    if (StartsWith(from, "engine/")) {
        const int fromRank = EngineRank(from);
        // An unlisted folder is refused even for engine/core, so a new folder cannot include
        // another layer until it has a rank.
        if (fromRank < 0) return from + " is not in the engine's layer order";
        if (to == "platform") return from == "engine/app" ? "" : "only engine/app includes platform";
        if (!StartsWith(to, "engine/")) return "the engine includes nothing of " + to;
        const int toRank = EngineRank(to);
        if (toRank < 0) return to + " is not in the engine's layer order";
        // engine/physics has rank 7 and engine/mesh rank 5, so physics may include mesh but mesh
        // may not include physics.
        if (toRank > fromRank) return to + " sits above " + from;
        return "";
    }
    if (from == "platform") return to == "engine/core" ? "" : "platform includes only engine/core";
    // Content may use the engine, the platform and other content folders.
    if (StartsWith(from, "content/")) return to == "game" ? "content does not include the game" : "";
    return "";  // the game may use every layer below it
}

std::vector<std::string> Scan(const std::filesystem::path& srcDir) {
    // Group 1 is the opening bracket and group 2 the path; blanks around the # are accepted.
    // Matching is by text alone, so includes in a branch that is not compiled are judged too.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".inl") continue;
        const std::string rel = std::filesystem::relative(entry.path(), srcDir).generic_string();
        const std::string from = LayerOf(rel);
        // Files outside the known layers have no rules to break and are not opened.
        if (from.empty()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string why = Violation(from, m[2].str(), m[1].str() == "<");
            if (!why.empty()) out.push_back(rel + ":" + std::to_string(n) + ": " + line + " (" + why + ")");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace layering
