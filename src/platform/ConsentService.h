#pragma once
#include <functional>
#include <string>

#include "platform/DeferredCalls.h"

namespace platform {

class PlainPrefs;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

/// A local stand-in for the ad consent form with a real one's flow: update the consent info, load the
/// form if one is available, show it, get the answer. Callbacks arrive inside Tick.
class ConsentService {
public:
    /// Empty error = success.
    using Done = std::function<void(const std::string& error)>;

    /// Keeps the answer across runs in `store` ("Consent_Status", "Consent_Personalized"), as a
    /// real consent service does on the device; reads a stored answer at once. Null: in memory.
    void SetStore(PlainPrefs* store);
    /// Whether the player's region needs a form (the stand-in's answer to an info update).
    void SetRequired(bool required) { _required = required; }
    /// Real s an info update or a form load takes.
    void SetDelaySeconds(float seconds) { _delay = seconds; }
    /// Real s the shown form stays up before it answers itself (< 0: only Complete() answers).
    void SetFormSeconds(float seconds) { _formSeconds = seconds; }
    void SetFailUpdates(bool fail) { _failUpdates = fail; }
    void SetFailLoads(bool fail) { _failLoads = fail; }

    /// Asks whether consent is needed; Status() is Required, NotRequired or Obtained afterwards.
    void RequestInfoUpdate(Done done);
    ConsentStatus Status() const { return _status; }
    /// True once an info update said a form is needed.
    bool IsFormAvailable() const { return _formAvailable; }
    /// Loads the form; fails if none is available.
    void LoadForm(Done done);
    bool IsFormLoaded() const { return _formLoaded; }
    /// Shows the loaded form (consuming it); `done` runs when the player has answered.
    void ShowForm(Done done);
    bool IsFormShowing() const { return _showing; }
    /// The player answers the showing form now (takes effect on the next Tick).
    void Complete(bool personalized = true);
    /// The answer: yes to personalised ads and the use of play statistics.
    bool Personalized() const { return _personalized; }
    /// Forgets the answer (a "reset consent" option; tests).
    void Reset();

    /// Advances by real (unscaled) seconds and delivers callbacks.
    void Tick(float realDt);

private:
    void Answer();

    ConsentStatus _status = ConsentStatus::Unknown;
    PlainPrefs* _store = nullptr;
    bool _personalized = false;
    bool _answer = true;
    bool _required = true;
    float _delay = 0.5f;
    float _formSeconds = 2.0f;
    bool _failUpdates = false;
    bool _failLoads = false;
    bool _formAvailable = false;
    bool _formLoaded = false;
    bool _showing = false;
    bool _answerNow = false;
    float _shownFor = 0;
    Done _onAnswer;
    DeferredCalls _calls;
};

}  // namespace platform
