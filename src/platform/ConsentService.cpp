/*
 * Simulates the consent flow: info update, form load, form, answer. The first two finish through
 * deferred calls after _delay, and each sets the flag that the next step checks. The showing form
 * is timed in Tick and ends in Answer, which stores the result. Tick has to be called for the flow
 * to advance.
 */
#include "platform/ConsentService.h"

#include "platform/PlainPrefs.h"

namespace platform {

void ConsentService::SetStore(PlainPrefs* store) {
    _store = store;
    if (_store && _store->GetInt("Consent_Status", 0) == static_cast<int>(ConsentStatus::Obtained)) {
        _status = ConsentStatus::Obtained;
        _personalized = _store->GetInt("Consent_Personalized", 0) != 0;
    }
}

void ConsentService::RequestInfoUpdate(Done done) {
    _calls.Post(
        [this, done = std::move(done)] {
            if (_failUpdates) {
                if (done) done("consent info update failed");
                return;
            }
            // An answer already obtained is not downgraded, but the form can still be offered
            // again when _required is set, so the player may change it.
            if (_status != ConsentStatus::Obtained)
                _status = _required ? ConsentStatus::Required : ConsentStatus::NotRequired;
            _formAvailable = _required;
            if (done) done({});
        },
        _delay);
}

void ConsentService::LoadForm(Done done) {
    _calls.Post(
        [this, done = std::move(done)] {
            std::string error;
            if (!_formAvailable) error = "no consent form is available";
            else if (_failLoads) error = "the consent form failed to load";
            // A failed load also discards a form loaded earlier.
            _formLoaded = error.empty();
            if (done) done(error);
        },
        _delay);
}

void ConsentService::ShowForm(Done done) {
    if (_showing || !_formLoaded) {
        std::string error = _showing ? "the consent form is already showing" : "the consent form is not loaded";
        _calls.Post([done = std::move(done), error] {
            if (done) done(error);
        });
        return;
    }
    _formLoaded = false;
    _showing = true;
    // The previous form's Complete leaves this true; without the reset the new form would answer
    // itself on the next Tick.
    _answerNow = false;
    _shownFor = 0;
    _onAnswer = std::move(done);
}

void ConsentService::Complete(bool personalized) {
    if (!_showing) return;
    _answerNow = true;
    _answer = personalized;
}

void ConsentService::Reset() {
    if (_store) {
        _store->DeleteKey("Consent_Status");
        _store->DeleteKey("Consent_Personalized");
    }
    _personalized = false;
    _status = ConsentStatus::Unknown;
    _formAvailable = false;
    _formLoaded = false;
}

void ConsentService::Tick(float realDt) {
    _calls.Tick(realDt);
    if (!_showing) return;
    _shownFor += realDt > 0 ? realDt : 0;
    if (_answerNow || (_formSeconds >= 0 && _shownFor >= _formSeconds)) Answer();
}

void ConsentService::Answer() {
    _showing = false;
    _status = ConsentStatus::Obtained;
    _personalized = _answer;
    // Back to yes, the answer a form gives when it times out; otherwise one refusal would carry
    // over to later forms.
    _answer = true;
    if (_store) {
        _store->SetInt("Consent_Status", static_cast<int>(ConsentStatus::Obtained));
        _store->SetInt("Consent_Personalized", _personalized ? 1 : 0);
    }
    // The handler is taken out first so it may call ShowForm again and set a new _onAnswer.
    Done done = std::move(_onAnswer);
    _onAnswer = nullptr;
    if (done) done({});
}

}  // namespace platform
