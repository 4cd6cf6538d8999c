/*
 * Checks the listener lists of GameEvent and CallbackList: call order, removal, changes made
 * during a call, and connections that outlive their event. The listeners write to captured locals,
 * which show who ran and how often.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Events.h"

using namespace engine;

TEST(GameEvent, CallsInOrderAndRemoves) {
    GameEvent<int> e;
    std::vector<int> calls;
    auto a = e.AddListener([&](int v) { calls.push_back(v * 1); });
    e.AddListener([&](int v) { calls.push_back(v * 10); });
    e.Invoke(2);
    e.RemoveListener(a);
    e.Invoke(3);
    // Invoke(2) gives 2 and 20; with the first listener removed, Invoke(3) adds only 30.
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
}

TEST(GameEvent, SafeWhenListenersChangeDuringInvoke) {
    GameEvent<> e;
    int first = 0, second = 0, added = 0;
    // Declared ahead of the first listener so that its lambda can capture it; it is assigned
    // before the first Invoke.
    Connection secondConn;
    e.AddListener([&] {
        ++first;
        secondConn.Disconnect();  // removing a later listener skips it this time
        e.AddListener([&] { ++added; });  // added listeners wait for the next call
    });
    secondConn = e.AddListener([&] { ++second; });
    e.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(added, 0);
    e.Invoke();
    // The second call runs the listener added by the first and adds another, which waits in turn.
    // So the count is 1, not 2.
    EXPECT_EQ(added, 1);
}

TEST(GameEvent, RemoveAllKeepsSceneDataBindings) {
    GameEvent<> e;
    int code = 0, data = 0;
    e.AddListener([&] { ++code; });
    e.AddPersistent([&] { ++data; });
    e.RemoveAllListeners();
    e.Invoke();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(data, 1);
}

TEST(GameEvent, ScopedConnectionUnsubscribesAndOutlivesEvent) {
    int n = 0;
    {
        GameEvent<> e;
        {
            ScopedConnection c = e.AddListener([&] { ++n; });
            e.Invoke();
        }
        e.Invoke();
        // The connection's scope ended before the second Invoke, so only the first one counted.
        EXPECT_EQ(n, 1);
    }
    // The event died first: disconnecting later must be harmless.
    auto e2 = std::make_unique<GameEvent<>>();
    ScopedConnection late = e2->AddListener([&] { ++n; });
    e2.reset();
    late.Disconnect();
    SUCCEED();
}

TEST(CallbackList, SafeInvokeWithoutListenersDoesNothing) {
    CallbackList<float> list;
    list.SafeInvoke(1.0f);
    float got = 0;
    list += [&](float v) { got = v; };
    list.SafeInvoke(4.0f);
    EXPECT_EQ(got, 4.0f);
}
