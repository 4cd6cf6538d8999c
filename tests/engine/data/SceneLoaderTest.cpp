/*
 * Feeds scene and template JSON to the loader, as strings or as files below an asset root, and
 * checks either the error text or the tree that comes out. A table of broken documents drives the
 * failure test; the other tests build small trees and inspect their nodes, component fields and
 * references. The asset root, the template cache and the layer names sit behind static calls and
 * are shared between tests, so several tests set the root before they load. Recorder's call log
 * and live count reveal whether callbacks ran and whether a failed load left components behind.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/data/Layers.h"
#include "support/TestPaths.h"

namespace datatest {
namespace {

using engine::Json;

class SceneLoaderTest : public DataFixture {};

// One row of the failure table. It holds pointers to string literals only, so nothing has to be
// freed and a row can be copied freely.
struct BadFile {
    // Goes into SCOPED_TRACE, so this is the text that tells which row failed.
    const char* What;
    const char* Json;
    const char* Message;  // the whole message, or its start when it ends with "..."
};

// Canvas (with a Recorder) > Button; each row breaks one thing.
#define CANVAS(button) "{\"nodes\": [{\"name\": \"Canvas\", \"components\": [{\"type\": \"Recorder\"}], \"children\": [" button "]}]}"
// Works by joining adjacent literals, so `comps` must itself be a string literal. Two components
// are passed as one literal with the comma inside it, as the row "reference of the wrong type"
// does. Wrapped in CANVAS it yields the path /Canvas/Button that the messages expect.
#define BUTTON(comps) "{\"name\": \"Button\", \"components\": [" comps "]}"

// A message reads from the outside in: file label, node path, then the component and field or the
// node key, then the problem. List positions count from 0, so the second entry of Tunings is
// reported as Tunings[1]. Faults in the document itself, such as an unknown top-level key, have no
// node path. In the last row the text `{"nodes": [` is 11 characters long, so the parser reports
// the end of input at column 12.
const BadFile BadFiles[] = {
    {"unknown type", CANVAS(BUTTON("{\"type\": \"LoadSceen\"}")),
     "scenes/Menu.json: /Canvas/Button: unknown component type \"LoadSceen\""},
    {"unknown field", CANVAS(BUTTON("{\"type\": \"Recorder\", \"Lable\": \"x\"}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.Lable: unknown field"},
    {"wrong type", CANVAS(BUTTON("{\"type\": \"Recorder\", \"Label\": 3}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.Label: expected string, got number"},
    {"wrong type in a nested record", CANVAS(BUTTON("{\"type\": \"AllKinds\", \"Tunings\": [{}, {\"Power\": \"x\"}]}")),
     "scenes/Menu.json: /Canvas/Button: AllKinds.Tunings[1].Power: expected number, got string"},
    {"wrong vector size", CANVAS(BUTTON("{\"type\": \"AllKinds\", \"V3\": [1, 2]}")),
     "scenes/Menu.json: /Canvas/Button: AllKinds.V3: expected array of 3 numbers, got 2 values"},
    {"unknown enum value", CANVAS(BUTTON("{\"type\": \"AllKinds\", \"M\": \"Happy\"}")),
     "scenes/Menu.json: /Canvas/Button: AllKinds.M: unknown Mood value \"Happy\" (known: Calm, Angry, Sleepy)"},
    {"bad colour", CANVAS(BUTTON("{\"type\": \"AllKinds\", \"C\": \"#12345\"}")),
     "scenes/Menu.json: /Canvas/Button: AllKinds.C: expected colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345\""},
    {"integer out of range", CANVAS(BUTTON("{\"type\": \"AllKinds\", \"Mask\": -1}")),
     "scenes/Menu.json: /Canvas/Button: AllKinds.Mask: integer -1 is out of range"},
    {"wrong enabled", CANVAS(BUTTON("{\"type\": \"Recorder\", \"enabled\": 1}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.enabled: expected boolean, got number"},
    {"dangling reference", CANVAS(BUTTON("{\"type\": \"Recorder\", \"Target\": {\"ref\": \"Canvas/Buton\"}}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.Target: no node at \"Canvas/Buton\""},
    {"reference to a missing component", CANVAS(BUTTON("{\"type\": \"Recorder\", \"Peer\": {\"ref\": \"Canvas\", \"type\": \"BaseThing\"}}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.Peer: node \"Canvas\" has no BaseThing"},
    {"reference of the wrong type", CANVAS(BUTTON("{\"type\": \"BaseThing\"}, {\"type\": \"Recorder\", \"Peer\": {\"ref\": \"Canvas/Button\", \"type\": \"BaseThing\"}}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.Peer: BaseThing is not a Recorder"},
    {"reference to a node without one", CANVAS(BUTTON("{\"type\": \"AllKinds\", \"CompRef\": {\"ref\": \"./\"}}")),
     "scenes/Menu.json: /Canvas/Button: AllKinds.CompRef: node \"./\" has no Recorder"},
    {"reference with a bad key", CANVAS(BUTTON("{\"type\": \"Recorder\", \"Target\": {\"path\": \"Canvas\"}}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.Target: unknown key \"path\" in reference"},
    {"unknown operation", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Canvas\", \"type\": \"Recorder\", \"op\": \"Lod\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: Recorder has no operation \"Lod\""},
    {"binding to a missing node", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Menu\", \"type\": \"Recorder\", \"op\": \"Hit\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: no node at \"Menu\""},
    {"binding to an unknown type", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Canvas\", \"type\": \"Loader\", \"op\": \"Hit\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: unknown type \"Loader\""},
    {"binding argument of the wrong type", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Canvas\", \"type\": \"Recorder\", \"op\": \"SetCount\", \"arg\": \"x\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: arg: expected integer, got string"},
    {"binding without its argument", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Canvas\", \"type\": \"Recorder\", \"op\": \"SetLabel\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: Recorder.SetLabel needs an argument of type string"},
    {"event argument of the wrong kind", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnNumber\": [{\"target\": \"Canvas\", \"type\": \"Recorder\", \"op\": \"SetLabel\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnNumber[0]: Recorder.SetLabel needs an argument of type string"},
    {"argument to an operation without one", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Canvas\", \"type\": \"Recorder\", \"op\": \"Hit\", \"arg\": 1}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: Recorder.Hit takes no argument"},
    {"binding without op", CANVAS(BUTTON("{\"type\": \"Recorder\", \"OnPing\": [{\"target\": \"Canvas\"}]}")),
     "scenes/Menu.json: /Canvas/Button: Recorder.OnPing[0]: binding needs \"op\""},
    {"unknown node key", CANVAS("{\"name\": \"Button\", \"colour\": 1}"),
     "scenes/Menu.json: /Canvas/Button: colour: unknown node key"},
    {"bad layer name", CANVAS("{\"name\": \"Button\", \"layer\": \"Nope\"}"),
     "scenes/Menu.json: /Canvas/Button: layer: unknown layer name \"Nope\""},
    {"layer out of range", CANVAS("{\"name\": \"Button\", \"layer\": 32}"),
     "scenes/Menu.json: /Canvas/Button: layer: layer 32 is out of range 0..31"},
    {"children not a list", CANVAS("{\"name\": \"Button\", \"children\": {}}"),
     "scenes/Menu.json: /Canvas/Button: children: expected list of nodes, got object"},
    {"component without type", CANVAS(BUTTON("{\"Label\": \"x\"}")),
     "scenes/Menu.json: /Canvas/Button: components[0]: a component needs \"type\" (a type name string)"},
    {"missing template", CANVAS("{\"template\": \"templates/Nope\"}"),
     "scenes/Menu.json: /Canvas/Nope: template \"templates/Nope\": templates/Nope.json: cannot open ..."},
    {"template override below nothing", CANVAS("{\"template\": \"templates/Car\", \"overrides\": [{\"path\": \"Body/Bonnet\"}]}"),
     "scenes/Menu.json: /Canvas/Car: overrides[0]: no node at \"Body/Bonnet\" in the instance"},
    {"duplicate id", "{\"nodes\": [{\"name\": \"A\", \"id\": \"x\"}, {\"name\": \"B\", \"id\": \"x\"}]}",
     "scenes/Menu.json: /B: id: id \"x\" is used twice in the file"},
    {"no nodes", "{\"node\": []}", "scenes/Menu.json: unknown top-level key \"node\""},
    {"not an object", "[1, 2]", "scenes/Menu.json: expected an object {\"nodes\": [...]}, got array"},
    {"malformed JSON", "{\"nodes\": [", "scenes/Menu.json: malformed JSON: parse error at line 1, column 12..."},
};

// Loads the rows one after another in the same process, so each row also checks that the one
// before it left nothing behind.
TEST_F(SceneLoaderTest, EachBadFileFailsWithOneNamedMessageAndBuildsNothing) {
    // The row that overrides Body/Bonnet needs templates/Car to load from this root; otherwise it
    // would stop earlier with a "cannot open" message and never reach the override.
    AssetDatabase::SetRoot(WP_DATA_FIXTURES);
    // Pins the name table to one entry, so that "Nope" is unknown whatever names were set before.
    engine::Layers::SetNames({"Default"});
    for (const BadFile& b : BadFiles) {
        SCOPED_TRACE(b.What);
        // Canvas carries a Recorder in most rows, so a component that outlived the previous row
        // would show here. The assert ends the test at once, because the later counts would mean
        // nothing.
        ASSERT_EQ(Recorder::Live, 0);
        auto res = SceneLoader::LoadSceneFromString(b.Json, "scenes/Menu.json");
        ASSERT_FALSE(res.Ok());
        std::string want = b.Message;
        // A trailing "..." asks for a prefix match, for messages whose end depends on the machine
        // or the parser. "cannot open ..." is cut to "cannot open " and compared up to that space.
        // The "[...]" inside the "not an object" message has no such effect, since only the end of
        // the text is tested.
        if (want.ends_with("...")) {
            want.resize(want.size() - 3);
            EXPECT_EQ(res.Error().substr(0, want.size()), want) << res.Error();
        } else {
            EXPECT_EQ(res.Error(), want);
        }
        // Errors are meant to fit on one log line, including those that quote the JSON parser.
        EXPECT_EQ(res.Error().find('\n'), std::string::npos);
        // Must come before the live count: a Recorder held by a cached template would be counted
        // too and look like a leak.
        AssetDatabase::ClearCache();  // templates loaded on the way stay cached
        EXPECT_EQ(Recorder::Live, 0) << "a failed load keeps nothing";
        // The log is not cleared between rows, so a Created call from any earlier row fails here
        // as well. Canvas itself is valid in most rows, which makes this the check that nothing
        // goes live before the whole file is accepted.
        EXPECT_EQ(CountCalls("Created:Canvas"), 0);
    }
}

// Unlike the table above, this goes through LoadScene, which takes a path below the asset root
// instead of the JSON text.
TEST_F(SceneLoaderTest, MissingFileIsALoadError) {
    auto res = SceneLoader::LoadScene("scenes/Nowhere.json");
    ASSERT_FALSE(res.Ok());
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test. The path after "cannot open " is left unchecked because it depends on the asset root.
    EXPECT_EQ(res.Error().rfind("scenes/Nowhere.json: cannot open ", 0), 0u) << res.Error();
}

// Loading and activation are two steps: the tree is complete after the first, but its components
// stay silent until SetActiveScene.
TEST_F(SceneLoaderTest, BuildsTheTreeWithoutRunningScripts) {
    // The layer name "Zorv" has to resolve to 8, a mapping that comes from the settings below this
    // root. The child A gives its layer as a number instead and needs no name.
    AssetDatabase::SetRoot(testsupport::AssetsDir());
    auto scene = Load(R"({"nodes": [
        {"name": "Car", "tag": "Player", "layer": "Zorv", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Recorder", "Label": "car", "enabled": false}],
         "children": [{"name": "A", "layer": 3}, {"name": "B", "active": false}, {"name": "C"}]},
        {"name": "Second"}]})");
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->IsLive());
    ASSERT_EQ(scene->RootNodes().size(), 2u);
    engine::SceneNode* car = scene->FindPath("Car");
    EXPECT_EQ(car->Tag, "Player");
    EXPECT_EQ(car->Layer, 8);
    EXPECT_EQ(car->GetChild(0)->Layer, 3);
    EXPECT_EQ(car->LocalPosition(), engine::Vec3(1, 2, 3));
    // Position and scale are compared exactly; the angle gets a tolerance of 0.001 so that
    // rounding on the way to Euler angles does not fail the test.
    EXPECT_NEAR(car->LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(car->LocalScale(), engine::Vec3(2));
    // Children keep the order of the file, which code that calls GetChild by index relies on.
    EXPECT_EQ(car->GetChild(0)->Name, "A");
    EXPECT_EQ(car->GetChild(1)->Name, "B");
    EXPECT_EQ(car->GetChild(2)->Name, "C");
    EXPECT_FALSE(car->GetChild(1)->ActiveSelf());
    auto* rec = car->GetComponent<Recorder>();
    EXPECT_FALSE(rec->Enabled());
    EXPECT_EQ(rec->Label, "car");
    // An empty log proves that not even Created has run for the finished tree.
    EXPECT_TRUE(Calls().empty());

    // Ownership moves to the engine here, so `scene` is empty from now on. Created is logged
    // although the Recorder is disabled; being disabled only keeps the per-frame call away.
    engine->SetActiveScene(std::move(scene));
    EXPECT_EQ(CountCalls("Created:Car"), 1);
    Tick();
    EXPECT_EQ(CountCalls("Frame:Car"), 0);  // disabled
}

// A component listed on an instance patches the one of the same type if the template root has it,
// and is added otherwise. Entries in "overrides" do the same for nodes further down, addressed by
// a path relative to the instance root. Both "templates/Car" and "Car" name the same template.
TEST_F(SceneLoaderTest, TemplateInstancesTakeOverridesAndExtraChildren) {
    auto scene = Load(R"({"nodes": [
        {"template": "templates/Car", "name": "Car1", "position": [5, 0, 0],
         "components": [{"type": "Recorder", "Label": "first"}, {"type": "BaseThing", "Health": 3}],
         "overrides": [{"path": "Body/Hood", "tag": "Hood", "components": [{"type": "Recorder", "Count": 9}]}],
         "children": [{"name": "Extra"}]},
        {"template": "Car", "name": "Car2"},
        {"name": "Watcher", "components": [{"type": "Recorder", "Target": {"ref": "Car1/Body/Hood"}}]}]})");
    ASSERT_TRUE(scene);
    engine::SceneNode* car1 = scene->FindPath("Car1");
    ASSERT_TRUE(car1);
    EXPECT_EQ(car1->LocalPosition(), engine::Vec3(5, 0, 0));
    EXPECT_EQ(car1->Layer, 8);  // from the template
    auto* rec = car1->GetComponent<Recorder>();
    EXPECT_EQ(rec->Label, "first");
    EXPECT_EQ(car1->GetComponents<Recorder>().size(), 1u);  // patched, not added
    EXPECT_FLOAT_EQ(car1->GetComponent<BaseThing>()->Health, 3);  // added
    engine::SceneNode* hood = car1->FindPath("Body/Hood");
    EXPECT_EQ(hood->Tag, "Hood");
    EXPECT_EQ(hood->GetComponent<Recorder>()->Count, 9);
    EXPECT_EQ(hood->GetComponent<Recorder>()->Label, "hood");  // not overridden
    EXPECT_EQ(rec->Target.Get(), hood);  // the template's own reference, on this copy
    // Two children come from the template and Extra is appended after them, so it sits at index 2.
    EXPECT_EQ(car1->ChildCount(), 3u);
    EXPECT_EQ(car1->GetChild(2)->Name, "Extra");
    // Car2 is built from the same template without overrides; a Count of 0 shows that the 9 set on
    // Car1 did not leak into it.
    EXPECT_EQ(scene->FindPath("Car2/Body/Hood")->GetComponent<Recorder>()->Count, 0);
    // A reference in the scene can reach through an instance's name into nodes that only the
    // template file declares.
    EXPECT_EQ(scene->FindPath("Watcher")->GetComponent<Recorder>()->Target.Get(), hood);
    // The cached template is untouched.
    auto tmpl = SceneLoader::LoadTemplate("Car");
    ASSERT_TRUE(tmpl.Ok());
    EXPECT_EQ(tmpl.Value()->GetComponent<Recorder>()->Label, "car");
    EXPECT_EQ(tmpl.Value()->FindPath("Body/Hood")->Tag, "Untagged");
}

// Covers four spellings of a reference, all written on A/Me: "#deep" looks up an id, "../Deep"
// climbs to A and down to the sibling, "." is the node itself, and "/A" starts at the scene root.
TEST_F(SceneLoaderTest, PathsByIdAndRelative) {
    auto scene = Load(R"({"nodes": [
        {"name": "A", "children": [{"name": "Deep", "id": "deep"}, {"name": "Me", "components": [
            {"type": "AllKinds", "NodeRefs": [{"ref": "#deep"}, {"ref": "../Deep"}, {"ref": "."}, {"ref": "/A"}]}]}]}]})");
    ASSERT_TRUE(scene);
    auto* k = scene->FindPath("A/Me")->GetComponent<AllKinds>();
    // Checked with an assert because the lines below index the list without a bounds check.
    ASSERT_EQ(k->NodeRefs.size(), 4u);
    engine::SceneNode* deep = scene->FindPath("A/Deep");
    EXPECT_EQ(k->NodeRefs[0].Get(), deep);
    EXPECT_EQ(k->NodeRefs[1].Get(), deep);
    EXPECT_EQ(k->NodeRefs[2].Get(), scene->FindPath("A/Me"));
    EXPECT_EQ(k->NodeRefs[3].Get(), scene->FindPath("A"));
}

// A scene may have several roots, as Car and Second show above, but a template instance stands for
// one node, so two roots leave no single node to put in its place. The message gives the number
// found.
TEST_F(SceneLoaderTest, TemplateFilesHaveOneRoot) {
    auto res = SceneLoader::LoadTemplateFromString(R"({"nodes": [{"name": "A"}, {"name": "B"}]})", "templates/Two.json");
    ASSERT_FALSE(res.Ok());
    EXPECT_EQ(res.Error(), "templates/Two.json: a template file has exactly one root node, found 2");
}

// Loop has a child that is an instance of Loop, so expanding it without a cycle check would never
// end.
TEST_F(SceneLoaderTest, TemplatesThatIncludeThemselvesFail) {
    const std::string dir = testsupport::TempDir("data-cycle");
    // An ofstream does not create directories, so the folder has to exist before the file is
    // written.
    std::filesystem::create_directories(dir + "/templates");
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before LoadTemplate reads it.
    std::ofstream(dir + "/templates/Loop.json") << R"({"nodes": [{"name": "Loop", "children": [{"template": "templates/Loop"}]}]})";
    AssetDatabase::SetRoot(dir);
    auto res = SceneLoader::LoadTemplate("Loop");
    ASSERT_FALSE(res.Ok());
    EXPECT_NE(res.Error().find("includes itself"), std::string::npos) << res.Error();
    std::filesystem::remove_all(dir);
}

// Lookups report failure by value: an unknown name gives -1, while an unnamed slot such as 6 and a
// number beyond the last layer, such as 40, both give an empty string.
TEST(Layers, NamesComeFromTheSettingsFile) {
    AssetDatabase::SetRoot(testsupport::AssetsDir());
    EXPECT_EQ(engine::Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(engine::Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(engine::Layers::NameToLayer("Ragdoll"), 3);
    EXPECT_EQ(engine::Layers::NameToLayer("Zorv"), 8);
    EXPECT_EQ(engine::Layers::NameToLayer("Wheels"), 11);
    EXPECT_EQ(engine::Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(engine::Layers::LayerToName(4), "Water");
    EXPECT_EQ(engine::Layers::LayerToName(10), "AIDetection");
    EXPECT_EQ(engine::Layers::LayerToName(6), "");
    EXPECT_EQ(engine::Layers::LayerToName(40), "");
    // Each name contributes the bit of its layer number: Zorv is 8 and Barrel is 9, so the mask is
    // 256 + 512 = 768.
    EXPECT_EQ(engine::Layers::GetMask({"Zorv", "Barrel"}), (1u << 8) | (1u << 9));
}

}  // namespace
}  // namespace datatest
