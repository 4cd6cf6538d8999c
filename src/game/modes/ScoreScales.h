#pragma once
#include <string>
#include <vector>

namespace game {

/// A pair of floats, the range a random factor is drawn from.
struct MinMax {
    float min = 0;
    float max = 0;
};

/// One driving scene's factor range for crash values.
struct DamageMoneyScale {
    std::string SceneName;
    MinMax Scale;
};

/// One driving scene's factor for flight values (value per second in the air).
struct FlyMoneyScale {
    std::string SceneName;
    float Scale = 0;
};

/// The first entry for the scene, or null.
template <class T>
const T* FindScale(const std::vector<T>& scales, const std::string& sceneName) {
    for (const auto& s : scales)
        if (s.SceneName == sceneName) return &s;
    return nullptr;
}

}  // namespace game
