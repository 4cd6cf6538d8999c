/*
 * Turns a ReplayBuffer into a block of bytes and back, and moves that block to and from disk.
 * Encode writes the body through Writer and then puts a header with its size and checksum in
 * front; Decode checks the header before it reads the body through Reader, in the same field
 * order. The body carries no field tags, so the two must change together, along with Version. Save
 * and Load add the file handling and report failure through the error string.
 */
#include "engine/replay/ReplayFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/data/AssetDatabase.h"

namespace engine::ReplayFile {

namespace {
constexpr char Magic[8] = {'W', 'P', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Magic, version, body size and checksum: 28 bytes, which puts the last three at offsets 8, 12 and
// 20 in Decode.
constexpr size_t HeaderSize = 8 + 4 + 8 + 8;

// Hashes byte by byte, so the order of the bytes counts. Changing either constant makes replays
// already saved fail their checksum. The unsigned cast stops bytes above 127 from being
// sign-extended into the high bits.
uint64_t Fnv1a(const char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Appends values to `out` in the machine's own byte order. Strings and vectors carry a 32-bit
// count in front, which Reader needs to find their end.
struct Writer {
    std::string out;
    template <class T>
    void Raw(const T& v) {
        // Copying raw bytes is valid for such types alone; a string or vector passed here by
        // mistake fails to compile.
        static_assert(std::is_trivially_copyable_v<T>);
        out.append(reinterpret_cast<const char*>(&v), sizeof(T));
    }
    void U32(uint32_t v) { Raw(v); }
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        out += s;
    }
    template <class T>
    void Vec(const std::vector<T>& v) {
        // The count is in elements, not bytes: three 4-byte indices take 4 + 12 bytes.
        U32(static_cast<uint32_t>(v.size()));
        if (!v.empty()) out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
    void Pose(const ReplayPose& p) {
        Raw(p.Position);
        Raw(p.Rotation);
        Raw(p.Scale);
    }
    // Fields go out one at a time, so no struct padding gets into the file. Bit 0 of the flags is
    // Exists and bit 1 is Drawn, so a visible node stores 3.
    void Look(const ReplayLook& l) {
        uint8_t flags = (l.Exists ? 1 : 0) | (l.Drawn ? 2 : 0);
        Raw(flags);
        Raw(l.Parent);
        Raw(l.TintName);
        Raw(l.Tint);
    }
};

// A cursor over the body. `p` and `left` move together, and each read checks `left` before it
// touches memory. Reads return false on failure so that callers can chain them with && and stop at
// the first bad one.
struct Reader {
    const char* p;
    size_t left;
    std::string error;
    // Keeps the first reason, and returns false so a check can end in `|| Fail(...)`.
    bool Fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    template <class T>
    bool Raw(T& v) {
        if (left < sizeof(T)) return Fail("it ends early");
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        left -= sizeof(T);
        return true;
    }
    /// A count of elements of at least `minSize` bytes each that must fit in what is left.
    bool Count(uint32_t& n, size_t minSize) {
        if (!Raw(n)) return false;
        // Multiplying in 64 bits keeps a huge count from wrapping round to a small product. The
        // check bounds the loops and resizes that follow: a count of 1000 at 4 bytes each needs
        // 4000 bytes left.
        if (static_cast<uint64_t>(n) * minSize > left) return Fail("a count is larger than the file");
        return true;
    }
    bool Str(std::string& s) {
        uint32_t n;
        if (!Count(n, 1)) return false;
        s.assign(p, n);
        p += n;
        left -= n;
        return true;
    }
    template <class T>
    bool Vec(std::vector<T>& v) {
        uint32_t n;
        if (!Count(n, sizeof(T))) return false;
        v.resize(n);
        if (n) std::memcpy(v.data(), p, n * sizeof(T));
        p += n * sizeof(T);
        left -= n * sizeof(T);
        return true;
    }
    bool Pose(ReplayPose& r) { return Raw(r.Position) && Raw(r.Rotation) && Raw(r.Scale); }
    bool Look(ReplayLook& l) {
        uint8_t flags = 0;
        if (!Raw(flags) || !Raw(l.Parent) || !Raw(l.TintName) || !Raw(l.Tint)) return false;
        l.Exists = flags & 1;
        l.Drawn = flags & 2;
        return true;
    }
};

// Encoded sizes of a pose and a look, used as minimum element sizes for Count. They must match
// what Writer::Pose and Writer::Look put out.
constexpr size_t PoseBytes = sizeof(Vec3) * 2 + sizeof(Quat);
constexpr size_t LookBytes = 1 + 4 + 4 + sizeof(Color);
}  // namespace

std::string Encode(const ReplayBuffer& b) {
    Writer w;
    w.Str(b.SceneName);
    w.U32(static_cast<uint32_t>(b.Slots.size()));
    for (size_t i = 0; i < b.Slots.size(); ++i) {
        w.Str(b.Slots[i].Path);
        w.Raw(static_cast<uint8_t>(b.Slots[i].HasMesh));
        // A slot with no base state gets a default one, so the file holds one state per slot.
        ReplaySlotState s = i < b.Base.size() ? b.Base[i] : ReplaySlotState{};
        w.Pose(s.Pose);
        w.Look(s.Look);
    }
    w.U32(static_cast<uint32_t>(b.TintNames.size()));
    for (const auto& n : b.TintNames) w.Str(n);
    w.U32(static_cast<uint32_t>(b.BaseMeshes.size()));
    for (const auto& [slot, m] : b.BaseMeshes) {
        w.U32(slot);
        w.Vec(m.first);
        w.Vec(m.second);
    }
    w.U32(static_cast<uint32_t>(b.Frames.size()));
    for (const ReplayFrame& f : b.Frames) {
        w.Raw(f.Clock);
        w.Raw(f.GameTime);
        w.Raw(f.TimeScale);
        w.U32(static_cast<uint32_t>(f.Poses.size()));
        for (const auto& c : f.Poses) {
            w.U32(c.Slot);
            w.Pose(c.Pose);
        }
        w.U32(static_cast<uint32_t>(f.Looks.size()));
        for (const auto& c : f.Looks) {
            w.U32(c.Slot);
            w.Look(c.Look);
        }
        w.U32(static_cast<uint32_t>(f.Meshes.size()));
        for (const auto& c : f.Meshes) {
            w.U32(c.Slot);
            w.Vec(c.Indices);
            w.Vec(c.OldVertices);
            w.Vec(c.NewVertices);
            w.Vec(c.OldNormals);
            w.Vec(c.NewNormals);
        }
        w.U32(static_cast<uint32_t>(f.Sounds.size()));
        for (const auto& s : f.Sounds) {
            // The clip goes in by name; Decode looks it up again.
            w.Str(s.ClipName);
            w.Raw(s.Slot);
            w.Raw(s.Position);
            w.Raw(s.Volume);
            w.Raw(s.Pitch);
            w.Raw(static_cast<uint8_t>(s.Loop));
        }
    }
    // The header comes last because it needs the finished body's size and checksum.
    std::string out(Magic, sizeof(Magic));
    uint32_t version = Version;
    uint64_t size = w.out.size();
    uint64_t sum = Fnv1a(w.out.data(), w.out.size());
    out.append(reinterpret_cast<const char*>(&version), 4);
    out.append(reinterpret_cast<const char*>(&size), 8);
    out.append(reinterpret_cast<const char*>(&sum), 8);
    out += w.out;
    return out;
}

std::optional<ReplayBuffer> Decode(const std::string& bytes, std::string& error) {
    // The length test runs first, so the magic comparison and the header copies below stay inside
    // the string.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof(Magic)) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    uint32_t version;
    uint64_t size, sum;
    // Copied rather than cast, since offsets 12 and 20 are not aligned for 8-byte values.
    std::memcpy(&version, bytes.data() + 8, 4);
    std::memcpy(&size, bytes.data() + 12, 8);
    std::memcpy(&sum, bytes.data() + 20, 8);
    // Tested before size and checksum, so a replay of another version is reported as that and not
    // as damaged.
    if (version != Version) {
        error = "replay version " + std::to_string(version) + " (this game reads " + std::to_string(Version) + ")";
        return std::nullopt;
    }
    if (size != bytes.size() - HeaderSize) {
        error = "the file is cut short or has extra bytes";
        return std::nullopt;
    }
    if (Fnv1a(bytes.data() + HeaderSize, size) != sum) {
        error = "the checksum does not match (the file is damaged)";
        return std::nullopt;
    }
    Reader r{bytes.data() + HeaderSize, size, {}};
    ReplayBuffer b;
    uint32_t n = 0;
    // 5 is the path's 4-byte length plus the mesh flag, the least a slot adds to its pose and
    // look.
    bool ok = r.Str(b.SceneName) && r.Count(n, 5 + PoseBytes + LookBytes);
    const uint32_t slots = n;
    // Takes int64_t so that both an unsigned slot and a signed -1 keep their value. -1 passes only
    // where the field may mean none.
    auto slotOk = [&](int64_t s, bool allowNone) {
        return (allowNone && s == -1) || (s >= 0 && s < static_cast<int64_t>(slots)) || r.Fail("a slot index is out of range");
    };
    for (uint32_t i = 0; ok && i < slots; ++i) {
        ReplaySlot slot;
        uint8_t hasMesh = 0;
        ReplaySlotState s;
        // A parent may come later in the list than its child, so it is checked against the full
        // slot count and not against the slots read so far.
        ok = r.Str(slot.Path) && r.Raw(hasMesh) && r.Pose(s.Pose) && r.Look(s.Look) && slotOk(s.Look.Parent, true);
        slot.HasMesh = hasMesh != 0;
        b.Slots.push_back(std::move(slot));
        b.Base.push_back(s);
    }
    ok = ok && r.Count(n, 4);
    for (uint32_t i = 0; ok && i < n; ++i) ok = r.Str(b.TintNames.emplace_back());
    auto tintOk = [&](const ReplayLook& l) {
        return l.TintName == -1 || (l.TintName >= 0 && static_cast<size_t>(l.TintName) < b.TintNames.size()) ||
               r.Fail("a colour name index is out of range");
    };
    // Base looks wait until here because the tint names follow the slots in the file.
    for (const auto& s : b.Base) ok = ok && tintOk(s.Look);
    // 12 is a slot index and two vector counts.
    ok = ok && r.Count(n, 12);
    for (uint32_t i = 0; ok && i < n; ++i) {
        uint32_t slot;
        std::pair<std::vector<Vec3>, std::vector<Vec3>> m;
        ok = r.Raw(slot) && slotOk(slot, false) && r.Vec(m.first) && r.Vec(m.second);
        if (ok) b.BaseMeshes[slot] = std::move(m);
    }
    // 20 is two doubles and a float; 16 is the counts of the four change lists.
    ok = ok && r.Count(n, 20 + 16);
    double lastClock = -1e300;
    // Each clip name is looked up once per decode. A failed lookup is kept as null, so it is not
    // tried again for later sounds.
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
    for (uint32_t i = 0; ok && i < n; ++i) {
        ReplayFrame& f = b.Frames.emplace_back();
        uint32_t k;
        ok = r.Raw(f.Clock) && r.Raw(f.GameTime) && r.Raw(f.TimeScale);
        // The negated >= also rejects a NaN clock. Equal clocks pass.
        if (ok && !(f.Clock >= lastClock)) ok = r.Fail("frame times go backwards");
        lastClock = f.Clock;
        ok = ok && r.Count(k, 4 + PoseBytes);
        for (uint32_t j = 0; ok && j < k; ++j) {
            ReplayPoseChange c;
            ok = r.Raw(c.Slot) && slotOk(c.Slot, false) && r.Pose(c.Pose);
            f.Poses.push_back(c);
        }
        ok = ok && r.Count(k, 4 + LookBytes);
        for (uint32_t j = 0; ok && j < k; ++j) {
            ReplayLookChange c;
            ok = r.Raw(c.Slot) && slotOk(c.Slot, false) && r.Look(c.Look) && slotOk(c.Look.Parent, true) && tintOk(c.Look);
            f.Looks.push_back(c);
        }
        // 24 is a slot index and five vector counts.
        ok = ok && r.Count(k, 24);
        for (uint32_t j = 0; ok && j < k; ++j) {
            ReplayMeshChange c;
            ok = r.Raw(c.Slot) && slotOk(c.Slot, false) && r.Vec(c.Indices) && r.Vec(c.OldVertices) &&
                 r.Vec(c.NewVertices) && r.Vec(c.OldNormals) && r.Vec(c.NewNormals);
            // Playback indexes the value lists by position in Indices, so lengths must agree. With
            // 5 indices there must be 5 old and 5 new vertices, and either 5 normals on both sides
            // or none.
            const size_t m = c.Indices.size();
            if (ok && (c.OldVertices.size() != m || c.NewVertices.size() != m ||
                       c.OldNormals.size() != c.NewNormals.size() || (c.OldNormals.size() != 0 && c.OldNormals.size() != m)))
                ok = r.Fail("a dent's vertex lists differ in length");
            f.Meshes.push_back(std::move(c));
        }
        // Name length, slot, position, volume with pitch, and the loop byte: 29 bytes for a sound
        // with an empty name.
        ok = ok && r.Count(k, 4 + 4 + 12 + 8 + 1);
        for (uint32_t j = 0; ok && j < k; ++j) {
            ReplaySound s;
            uint8_t loop = 0;
            ok = r.Str(s.ClipName) && r.Raw(s.Slot) && slotOk(s.Slot, true) && r.Raw(s.Position) && r.Raw(s.Volume) &&
                 r.Raw(s.Pitch) && r.Raw(loop);
            s.Loop = loop != 0;
            if (ok && !s.ClipName.empty()) {
                auto it = clips.find(s.ClipName);
                if (it == clips.end()) {
                    auto res = AssetDatabase::Load<AudioClip>(s.ClipName);
                    it = clips.emplace(s.ClipName, res ? std::move(res).Value() : nullptr).first;
                }
                s.Clip = it->second;
            }
            f.Sounds.push_back(std::move(s));
        }
    }
    // Leftover bytes mean the body was not read the way it was written, even though the checksum
    // matched.
    if (ok && r.left != 0) ok = r.Fail("it has bytes after the last frame");
    if (ok && b.Frames.empty()) ok = r.Fail("it holds no frames");
    if (!ok) {
        error = r.error;
        return std::nullopt;
    }
    return b;
}

bool Save(const ReplayBuffer& buffer, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::string bytes = Encode(buffer);
    // Written beside and renamed, so a full disk never leaves half a replay under the real name.
    std::string tmp = path + ".part";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing pushes buffered bytes out, so a write error shows here and not in the
        // destructor, where it would go unnoticed.
        if (!out.flush()) {
            error = "cannot write " + tmp;
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message is built before the remove, which overwrites `ec`.
        error = "cannot rename " + tmp + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<ReplayBuffer> Load(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    if (size > MaxBytes) {
        error = path + " is larger than a replay can be";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Catches a file that shrank after its size was taken, or a read error part way.
    if (static_cast<uint64_t>(in.gcount()) != size) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto b = Decode(bytes, error);
    if (!b) error = path + ": " + error;
    return b;
}

}  // namespace engine::ReplayFile
