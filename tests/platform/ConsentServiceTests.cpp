/*
 * Drives the consent flow by hand: request an info update, load the form, show it, and get an
 * answer. Requests finish inside Tick, once the configured delay has been used up, so the tests
 * control time entirely through the values they pass. The steps depend on their order: a form can
 * load only after an update has found one to be available, and can be shown only once loaded. The
 * last test attaches a prefs store and checks that the answer passes from one service object to
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ConsentService.h"
#include "platform/PlainPrefs.h"

using namespace platform;

namespace {

// Collects the outcomes in the order the callbacks fire, so one comparison checks both the texts
// and their sequence.
struct Recorder {
    std::vector<std::string> Results;
    // An empty error string means success: "update" gives "update ok", while a failed load gives
    // "load: " and the reason. The callback holds a pointer to this recorder, which must therefore
    // be alive whenever it can fire.
    ConsentService::Done Done(const char* what) {
        return [this, what](const std::string& e) { Results.push_back(std::string(what) + (e.empty() ? " ok" : ": " + e)); };
    }
};
using Results = std::vector<std::string>;

TEST(ConsentService, RequiredRegionGoesThroughUpdateLoadShowToObtained) {
    ConsentService consent;
    consent.SetDelaySeconds(0.5f);
    consent.SetFormSeconds(-1);  // only the player's answer closes it
    Recorder r;
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
    consent.RequestInfoUpdate(r.Done("update"));
    consent.Tick(0.4f);
    EXPECT_TRUE(r.Results.empty());
    // 0.4 + 0.1 reaches the 0.5 second delay, so the update completes in this tick and not in the
    // one before.
    consent.Tick(0.1f);
    EXPECT_EQ(consent.Status(), ConsentStatus::Required);
    EXPECT_TRUE(consent.IsFormAvailable());

    consent.LoadForm(r.Done("load"));
    consent.Tick(0.5f);
    ASSERT_TRUE(consent.IsFormLoaded());
    consent.ShowForm(r.Done("form"));
    consent.Tick(100.0f);
    EXPECT_TRUE(consent.IsFormShowing());
    consent.Complete();
    // A tick of zero length lets the service finish its work without moving time on.
    consent.Tick(0);
    EXPECT_FALSE(consent.IsFormShowing());
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
    EXPECT_EQ(r.Results, (Results{"update ok", "load ok", "form ok"}));

    // A later update keeps the answer.
    consent.RequestInfoUpdate(r.Done("update"));
    consent.Tick(0.5f);
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
    consent.Reset();
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
}

TEST(ConsentService, FormAnswersItselfAfterItsDuration) {
    ConsentService consent;
    consent.SetDelaySeconds(0);
    consent.SetFormSeconds(2.0f);
    Recorder r;
    // An empty callback is allowed; the request still runs to its end.
    consent.RequestInfoUpdate({});
    consent.Tick(0);
    consent.LoadForm({});
    consent.Tick(0);
    consent.ShowForm(r.Done("form"));
    consent.Tick(1.5f);
    EXPECT_TRUE(r.Results.empty());
    // 1.5 + 0.5 is exactly 2.0 in binary floating point, so the form closes on this tick with no
    // rounding doubt.
    consent.Tick(0.5f);
    EXPECT_EQ(r.Results, Results{"form ok"});
}

TEST(ConsentService, NotRequiredRegionHasNoForm) {
    ConsentService consent;
    consent.SetRequired(false);
    consent.SetDelaySeconds(0);
    Recorder r;
    consent.RequestInfoUpdate(r.Done("update"));
    consent.Tick(0);
    EXPECT_EQ(consent.Status(), ConsentStatus::NotRequired);
    EXPECT_FALSE(consent.IsFormAvailable());
    // Asking out of turn is not ignored: the load and the show each report their own reason
    // through the callback.
    consent.LoadForm(r.Done("load"));
    consent.Tick(0);
    consent.ShowForm(r.Done("form"));
    consent.Tick(0);
    EXPECT_EQ(r.Results, (Results{"update ok", "load: no consent form is available", "form: the consent form is not loaded"}));
}

TEST(ConsentService, FailuresReportErrorsAndChangeNothing) {
    ConsentService consent;
    consent.SetDelaySeconds(0);
    Recorder r;
    consent.SetFailUpdates(true);
    consent.RequestInfoUpdate(r.Done("update"));
    consent.Tick(0);
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
    consent.SetFailUpdates(false);
    consent.SetFailLoads(true);
    // The same service recovers once updates work again. The load that fails next leaves the
    // status at Required, so the form can still be asked for later.
    consent.RequestInfoUpdate({});
    consent.Tick(0);
    consent.LoadForm(r.Done("load"));
    consent.Tick(0);
    EXPECT_FALSE(consent.IsFormLoaded());
    EXPECT_EQ(consent.Status(), ConsentStatus::Required);
    EXPECT_EQ(r.Results, (Results{"update: consent info update failed", "load: the consent form failed to load"}));
}

}  // namespace

namespace {
// The answer outlives the run, "no" included, and a reset forgets it.
TEST(ConsentService, AnswerIsKeptInTheStore) {
    // Without a path the prefs live in memory, so this one object plays the part of the file that
    // survives between runs. It is declared first so that it outlives the services pointing at it.
    PlainPrefs store;
    {
        ConsentService consent;
        consent.SetStore(&store);
        consent.SetDelaySeconds(0);
        consent.SetFormSeconds(-1);
        consent.RequestInfoUpdate(nullptr);
        consent.Tick(0);
        consent.LoadForm(nullptr);
        consent.Tick(0);
        consent.ShowForm(nullptr);
        // Obtained means that the player has answered, not that they agreed; the "no" shows only
        // in Personalized.
        consent.Complete(false);
        consent.Tick(0);
        EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
        EXPECT_FALSE(consent.Personalized());
    }
    ConsentService next;
    next.SetStore(&store);
    // The stored answer is there as soon as the store is attached, with no update request and no
    // Tick.
    EXPECT_EQ(next.Status(), ConsentStatus::Obtained);
    EXPECT_FALSE(next.Personalized());
    next.Reset();
    // A third service is needed here: it shows that Reset cleared the store and not just the
    // memory of the service it was called on.
    ConsentService fresh;
    fresh.SetStore(&store);
    EXPECT_EQ(fresh.Status(), ConsentStatus::Unknown);
}
}  // namespace
