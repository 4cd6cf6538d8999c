#pragma once
// Component, record and enum types the data tests load from JSON.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneScript.h"

namespace datatest {

using namespace engine;

/// Every lifecycle call and bound operation, in order ("Created:Node", "Frame:Node", ...).
std::vector<std::string>& Calls();
int CountCalls(const std::string& call);
/// Position of the first call equal to `call`, or -1.
int IndexOfCall(const std::string& call);

/// Registers NoFields from inside a function (the block-scope form of the macro).
void RegisterTestTypes();

enum class Mood { Calm, Angry, Sleepy };

/// A field kind added from outside the data library: "20C" or a number, in degrees Celsius.
struct Celsius {
    float Degrees = 0;
    bool operator==(const Celsius&) const = default;
};

struct Tuning {
    float Power = 1;
    std::vector<int> Gears;
    Ref<SceneNode> Anchor;
};

struct TextAsset {
    std::string Text;
};

class Recorder : public SceneScript {
public:
    Recorder() { ++Live; }
    ~Recorder() override { --Live; }
    static inline int Live = 0;

    int Count = 0;
    std::string Label;
    bool Flag = false;
    float Value = 0;
    int Hits = 0;
    Ref<SceneNode> Target;
    Ref<Recorder> Peer;
    GameEvent<> OnPing;
    GameEvent<int> OnNumber;
    GameEvent<std::string> OnText;

    void Hit() {
        ++Hits;
        Calls().push_back("Hit:" + Name());
    }
    void SetCount(int c) { Count = c; }
    void SetLabel(const std::string& s) { Label = s; }
    void SetFlag(bool b) { Flag = b; }
    void SetValue(float v) { Value = v; }

    void OnCreated() override { Calls().push_back("Created:" + Name()); }
    void OnStart() override { Calls().push_back("Start:" + Name()); }
    void OnFrame() override { Calls().push_back("Frame:" + Name()); }
    void OnDestroyed() override { Calls().push_back("Destroyed:" + Name()); }
    std::string Name() const { return Node() ? Node()->Name : "?"; }
};

class AllKinds : public Component {
public:
    bool B = false;
    int I = 0;
    uint32_t Mask = 0;
    float F = 0;
    double D = 0;
    std::string S;
    Vec2 V2{0};
    Vec3 V3{0};
    Vec4 V4{0};
    Quat Q{1, 0, 0, 0};
    Color C;
    Mood M = Mood::Calm;
    Celsius Temp;
    std::vector<float> List;
    std::vector<bool> Flags;
    std::vector<std::string> Names;
    Tuning One;
    std::vector<Tuning> Tunings;
    Ref<SceneNode> NodeRef;
    Ref<Recorder> CompRef;
    std::vector<Ref<SceneNode>> NodeRefs;
    AssetRef<TextAsset> Text;
    std::shared_ptr<TextAsset> SharedText;
    AssetRef<SceneNode> Template;
    GameEvent<> OnFire;
    GameEvent<std::string> OnName;
    bool WantsFrameCalls() const override { return false; }
};

class BaseThing : public Component {
public:
    float Health = 100;
    int Kills = 0;
    void Kill() {
        Health = 0;
        ++Kills;
    }
};

class DerivedThing : public BaseThing {
public:
    int Armor = 0;
};

/// Registered without fields: a copy is default-constructed.
class NoFields : public Component {
public:
    int Hidden = 7;
};

/// Never registered.
class Unregistered : public Component {};

}  // namespace datatest

template <>
struct engine::FieldCodec<datatest::Celsius> {
    static bool Decode(const Json& j, datatest::Celsius& v, DecodeContext& c);
    static Json Encode(const datatest::Celsius& v, EncodeContext&) { return std::to_string(static_cast<int>(v.Degrees)) + "C"; }
    static std::string KindName() { return "Celsius"; }
};
