#pragma once
#include <cstdint>

namespace platform {

/// The wall clock DateTime reads. The real one asks the OS; tests install a FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t UnixSeconds() const = 0;
    /// Local time minus UTC at that instant, s (e.g. 3600 for UTC+1).
    virtual int64_t UtcOffsetSeconds(int64_t unixSeconds) const = 0;
};

/// The operating system's clock and time zone.
class SystemClock final : public Clock {
public:
    int64_t UnixSeconds() const override;
    int64_t UtcOffsetSeconds(int64_t unixSeconds) const override;
};

/// Another clock moved by a fixed number of seconds: "pretend it is another day" (--now).
class ShiftedClock final : public Clock {
public:
    ShiftedClock(const Clock& base, int64_t shiftSeconds) : _base(base), _shift(shiftSeconds) {}
    /// A shift of the system clock so that local time reads `localNow` at this moment.
    static int64_t ShiftToLocal(const Clock& base, int64_t localNowSeconds);
    int64_t UnixSeconds() const override { return _base.UnixSeconds() + _shift; }
    int64_t UtcOffsetSeconds(int64_t unixSeconds) const override { return _base.UtcOffsetSeconds(unixSeconds); }

private:
    const Clock& _base;
    int64_t _shift;
};

/// A clock that only moves when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t unixSeconds = 0, int64_t utcOffsetSeconds = 0)
        : _unix(unixSeconds), _offset(utcOffsetSeconds) {}
    int64_t UnixSeconds() const override { return _unix; }
    int64_t UtcOffsetSeconds(int64_t) const override { return _offset; }
    void Set(int64_t unixSeconds) { _unix = unixSeconds; }
    void SetUtcOffset(int64_t seconds) { _offset = seconds; }
    /// Moves the clock forward (or back, for negative s).
    void Advance(int64_t seconds) { _unix += seconds; }

private:
    int64_t _unix;
    int64_t _offset;
};

}  // namespace platform
