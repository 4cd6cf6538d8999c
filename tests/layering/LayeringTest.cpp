/*
 * Runs the layer checker on the real source tree and on small made-up cases. The first test fails
 * with the full list of forbidden includes, which makes it the guard for the whole code base; the
 * others feed LayerOf, Violation and Scan known input to show that the guard itself works. The
 * tree check uses a relative path and therefore depends on the working directory.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "layering/Layering.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

TEST(Layering, TheSourceTreeKeepsItsLayers) {
    // Tests run from the source root.
    ASSERT_TRUE(fs::is_directory("src/engine/core"));
    auto violations = layering::Scan("src");
    std::string all;
    // Joins all findings into one message, so a single run shows everything there is to mend.
    for (const auto& v : violations) all += "\n  " + v;
    EXPECT_TRUE(violations.empty()) << "forbidden includes (see docs/Architecture.md):" << all;
}

struct Case {
    const char* from;
    const char* header;
    bool angled;
    bool allowed;
};

TEST(Layering, RulesAllowDownwardAndRefuseUpwardOrForeignIncludes) {
    // Several rows come in pairs that differ in one respect: mesh and physics swap roles, and the
    // same Bullet header is fine for engine/physics but refused for the game.
    const Case cases[] = {
        {"engine/core", "engine/core/Math.h", false, true},
        {"engine/core", "engine/scene/SceneNode.h", false, false},
        {"engine/physics", "engine/mesh/Mesh.h", false, true},
        {"engine/mesh", "engine/physics/RigidBody.h", false, false},
        {"engine/app", "platform/PrefsStore.h", false, true},
        {"engine/render", "platform/PrefsStore.h", false, false},
        {"engine/scene", "game/frame/Extensions.h", false, false},
        {"engine/ui", "content/meshes/ContentMeshes.h", false, false},
        {"engine/physics", "btBulletDynamicsCommon.h", true, true},
        {"platform", "engine/core/Log.h", false, true},
        {"platform", "engine/scene/SceneNode.h", false, false},
        {"platform", "game/main/GameSetup.h", false, false},
        {"content/driver", "content/meshes/MeshBuilder.h", false, true},
        {"content/meshes", "game/vehicle/Wheel.h", false, false},
        {"game", "engine/app/DevOverlay.h", false, true},
        {"game", "content/driver/DriverCharacter.h", false, true},
        {"game", "nlohmann/json.hpp", true, true},
        {"game", "btBulletDynamicsCommon.h", true, false},
        {"game", "BulletCollision/CollisionShapes/btBoxShape.h", true, false},
        {"game", "SDL.h", true, false},
        {"game", "SDL2/SDL.h", true, false},
        {"game", "epoxy/gl.h", true, false},
        {"game", "GL/gl.h", true, false},
        {"game", "AL/al.h", true, false},
    };
    for (const auto& c : cases) {
        const std::string why = layering::Violation(c.from, c.header, c.angled);
        // An empty reason is the permission, so it is compared with the expected flag; the reason
        // is printed if they differ.
        EXPECT_EQ(why.empty(), c.allowed) << c.from << " includes " << c.header << ": " << why;
    }
}

TEST(Layering, ScanFindsAForbiddenIncludeWithItsFileAndLine) {
    // The extra src folder keeps the scanned root apart from the temporary directory, and layers
    // are taken from paths relative to it.
    const fs::path src = fs::path(testsupport::TempDir("layering")) / "src";
    fs::create_directories(src / "engine/core");
    fs::create_directories(src / "game/hud");
    // The temporary stream closes at the end of the statement, so the text is on disk before Scan
    // reads it. Math.h need not exist, since only the include line is examined.
    std::ofstream(src / "engine/core/Ok.h") << "#pragma once\n#include \"engine/core/Math.h\"\n";
    std::ofstream(src / "game/hud/Bad.cpp") << "#include \"game/hud/Bad.h\"\n\n  #  include <SDL2/SDL.h>\n";
    auto violations = layering::Scan(src);
    ASSERT_EQ(violations.size(), 1u);
    // Finding the text at position 0 means that the report starts with file and line.
    EXPECT_EQ(violations[0].rfind("game/hud/Bad.cpp:3:", 0), 0u) << violations[0];
    fs::remove_all(src.parent_path());
}

TEST(Layering, AnEngineFolderOutsideTheOrderIsReported) {
    EXPECT_NE(layering::Violation("engine/net", "engine/core/Log.h", false), "");
    EXPECT_EQ(layering::LayerOf("engine/render/GlDevice.cpp"), "engine/render");
    EXPECT_EQ(layering::LayerOf("game/vehicle/Wheel.h"), "game");
    EXPECT_EQ(layering::LayerOf("platform/PrefsStore.h"), "platform");
}

}  // namespace
