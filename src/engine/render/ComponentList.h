#pragma once
#include <algorithm>
#include <vector>

namespace engine {

/// Every live instance of one component type, in creation order. Kept by the type itself so the
/// render module and Camera::AllCameras find them without walking the scene graph each frame.
template <class T>
class ComponentList {
public:
    static std::vector<T*>& Items() {
        // Never destroyed: components held by static caches (template assets) leave it at exit.
        static auto* items = new std::vector<T*>();
        return *items;
    }
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& v = Items();
        auto it = std::find(v.begin(), v.end(), item);
        if (it != v.end()) v.erase(it);
    }
};

}  // namespace engine
