/*
 * Renders music pieces on one background thread and hands out the finished clips. Requests put a
 * name in a queue; the thread takes the front name, renders it and files the clip in a map that
 * later requests read. Queue, map, current name and stop flag share one mutex, and one condition
 * variable signals both new work and finished clips. The first queued name starts the thread, and
 * destroying the worker at exit stops and joins it.
 */
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "content/audio/Music.h"
#include "content/audio/MusicSequencer.h"

namespace content {
namespace {

// One worker renders queued pieces in order. It lives until exit; the destructor stops it
// between two pieces (at most one render of wait).
class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(_m);
            _stop = true;
            _queue.clear();
        }
        _cv.notify_all();
        if (_thread.joinable()) _thread.join();
    }

    void Queue(const std::string& name, bool front) {
        std::lock_guard lock(_m);
        // A piece already rendered, or being rendered now, is not queued again, so no piece is
        // rendered twice.
        if (_ready.count(name) || name == _rendering) return;
        auto it = std::find(_queue.begin(), _queue.end(), name);
        if (it != _queue.end()) {
            if (!front) return;
            _queue.erase(it);
        }
        if (front) _queue.push_front(name);
        else _queue.push_back(name);
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        _cv.notify_all();
    }

    std::shared_ptr<engine::AudioClip> Get(const std::string& name, bool wait) {
        if (std::find(MusicPieceNames().begin(), MusicPieceNames().end(), name) == MusicPieceNames().end()) return nullptr;
        {
            std::lock_guard lock(_m);
            if (auto it = _ready.find(name); it != _ready.end()) return it->second;
        }
        Queue(name, true);
        if (!wait) return nullptr;
        std::unique_lock lock(_m);
        _cv.wait(lock, [&] { return _stop || _ready.count(name) > 0; });
        auto it = _ready.find(name);
        return it == _ready.end() ? nullptr : it->second;
    }

    size_t ReadyCount() {
        std::lock_guard lock(_m);
        return _ready.size();
    }

private:
    void Run() {
        std::unique_lock lock(_m);
        while (true) {
            _cv.wait(lock, [&] { return _stop || !_queue.empty(); });
            if (_stop) return;
            _rendering = _queue.front();
            _queue.pop_front();
            lock.unlock();
            // The mutex is released here so that callers don't stall for a whole render. Reading
            // _rendering unlocked is fine because only this thread writes it.
            auto clip = RenderMusic(_rendering);
            lock.lock();
            _ready[_rendering] = clip;
            _rendering.clear();
            _cv.notify_all();
        }
    }

    std::mutex _m;
    std::condition_variable _cv;
    std::deque<std::string> _queue;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> _ready;
    std::string _rendering;
    bool _stop = false;
    std::thread _thread;
};

Worker& TheWorker() {
    // The comma runs PrepareDesigns before the worker is constructed. Statics die in reverse
    // order, so the piece tables outlive the thread, which may still be rendering from them while
    // the destructor joins it.
    static Worker w = (music::PrepareDesigns(), Worker());
    return w;
}

}  // namespace

void MusicLibrary::Prefetch(const std::vector<std::string>& first) {
    for (const auto& n : first) TheWorker().Queue(n, false);
    for (const auto& n : MusicPieceNames()) TheWorker().Queue(n, false);
}

std::shared_ptr<engine::AudioClip> MusicLibrary::Get(const std::string& name, bool wait) { return TheWorker().Get(name, wait); }

size_t MusicLibrary::ReadyCount() { return TheWorker().ReadyCount(); }

}  // namespace content
