/*
 * Checks how component types are registered, found by name or C++ type, and moved between JSON and
 * live fields. Scene text goes through Load, the registry decodes it into components, and the
 * tests then read the C++ members or encode the component back to JSON. SceneWith and Kinds fix
 * one scene shape, so reference paths such as Root/Target resolve the same way wherever they are
 * used. The last test leaves JSON aside and checks the contact-call mask that a component carries,
 * which depends on how it was built.
 */
#include <functional>

#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/data/Instantiate.h"

namespace datatest {
namespace {

using engine::Json;

class TypeRegistryTest : public DataFixture {
protected:
    /// A scene whose root "Root" has an AllKinds with `fields`, and a child "Target" with a Recorder.
    std::string SceneWith(const Json& fields) {
        // Works on a copy because the "type" key is added here. A caller passes just the fields
        // under test and does not name the component type.
        Json comp = fields;
        comp["type"] = "AllKinds";
        // In nlohmann JSON a braced list becomes an object when its elements are all pairs that
        // start with a string, and an array otherwise. The extra brace levels around the
        // components and children keep those one-element lists arrays, so dropping a level changes
        // the document's shape.
        Json doc = {{"nodes",
                     {{{"name", "Root"},
                       {"components", {comp}},
                       {"children", {{{"name", "Target"}, {"components", {{{"type", "Recorder"}}}}}}}}}}};
        return doc.dump();
    }
    // Expects a scene built by SceneWith that has loaded, since the result of FindPath is used
    // directly. The pointer is borrowed from the scene, so keep the scene alive while using it.
    AllKinds* Kinds(engine::Scene& s) { return s.FindPath("Root")->GetComponent<AllKinds>(); }
};

// Out differs from In where the encoder has one preferred form. For example "./Target" comes back
// as the full path "Root/Target", the enum number 2 as "Sleepy", and a hex colour as four floats.
struct KindCase {
    const char* Field;
    const char* In;   // JSON given in the file
    const char* Out;  // JSON written back
};

// One row per field kind (and per accepted spelling): decode, encode, compare.
const KindCase KindCases[] = {
    {"B", "true", "true"},
    {"I", "-42", "-42"},
    {"I", "3.0", "3"},
    {"Mask", "4294967295", "4294967295"},
    {"F", "1.5", "1.5"},
    {"D", "2.25", "2.25"},
    {"S", "\"hi there\"", "\"hi there\""},
    {"V2", "[1, 2]", "[1.0, 2.0]"},
    {"V3", "{\"x\": 1, \"y\": 2, \"z\": 3}", "[1.0, 2.0, 3.0]"},
    {"V4", "[1, 2, 3, 4]", "[1.0, 2.0, 3.0, 4.0]"},
    {"Q", "{\"x\": 0, \"y\": 0.6, \"z\": 0, \"w\": 0.8}", "{\"x\": 0.0, \"y\": 0.6, \"z\": 0.0, \"w\": 0.8}"},
    {"C", "[0.5, 0.25, 1]", "[0.5, 0.25, 1.0, 1.0]"},
    {"C", "\"#ff0000\"", "[1.0, 0.0, 0.0, 1.0]"},
    {"C", "\"#00ff0000\"", "[0.0, 1.0, 0.0, 0.0]"},
    {"M", "\"Angry\"", "\"Angry\""},
    {"M", "2", "\"Sleepy\""},
    {"Temp", "\"21C\"", "\"21C\""},
    {"List", "[1, 2.5, -3]", "[1.0, 2.5, -3.0]"},
    {"Flags", "[true, false, true]", "[true, false, true]"},
    {"Names", "[\"a\", \"b\"]", "[\"a\", \"b\"]"},
    {"One", "{\"Power\": 2, \"Gears\": [1, 2], \"Anchor\": {\"ref\": \"Root/Target\"}}",
     "{\"Power\": 2.0, \"Gears\": [1, 2], \"Anchor\": {\"ref\": \"Root/Target\"}}"},
    {"Tunings", "[{\"Power\": 3}, {}]",
     "[{\"Power\": 3.0, \"Gears\": [], \"Anchor\": null}, {\"Power\": 1.0, \"Gears\": [], \"Anchor\": null}]"},
    {"NodeRef", "{\"ref\": \"Root/Target\"}", "{\"ref\": \"Root/Target\"}"},
    {"NodeRef", "{\"ref\": \"./Target\"}", "{\"ref\": \"Root/Target\"}"},
    {"NodeRef", "null", "null"},
    {"CompRef", "{\"ref\": \"Root/Target\"}", "{\"ref\": \"Root/Target\", \"type\": \"Recorder\"}"},
    {"CompRef", "{\"ref\": \"/Root/Target\", \"type\": \"Recorder\"}", "{\"ref\": \"Root/Target\", \"type\": \"Recorder\"}"},
    {"NodeRefs", "[{\"ref\": \"Root\"}, null, {\"ref\": \"Root/Target\"}]",
     "[{\"ref\": \"Root\"}, null, {\"ref\": \"Root/Target\"}]"},
    {"Text", "{\"asset\": \"texts/hello\"}", "{\"asset\": \"texts/hello\"}"},
    {"SharedText", "{\"asset\": \"texts/hello\"}", "{\"asset\": \"texts/hello\"}"},
    {"Template", "{\"asset\": \"templates/Crate\"}", "{\"asset\": \"templates/Crate\"}"},
    {"OnFire", "[{\"target\": \"Root/Target\", \"type\": \"Recorder\", \"op\": \"Hit\"}]",
     "[{\"target\": \"Root/Target\", \"type\": \"Recorder\", \"op\": \"Hit\"}]"},
    {"OnName", "[{\"target\": \"Root/Target\", \"type\": \"Recorder\", \"op\": \"SetLabel\", \"arg\": \"x\"}, "
               "{\"target\": \"Root\", \"op\": \"SetActive\", \"arg\": false}]",
     "[{\"target\": \"Root/Target\", \"type\": \"Recorder\", \"op\": \"SetLabel\", \"arg\": \"x\"}, "
     "{\"target\": \"Root\", \"op\": \"SetActive\", \"arg\": false}]"},
};

// Each row loads a fresh scene with one field set, encodes the component, compares that field with
// Out, then loads the encoded value again and expects the same encoding.
TEST_F(TypeRegistryTest, EveryFieldKindRoundTrips) {
    for (const KindCase& k : KindCases) {
        // Names the row in failure messages, since the assertions below are shared by the whole
        // table.
        SCOPED_TRACE(std::string(k.Field) + " = " + k.In);
        auto scene = Load(SceneWith({{k.Field, Json::parse(k.In)}}));
        ASSERT_TRUE(scene);
        engine::EncodeContext ctx;
        Json encoded = TypeRegistry::EncodeComponent(*Kinds(*scene), ctx);
        const Json expected = Json::parse(k.Out);
        // Float lists are compared element by element as floats, because a float widened to double
        // need not equal the parsed decimal. The choice looks at the first expected element, so
        // Out has to spell it as 1.0; a plain 1 would parse as an integer and fall through to the
        // exact comparison.
        if (expected.is_array() && !expected.empty() && expected[0].is_number_float()) {
            ASSERT_EQ(encoded[k.Field].size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_FLOAT_EQ(encoded[k.Field][i].get<float>(), expected[i].get<float>());
        } else if (expected.is_object() && expected.contains("w")) {
            // The "w" key marks the quaternion row. 0.6 has no exact float form, so exact JSON
            // equality would fail here.
            for (const char* c : {"x", "y", "z", "w"})
                EXPECT_FLOAT_EQ(encoded[k.Field][c].get<float>(), expected[c].get<float>());
        } else {
            // Exact comparison works for the remaining rows: their numbers, such as 1.5 and 2.25,
            // are exact in binary, and the rest are strings, booleans, nulls or structures.
            EXPECT_EQ(encoded[k.Field], expected);
        }
        // What was written reads back to the same thing.
        auto again = Load(SceneWith({{k.Field, encoded[k.Field]}}));
        ASSERT_TRUE(again);
        // No float tolerance is needed this time, as both sides come out of the same encoder.
        EXPECT_EQ(TypeRegistry::EncodeComponent(*Kinds(*again), ctx)[k.Field], encoded[k.Field]);
    }
}

// Reads the C++ members directly. A round trip alone would still pass if decoding and encoding
// made mistakes that cancel each other.
TEST_F(TypeRegistryTest, DecodedValuesLandInTheFields) {
    auto scene = Load(SceneWith({{"Q", {0, 90, 0}},
                                 {"C", "#336699cc"},
                                 {"M", "Sleepy"},
                                 {"Temp", 30},
                                 {"CompRef", {{"ref", "Root/Target"}}},
                                 {"Text", {{"asset", "texts/hello"}}},
                                 {"Template", {{"asset", "templates/Crate"}}},
                                 {"One", {{"Gears", {4, 5}}}}}));
    ASSERT_TRUE(scene);
    AllKinds* k = Kinds(*scene);
    engine::Quat expected = engine::math::Euler(0, 90, 0);
    // A quaternion and its negation describe the same rotation, so the dot product may be near 1
    // or near -1. The absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(k->Q, expected)), 1.0f, 1e-6f);
    // The digits of #336699cc pair up as red, green, blue, alpha. Green is 0x66 = 102, giving 102
    // / 255 = 0.4, and alpha is 0xcc = 204, giving 0.8.
    EXPECT_FLOAT_EQ(k->C.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(k->C.a, 0xcc / 255.0f);
    EXPECT_EQ(k->M, Mood::Sleepy);
    EXPECT_FLOAT_EQ(k->Temp.Degrees, 30);
    // The JSON gives just a path and no "type", so the component to pick on that node follows from
    // the field's own type, Ref<Recorder>.
    EXPECT_EQ(k->CompRef.Get(), scene->FindPath("Root/Target")->GetComponent<Recorder>());
    ASSERT_TRUE(k->Text);
    EXPECT_EQ(k->Text->Text, "hello world");
    ASSERT_TRUE(k->Template);
    EXPECT_EQ(k->Template->Name, "Crate");
    EXPECT_EQ(k->One.Gears, (std::vector<int>{4, 5}));
    EXPECT_FLOAT_EQ(k->One.Power, 1);  // absent: the C++ default
    EXPECT_EQ(k->I, 0);
    EXPECT_EQ(k->S, "");
}

// The two fields hold the asset through different handle types and sit in different scenes, yet
// the same asset path must yield one object. Both scenes stay alive until the comparison, so equal
// addresses cannot come from reused memory.
TEST_F(TypeRegistryTest, AssetsAreSharedThroughTheCache) {
    auto a = Load(SceneWith({{"Text", {{"asset", "texts/hello"}}}}));
    auto b = Load(SceneWith({{"SharedText", {{"asset", "texts/hello"}}}}));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Kinds(*a)->Text.Get(), Kinds(*b)->SharedText.get());
}

TEST_F(TypeRegistryTest, NameTypeAndFactoryAgree) {
    const TypeInfo* t = TypeRegistry::Find("Recorder");
    ASSERT_TRUE(t);
    // Compares pointers, not contents: lookup by name and lookup by C++ type must reach the same
    // TypeInfo entry.
    EXPECT_EQ(t, TypeRegistry::Find<Recorder>());
    EXPECT_EQ(t->Type(), std::type_index(typeid(Recorder)));
    auto made = TypeRegistry::Create("Recorder");
    ASSERT_TRUE(made);
    EXPECT_TRUE(dynamic_cast<Recorder*>(made.get()));
    // Here the entry is found from an instance seen through its base class, which must lead to the
    // derived type's entry.
    EXPECT_EQ(TypeRegistry::FindFor(*made), t);
    EXPECT_EQ(TypeRegistry::Find("Nope"), nullptr);
    EXPECT_EQ(TypeRegistry::Find<Unregistered>(), nullptr);
    // Registered from inside a function body.
    EXPECT_TRUE(TypeRegistry::Find("NoFields"));
    // Registering again is harmless.
    RegisterTestTypes();
    // After the repeated registration both lookups must still agree, so a second entry under one
    // key but not the other would show up here.
    EXPECT_EQ(TypeRegistry::Find("NoFields"), TypeRegistry::Find<NoFields>());
}

// The derived type's info must offer what its bases registered, for fields, for operations and for
// loading from JSON.
TEST_F(TypeRegistryTest, BaseFieldsAndOperationsAreInherited) {
    const TypeInfo* t = TypeRegistry::Find<DerivedThing>();
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->FindField("Health"));
    ASSERT_TRUE(t->FindField("Armor"));
    EXPECT_EQ(t->Fields().front().Info->Name, "Health");  // bases first
    ASSERT_TRUE(t->FindOperation("Kill"));
    ASSERT_TRUE(t->FindOperation("SetEnabled"));  // from Component
    auto scene = Load(R"({"nodes": [{"name": "D", "components": [{"type": "DerivedThing", "Health": 5, "Armor": 3}]}]})");
    ASSERT_TRUE(scene);
    auto* d = scene->FindPath("D")->GetComponent<DerivedThing>();
    EXPECT_FLOAT_EQ(d->Health, 5);
    EXPECT_EQ(d->Armor, 3);
    // Kill belongs to BaseThing but is invoked through DerivedThing's info, with Cast supplying
    // the object pointer and an empty argument. Health goes from the loaded 5 to 0 and Kills from
    // 0 to 1.
    t->FindOperation("Kill")->Invoke(t->Cast(d), {});
    EXPECT_EQ(d->Kills, 1);
    EXPECT_FLOAT_EQ(d->Health, 0);
}

// Composite names are built from their parts, as in "list of Tuning". "Celsius" comes from the
// FieldCodec specialisation in the test header, so kinds added outside the library are named too.
TEST_F(TypeRegistryTest, FieldKindsAreNamedForTheOverlay) {
    const TypeInfo* t = TypeRegistry::Find<AllKinds>();
    EXPECT_EQ(t->FindField("F")->Info->KindName(), "float");
    EXPECT_EQ(t->FindField("Tunings")->Info->KindName(), "list of Tuning");
    EXPECT_EQ(t->FindField("CompRef")->Info->KindName(), "reference to Recorder");
    EXPECT_EQ(t->FindField("Temp")->Info->KindName(), "Celsius");
    EXPECT_EQ(t->FindField("OnFire")->Info->KindName(), "event");
}

TEST_F(TypeRegistryTest, WholeTreeRoundTripsThroughToJson) {
    auto tmpl = SceneLoader::LoadTemplate("Car");
    ASSERT_TRUE(tmpl.Ok()) << tmpl.Error();
    Json first = SceneLoader::ToJson(*tmpl.Value());
    // ToJson gives a single node object while the loader takes a document with a "nodes" list,
    // hence the wrapping.
    auto again = SceneLoader::LoadTemplateFromString(Json{{"nodes", {first}}}.dump(), "templates/Copy.json");
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_EQ(SceneLoader::ToJson(*again.Value()), first);
    // The comparison above would also hold if both passes dropped the same data. These two checks
    // pin a reference and an inactive child that must really be in the output.
    EXPECT_EQ(first["components"][0]["Target"], (Json{{"ref", "Body/Hood"}}));
    EXPECT_EQ(first["children"][1]["active"], false);
}

// Contact delivery skips components by the calls their type overrides; the mark must survive
// every way a component is built, and an override hidden from outside still counts.
struct TakesNoContacts : engine::Component {};
struct TakesStay : engine::Component {
    void OnContactStay(const engine::Collision&) override {}
};
// C++ lets a private member override a public virtual, so the exit call still arrives through the
// base class. With the inherited stay override, the expected mask is stay plus exit.
struct TakesStayAndExitPrivately : TakesStay {
private:
    void OnContactExit(const engine::Collision&) override {}
};
// Declares just the enter override; the other two bits have to come from its bases.
struct TakesAllThree : TakesStayAndExitPrivately {
    void OnContactEnter(const engine::Collision&) override {}
};

TEST_F(TypeRegistryTest, ComponentsKnowWhichContactCallsTheirTypeTakes) {
    using C = engine::Component;
    const uint8_t all = C::ContactEnterCall | C::ContactStayCall | C::ContactExitCall;
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<C>()> Make;
        uint8_t Calls;
    };
    // Returns a factory instead of a component, so nothing is created until the loop runs and a
    // failure can be reported with its case name.
    auto viaRegistry = [](const char* name) { return [name] { return engine::TypeRegistry::Create(name); }; };
    // Registration has to come before the loop, because the factories look these names up. The
    // empty lambda registers no fields.
    engine::TypeRegistry::RegisterComponent<TakesNoContacts>("TestTakesNoContacts", [](auto&) {});
    engine::TypeRegistry::RegisterComponent<TakesStayAndExitPrivately>("TestTakesStayAndExit", [](auto&) {});
    // In the last case the object is made with plain make_unique, so nothing has recorded its
    // type. It must report all three calls: an unneeded call is harmless, while a skipped one
    // would lose a contact.
    const Case cases[] = {
        {"none, registry", viaRegistry("TestTakesNoContacts"), 0},
        {"stay and a private exit, registry", viaRegistry("TestTakesStayAndExit"), C::ContactStayCall | C::ContactExitCall},
        {"built without its type known", [] { return std::unique_ptr<C>(std::make_unique<TakesNoContacts>()); }, all},
    };
    for (const Case& c : cases) {
        auto comp = c.Make();
        ASSERT_TRUE(comp) << c.Name;
        EXPECT_EQ(comp->ContactCalls(), c.Calls) << c.Name;
    }
    // AddComponent knows the concrete type at compile time, so the mask must be exact without any
    // registration; TakesStay and TakesAllThree are not registered in this test.
    auto* node = engine::SceneNode::Create("Holder");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->AddComponent<TakesNoContacts>()->ContactCalls(), 0);
    EXPECT_EQ(node->AddComponent<TakesStay>()->ContactCalls(), C::ContactStayCall);
    EXPECT_EQ(node->AddComponent<TakesAllThree>()->ContactCalls(), all) << "two of them inherited";
}

}  // namespace
}  // namespace datatest
