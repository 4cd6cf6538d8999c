/*
 * Holds the shared random stream, created on first use with a fixed seed.
 */
#include "engine/core/Random.h"

namespace engine {
Random& Random::Global() {
    static Random r(12345);
    return r;
}
}  // namespace engine
