#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {

int64_t SystemClock::UnixSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::UtcOffsetSeconds(int64_t unixSeconds) const {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

int64_t ShiftedClock::ShiftToLocal(const Clock& base, int64_t localNowSeconds) {
    int64_t now = base.UnixSeconds();
    // The wanted instant is local time minus that instant's offset; one refinement covers a
    // daylight-saving change between now and then.
    int64_t target = localNowSeconds - base.UtcOffsetSeconds(now);
    target = localNowSeconds - base.UtcOffsetSeconds(target);
    return target - now;
}

}  // namespace platform
