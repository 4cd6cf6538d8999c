/*
 * Loads scenes from JSON text in which components list event bindings, fires those events from
 * code and checks what happened to the targets. A binding names a target path and an operation;
 * with a type it acts on that component, without one on the node itself. An optional arg is a
 * constant that takes the place of the event's own argument. The scene has to be activated before
 * Rec can find its components, and the Recorder fields then show which operations ran.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"

namespace datatest {
namespace {

class EventBindingTest : public DataFixture {
protected:
    // The found node is used at once, so the path must exist in the active scene.
    Recorder* Rec(const char* path) { return Scene().FindPath(path)->GetComponent<Recorder>(); }
};

TEST_F(EventBindingTest, ConstantArgumentsReachTheOperation) {
    Activate(R"({"nodes": [
        {"name": "Canvas", "children": [
            {"name": "Button", "components": [{"type": "Recorder", "OnPing": [
                {"target": "Loader", "type": "Recorder", "op": "SetLabel", "arg": "Menu"},
                {"target": "Loader", "type": "Recorder", "op": "SetCount", "arg": 3},
                {"target": "Loader", "type": "Recorder", "op": "SetFlag", "arg": true},
                {"target": "Loader", "type": "Recorder", "op": "SetValue", "arg": 0.5},
                {"target": "Loader", "type": "Recorder", "op": "Hit"}]}]}]},
        {"name": "Loader", "components": [{"type": "Recorder"}]}]})");
    Recorder* loader = Rec("Loader");
    // Loading only sets the bindings up; none of them runs before the event is invoked.
    EXPECT_EQ(loader->Label, "");
    // One Invoke runs the five bindings in turn. Their constants come from JSON as text, whole
    // number, boolean and fraction, and Hit takes none.
    Rec("Canvas/Button")->OnPing.Invoke();
    EXPECT_EQ(loader->Label, "Menu");
    EXPECT_EQ(loader->Count, 3);
    EXPECT_TRUE(loader->Flag);
    EXPECT_FLOAT_EQ(loader->Value, 0.5f);
    EXPECT_EQ(loader->Hits, 1);
    // Listeners run in the order they are listed.
    EXPECT_EQ(Calls().back(), "Hit:Loader");
}

TEST_F(EventBindingTest, TheEventsOwnArgumentIsPassedWithoutArg) {
    Activate(R"({"nodes": [{"name": "A", "components": [{"type": "Recorder",
        "OnNumber": [{"target": "A", "type": "Recorder", "op": "SetCount"},
                     {"target": "A", "type": "Recorder", "op": "SetValue"}],
        "OnText": [{"target": "A", "type": "Recorder", "op": "SetLabel"},
                   {"target": "A", "type": "Recorder", "op": "SetCount", "arg": 1}]}]}]})");
    Recorder* a = Rec("A");
    // Both bindings get the 7: SetCount as an int, SetValue converted to a float.
    a->OnNumber.Invoke(7);
    EXPECT_EQ(a->Count, 7);
    EXPECT_FLOAT_EQ(a->Value, 7.0f);  // int event, float operation
    a->OnText.Invoke("hello");
    EXPECT_EQ(a->Label, "hello");
    // Count was 7 after OnNumber, so the 1 shows that this binding really ran.
    EXPECT_EQ(a->Count, 1);  // a constant wins over the event's argument
}

TEST_F(EventBindingTest, DataBindingsSurviveRemoveAllListeners) {
    Activate(R"({"nodes": [{"name": "A", "components": [{"type": "Recorder",
        "OnPing": [{"target": "A", "type": "Recorder", "op": "Hit"}]}]}]})");
    Recorder* a = Rec("A");
    int codeCalls = 0;
    a->OnPing.AddListener([&] { ++codeCalls; });
    // One listener comes from the scene data and one from AddListener.
    EXPECT_EQ(a->OnPing.ListenerCount(), 2u);
    a->OnPing.RemoveAllListeners();
    // What remains is the binding from the scene data, as the Invoke below confirms.
    EXPECT_EQ(a->OnPing.ListenerCount(), 1u);
    a->OnPing.Invoke();
    EXPECT_EQ(codeCalls, 0);
    EXPECT_EQ(a->Hits, 1);
}

TEST_F(EventBindingTest, NodeAndComponentOperations) {
    Activate(R"({"nodes": [
        {"name": "Panel", "components": [{"type": "Recorder"}]},
        {"name": "Thing", "components": [{"type": "DerivedThing", "Health": 10}]},
        {"name": "Button", "components": [{"type": "Recorder", "OnPing": [
            {"target": "Panel", "op": "SetActive", "arg": false},
            {"target": "Button", "type": "Recorder", "op": "SetEnabled", "arg": false},
            {"target": "Thing", "type": "DerivedThing", "op": "Kill"},
            {"target": "Thing", "type": "BaseThing", "op": "Kill"}]}]}]})");
    engine::SceneNode* panel = Scene().FindPath("Panel");
    // The second binding disables the very Recorder whose event is being fired. The two Kill
    // bindings after it must still run.
    Rec("Button")->OnPing.Invoke();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(Rec("Button")->Enabled());
    // Kill is bound once through the derived type and once through its base type. Both find the
    // same component, so the count is 2.
    EXPECT_EQ(Scene().FindPath("Thing")->GetComponent<DerivedThing>()->Kills, 2);
}

TEST_F(EventBindingTest, AGoneTargetLogsAndDoesNothing) {
    Activate(R"({"nodes": [
        {"name": "Gone", "components": [{"type": "Recorder"}]},
        {"name": "Button", "components": [{"type": "Recorder", "OnPing": [{"target": "Gone", "type": "Recorder", "op": "Hit"}]}]}]})");
    // The target exists while the scene loads and goes away afterwards, so the failure has to be
    // handled when the event fires.
    engine::SceneNode::Destroy(Scene().FindPath("Gone"));
    Tick();
    Scene().FindPath("Button")->GetComponent<Recorder>()->OnPing.Invoke();
    EXPECT_EQ(CountCalls("Hit:Gone"), 0);
    // The message names the type and operation, and appears once for the one Invoke.
    EXPECT_EQ(engine::Log::CountContaining("Event binding: the target of Recorder.Hit is gone"), 1);
}

TEST_F(EventBindingTest, AnInstanceOverrideReplacesTheTemplatesBindings) {
    Activate(R"({"nodes": [
        {"template": "templates/Car", "name": "Plain"},
        {"template": "templates/Car", "name": "Rewired", "components": [{"type": "Recorder", "OnPing": [
            {"target": "Rewired/Spare", "op": "SetActive", "arg": true}]}]}]})");
    // The unchanged instance is the control: its ping reaches the Hood below its own node.
    Rec("Plain")->OnPing.Invoke();
    EXPECT_EQ(Rec("Plain/Body/Hood")->Hits, 1);
    Rec("Rewired")->OnPing.Invoke();
    // The override takes the place of the template's list and does not add to it. So the Hood gets
    // no hit, and the listener count below is 1.
    EXPECT_EQ(Rec("Rewired/Body/Hood")->Hits, 0);
    EXPECT_TRUE(Scene().FindPath("Rewired/Spare")->ActiveSelf());
    EXPECT_EQ(Rec("Rewired")->OnPing.ListenerCount(), 1u);
}

}  // namespace
}  // namespace datatest
