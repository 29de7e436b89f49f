// Failing with a reason: the one way every reader and writer here says why it refused.
#pragma once

#include <string>

// Puts reason where the caller asked for it (why may be null) and gives back the failed
// result, false unless another is named: return plat_fail(why, "too large");
template <typename Result = bool>
Result plat_fail(std::string* why, const std::string& reason, Result failed = Result{}) {
    if (why) *why = reason;
    return failed;
}
