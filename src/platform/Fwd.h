/*
 * Forward declarations of the platform types, for headers that only name them through pointers or
 * references.
 */
#pragma once

namespace platform {
class AdPresenter;
class AdService;
class AnalyticsLog;
class Clock;
class ConsentService;
class DateTime;
class DeferredCalls;
class FakeClock;
class Localizer;
class PlainPrefs;
class PrefValues;
class PrefsCipher;
class PrefsStore;
class ReviewService;
class SaveFolder;
class UrlOpener;
struct PrefsStoreOptions;
}  // namespace platform
