/*
 * Holds the call log that the tests read, and describes the test component types to the engine's
 * registry. Each Describe function maps the names used in JSON to members and operations, and the
 * macros below register it under a type name. RegisterTestTypes adds NoFields and the "text" asset
 * kind at run time, so it has to be called before a test uses either.
 */
#include "TestComponents.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace datatest {

// A local static is constructed on first use, so the log works however early it is called. Callers
// get the one shared vector by reference and can append to it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Compares whole strings: "Frame:Car" does not count "Frame:Car1".
int CountCalls(const std::string& call) { return static_cast<int>(std::count(Calls().begin(), Calls().end(), call)); }

// Position of the first match, or -1 if there is none; a test that compares positions has to rule
// out -1 itself.
int IndexOfCall(const std::string& call) {
    auto it = std::find(Calls().begin(), Calls().end(), call);
    return it == Calls().end() ? -1 : static_cast<int>(it - Calls().begin());
}

namespace {

void DescribeRecorder(TypeBuilder<Recorder>& t) {
    t.Field("Count", &Recorder::Count)
        .Field("Label", &Recorder::Label)
        .Field("Flag", &Recorder::Flag)
        .Field("Value", &Recorder::Value)
        .Field("Target", &Recorder::Target)
        .Field("Peer", &Recorder::Peer)
        .Field("OnPing", &Recorder::OnPing)
        .Field("OnNumber", &Recorder::OnNumber)
        .Field("OnText", &Recorder::OnText);
    // Operations are what an event binding may name in "op". Hit takes no argument, while the
    // setters need one.
    t.Operation("Hit", &Recorder::Hit)
        .Operation("SetCount", &Recorder::SetCount)
        .Operation("SetLabel", &Recorder::SetLabel)
        .Operation("SetFlag", &Recorder::SetFlag)
        .Operation("SetValue", &Recorder::SetValue);
}

void DescribeTuning(TypeBuilder<Tuning>& t) {
    t.Field("Power", &Tuning::Power).Field("Gears", &Tuning::Gears).Field("Anchor", &Tuning::Anchor);
}

void DescribeAllKinds(TypeBuilder<AllKinds>& t) {
    t.Field("B", &AllKinds::B).Field("I", &AllKinds::I).Field("Mask", &AllKinds::Mask);
    t.Field("F", &AllKinds::F).Field("D", &AllKinds::D).Field("S", &AllKinds::S);
    t.Field("V2", &AllKinds::V2).Field("V3", &AllKinds::V3).Field("V4", &AllKinds::V4);
    t.Field("Q", &AllKinds::Q).Field("C", &AllKinds::C).Field("M", &AllKinds::M).Field("Temp", &AllKinds::Temp);
    t.Field("List", &AllKinds::List).Field("Flags", &AllKinds::Flags).Field("Names", &AllKinds::Names);
    t.Field("One", &AllKinds::One).Field("Tunings", &AllKinds::Tunings);
    t.Field("NodeRef", &AllKinds::NodeRef).Field("CompRef", &AllKinds::CompRef).Field("NodeRefs", &AllKinds::NodeRefs);
    t.Field("Text", &AllKinds::Text).Field("SharedText", &AllKinds::SharedText).Field("Template", &AllKinds::Template);
    t.Field("OnFire", &AllKinds::OnFire).Field("OnName", &AllKinds::OnName);
}

void DescribeBase(TypeBuilder<BaseThing>& t) {
    t.Field("Health", &BaseThing::Health);
    t.Operation("Kill", &BaseThing::Kill);
}

// Names the base type instead of repeating Health and Kill here.
void DescribeDerived(TypeBuilder<DerivedThing>& t) {
    t.Base<BaseThing>();
    t.Field("Armor", &DerivedThing::Armor);
}

}  // namespace

WP_REGISTER_COMPONENT(Recorder, "Recorder", DescribeRecorder);
WP_REGISTER_COMPONENT(AllKinds, "AllKinds", DescribeAllKinds);
WP_REGISTER_COMPONENT(BaseThing, "BaseThing", DescribeBase);
WP_REGISTER_COMPONENT(DerivedThing, "DerivedThing", DescribeDerived);
// Tuning is a plain value nested in AllKinds, not a component, so it is registered as a record.
WP_REGISTER_RECORD(Tuning, "Tuning", DescribeTuning);
// The order matters: the error for an unknown value lists the names as written here.
WP_REGISTER_ENUM(Mood, "Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});

void RegisterTestTypes() {
    WP_REGISTER_COMPONENT(NoFields, "NoFields", nullptr);
    // The static initialiser runs once, so calling this function again does not register the kind
    // twice.
    static const bool kinds = [] {
        AssetDatabase::RegisterKind<TextAsset>("text", [](const AssetRequest& r) -> Result<std::shared_ptr<TextAsset>> {
            std::ifstream in(r.Path(".txt"));
            if (!in) return Fail(r.Label(".txt") + ": cannot open " + r.Path(".txt"));
            std::ostringstream s;
            // An empty file inserts nothing and sets the fail bit on `s`, but s.str() still
            // returns an empty string, so the asset loads with empty text.
            s << in.rdbuf();
            return std::make_shared<TextAsset>(TextAsset{s.str()});
        });
        return true;
    }();
    (void)kinds;
}

}  // namespace datatest

// Accepts a plain number or a string with a C suffix: both 21.5 and "21.5C" give 21.5 degrees.
bool engine::FieldCodec<datatest::Celsius>::Decode(const Json& j, datatest::Celsius& v, DecodeContext& c) {
    if (j.is_number()) {
        v.Degrees = j.get<float>();
        return true;
    }
    if (!j.is_string()) return c.TypeMismatch("temperature", j);
    std::string s = j.get<std::string>();
    // The empty test comes first because back() on an empty string is undefined. A lower-case "c"
    // is refused.
    if (s.empty() || s.back() != 'C') return c.Fail("temperature needs a C suffix");
    v.Degrees = std::stof(s.substr(0, s.size() - 1));
    return true;
}
