/*
 * Turns a scene name or build index into a Scene and hands it to the engine at the start of a
 * frame. A synchronous load builds the scene at once and parks it in _pending, while an
 * asynchronous one queues a Job in _jobs. BeginFrame serves the parked scene first and otherwise
 * advances the job at the front of the queue. Names and indices come from a build list cached for
 * the whole process and read again when the asset root's generation changes.
 */
#include "engine/data/SceneManager.h"

#include <algorithm>

#include <filesystem>
#include <future>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

struct BuildList {
    uint64_t generation = 0;
    std::vector<std::string> names;
    std::vector<std::string> developer;  // loadable by name, not part of the game's list
};
BuildList& List() {
    static BuildList list;
    return list;
}

// Returns a reference to the cached list itself, so its contents change when a later call finds a
// new root generation.
const std::vector<std::string>& Names() {
    BuildList& l = List();
    const uint64_t gen = AssetDatabase::RootGeneration();
    if (l.generation == gen) return l.names;
    // Stored before the file is read, so a missing or malformed index is logged once and the list
    // stays empty, instead of being read again on every call.
    l.generation = gen;
    l.names.clear();
    l.developer.clear();
    const std::string label = "scenes/index.json";
    auto doc = SceneLoader::ReadJson(AssetDatabase::Root() + "/" + label, label);
    if (!doc) {
        Log::Error(doc.Error());
        return l.names;
    }
    const Json& j = doc.Value();
    // A document that is not an object yields j.end() too, so one check covers both a wrong top
    // level and a missing key.
    auto scenes = j.is_object() ? j.find("scenes") : j.end();
    if (scenes == j.end() || !scenes->is_array()) {
        Log::Error(label + ": expected {\"scenes\": [names...]}");
        return l.names;
    }
    for (const Json& s : *scenes) {
        if (!s.is_string()) {
            Log::Error(label + ": scene names are strings");
            // One bad entry empties the whole list. Skipping it would shift the indices after it:
            // in ["A", 5, "B"], B would become 1 instead of 2.
            l.names.clear();
            return l.names;
        }
        l.names.push_back(s.get<std::string>());
    }
    // This key is optional and its non-string entries are skipped silently, since developer names
    // have no index that could shift.
    if (auto dev = j.find("developer"); dev != j.end() && dev->is_array())
        for (const Json& s : *dev)
            if (s.is_string()) l.developer.push_back(s.get<std::string>());
    return l.names;
}

// Developer scenes (galleries, test beds) load by name with no build index.
bool IsDeveloperScene(const std::string& name) {
    // Called for its side effect: it refreshes the cache, which List() alone does not do.
    Names();
    const auto& dev = List().developer;
    return std::find(dev.begin(), dev.end(), name) != dev.end();
}

std::string SceneLabel(const std::string& name) { return "scenes/" + name + ".json"; }

SceneManager* Require(const char* what) {
    SceneManager* m = SceneManager::Instance();
    if (!m) Log::Error(std::string(what) + ": no SceneManager (create one after the Engine)");
    return m;
}

}  // namespace

// One queued async load. Builder stays null until the parse result has been taken from Parse,
// which is how BeginFrame tells the two phases apart.
struct SceneManager::Job {
    std::shared_ptr<AsyncLoad> Handle;
    std::string Label;
    std::future<Result<Json>> Parse;
    std::unique_ptr<SceneBuilder> Builder;
};

SceneManager* SceneManager::s_instance = nullptr;

// _previous takes the old s_instance before the body overwrites it, so managers nest: create A,
// then B, and destroying B makes A current again.
SceneManager::SceneManager(Engine* engine, int moduleOrder) : _previous(s_instance), _engine(engine) {
    RegisterDataTypes();
    if (_engine) _engine->AddModule(this, moduleOrder);
    s_instance = this;
}

SceneManager::~SceneManager() {
    // Only the pointer is compared, so an engine that is no longer the current one is not called.
    if (_engine && Engine::Instance() == _engine) _engine->RemoveModule(this);
    if (s_instance == this) s_instance = _previous;
}

// --- Build list ---

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(Names().size()); }

std::string SceneManager::GetSceneNameByIndex(int index) {
    const auto& n = Names();
    return index >= 0 && index < static_cast<int>(n.size()) ? n[index] : "";
}

// With duplicate names the first position wins: for ["A", "B", "A"], "A" gives 0, and the last
// entry can be reached only by index 2.
int SceneManager::GetBuildIndexByName(const std::string& name) {
    const auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    return -1;
}

// Only marks the cache stale. If the root generation is 3, the next Names() call sees 0 != 3 and
// reads the file.
void SceneManager::ReloadBuildSettings() { List().generation = 0; }

std::string SceneManager::ActiveSceneName() {
    Engine* e = Engine::Instance();
    return e && e->ActiveScene() ? e->ActiveScene()->Name : "";
}

int SceneManager::ActiveSceneBuildIndex() {
    Engine* e = Engine::Instance();
    return e && e->ActiveScene() ? e->ActiveScene()->BuildIndex : -1;
}

// --- Loading ---

bool SceneManager::LoadScene(const std::string& name) {
    SceneManager* m = Require("LoadScene");
    if (!m) return false;
    int index = GetBuildIndexByName(name);
    // A developer scene passes this check with index -1, and that value goes on as its build
    // index.
    if (index < 0 && !IsDeveloperScene(name)) {
        Log::Error("LoadScene: no scene \"" + name + "\" in the build list (scenes/index.json)");
        return false;
    }
    return m->LoadNow(name, index);
}

bool SceneManager::LoadScene(int buildIndex) {
    SceneManager* m = Require("LoadScene");
    if (!m) return false;
    std::string name = GetSceneNameByIndex(buildIndex);
    // An empty name stands for "out of range" here, so an empty string in the list counts as
    // missing as well.
    if (name.empty()) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex) + " (there are " +
                   std::to_string(SceneCountInBuildSettings()) + ")");
        return false;
    }
    return m->LoadNow(name, buildIndex);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    SceneManager* m = Require("LoadSceneAsync");
    if (!m) return nullptr;
    int index = GetBuildIndexByName(name);
    if (index < 0) {
        Log::Error("LoadSceneAsync: no scene \"" + name + "\" in the build list (scenes/index.json)");
        return nullptr;
    }
    return m->StartAsync(name, index);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManager* m = Require("LoadSceneAsync");
    if (!m) return nullptr;
    std::string name = GetSceneNameByIndex(buildIndex);
    if (name.empty()) {
        Log::Error("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex) + " (there are " +
                   std::to_string(SceneCountInBuildSettings()) + ")");
        return nullptr;
    }
    return m->StartAsync(name, buildIndex);
}

// Loads first and cancels afterwards, so a failed load leaves an earlier pending scene and the
// async queue untouched. A second success before the next frame replaces the first pending scene.
bool SceneManager::LoadNow(const std::string& name, int index) {
    auto res = SceneLoader::LoadScene(SceneLabel(name), name, index);
    if (!res) {
        Log::Error(res.Error());
        return false;
    }
    CancelAsync("cancelled by LoadScene(\"" + name + "\")");
    _pending = std::move(res).Value();
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::StartAsync(const std::string& name, int index) {
    const std::string label = SceneLabel(name);
    const std::string path = AssetDatabase::Root() + "/" + label;
    std::error_code ec;
    // Checked up front so that a missing file gives null at once rather than a handle that fails a
    // frame later. The error_code overload reports trouble as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error(label + ": cannot open " + path);
        return nullptr;
    }
    auto job = std::make_unique<Job>();
    job->Handle = std::make_shared<AsyncLoad>();
    job->Handle->_sceneName = name;
    job->Handle->_buildIndex = index;
    job->Label = label;
    // Captures copies, because the worker can still be reading after this function has returned.
    auto read = [path, label] { return SceneLoader::ReadJson(path, label); };
    try {
        job->Parse = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        // A deferred task runs inside Parse.get(), so BeginFrame needs no separate path for it.
        job->Parse = std::async(std::launch::deferred, read);  // no thread to be had: parse next frame
    }
    // Copied first, since job is null once it has been moved into the queue.
    auto handle = job->Handle;
    _jobs.push_back(std::move(job));
    return handle;
}

// Callers share the handles and may keep them after the jobs are gone, so each is marked done with
// the reason before the queue is cleared.
void SceneManager::CancelAsync(const std::string& reason) {
    for (auto& j : _jobs) {
        j->Handle->_error = reason;
        j->Handle->_done = true;
    }
    _jobs.clear();  // a parse still running is waited for here
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    Engine* e = _engine ? _engine : Engine::Instance();
    if (!e) {
        Log::Error("SceneManager: no Engine to activate scene \"" + scene->Name + "\"");
        return;
    }
    e->SetActiveScene(std::move(scene));
}

void SceneManager::BeginFrame() {
    if (_pending) {
        Activate(std::move(_pending));
        return;
    }
    while (!_jobs.empty()) {
        Job& job = *_jobs.front();
        AsyncLoad& h = *job.Handle;
        // pop_front destroys the job, so it comes last, and callers must continue without touching
        // job or h. The loop then tries the next queued load in the same frame.
        auto fail = [&](const std::string& error) {
            Log::Error(error);
            h._error = error;
            h._done = true;
            _jobs.pop_front();
        };
        if (!job.Builder) {
            auto doc = job.Parse.get();  // waits when the worker is not done yet
            if (!doc) {
                fail(doc.Error());
                continue;
            }
            job.Builder = std::make_unique<SceneBuilder>(job.Label, std::move(doc).Value(), SceneBuilder::Mode::Scene);
            h._progress = 0.1f;
        }
        if (!job.Builder->Done()) job.Builder->Step(NodesPerFrame);
        if (job.Builder->Failed()) {
            fail(job.Builder->Error());
            continue;
        }
        // Building covers the range 0.1 to 0.9: a half-built tree gives 0.1 + 0.8 * 0.5 = 0.5.
        h._progress = job.Builder->Done() ? 0.9f : 0.1f + 0.8f * job.Builder->Progress();
        // A finished job that may not activate yet stays at the front and holds back the loads
        // queued behind it.
        if (job.Builder->Done() && h.AllowSceneActivation) {
            auto scene = std::make_unique<Scene>(h._sceneName, h._buildIndex);
            for (auto& root : job.Builder->TakeRoots()) scene->AddRoot(std::move(root));
            // Keeps the handle alive past pop_front, which invalidates job and h. The job leaves
            // the queue before the switch, so code run by the switch that starts or cancels loads
            // no longer finds it there.
            auto handle = job.Handle;
            _jobs.pop_front();
            Activate(std::move(scene));
            handle->_progress = 1.0f;
            handle->_done = true;
        }
        break;  // one load advances per frame
    }
}

}  // namespace engine
