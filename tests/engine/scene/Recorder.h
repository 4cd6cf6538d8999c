/*
 * Gives tests a script that turns its lifecycle calls into "tag:event" lines in a shared journal,
 * so one list shows the order of calls across several scripts. The journal is held by raw pointer
 * and is still written to on destruction, so it must outlive the recorders.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/SceneScript.h"

// Writes every lifecycle call it gets into a shared journal.
struct Journal {
    std::vector<std::string> Lines;
    bool Has(const std::string& s) const {
        for (auto& l : Lines)
            if (l == s) return true;
        return false;
    }
    // Gives the position of the first match, so repeated frame lines do not matter, and -1 when
    // the line is absent.
    int Index(const std::string& s) const {
        for (size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public engine::SceneScript {
public:
    Recorder(Journal* j, std::string tag) : _j(j), _tag(std::move(tag)) {}
    void OnCreated() override { Log("created"); }
    void OnEnabled() override { Log("enabled"); }
    void OnStart() override { Log("start"); }
    void OnPhysicsStep() override { Log("step"); }
    void OnFrame() override { Log("frame"); }
    void OnAfterFrame() override { Log("after"); }
    void OnDisabled() override { Log("disabled"); }
    void OnDestroyed() override { Log("destroyed"); }
    void Log(const std::string& what) { _j->Lines.push_back(_tag + ":" + what); }

private:
    Journal* _j;
    std::string _tag;
};
