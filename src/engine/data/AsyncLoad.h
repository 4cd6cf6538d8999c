#pragma once
#include <string>

namespace engine {

/// A scene loading in the background (SceneManager::LoadSceneAsync). Read it once per frame.
class AsyncLoad {
public:
    /// 0..1; stays at 0.9 once built while AllowSceneActivation is false; 1 once active.
    float Progress() const { return _progress; }
    /// True once the scene is active, or once the load failed or was cancelled.
    bool IsDone() const { return _done; }
    /// While false the built scene waits; the switch happens at the start of the first frame
    /// after it becomes true.
    bool AllowSceneActivation = true;

    const std::string& SceneName() const { return _sceneName; }
    int BuildIndex() const { return _buildIndex; }
    bool Failed() const { return !_error.empty(); }
    /// The load error (or why it was cancelled); empty otherwise.
    const std::string& Error() const { return _error; }

private:
    friend class SceneManager;
    std::string _sceneName;
    int _buildIndex = -1;
    float _progress = 0;
    bool _done = false;
    std::string _error;
};

}  // namespace engine
