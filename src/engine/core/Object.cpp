/*
 * Gives each object a unique increasing id and clears its shared flag on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}
Object::Object() : _id(g_nextId++), _alive(std::make_shared<bool>(true)) {}
Object::~Object() { *_alive = false; }
}  // namespace engine
