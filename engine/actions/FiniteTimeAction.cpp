/*
 * Turns a composite's list of steps into held references in the same order, dropping nulls instead
 * of refusing the whole list.
 */
#include "engine/actions/FiniteTimeAction.h"

#include "engine/base/Log.h"

namespace sugar {

std::vector<RefPtr<FiniteTimeAction>>
FiniteTimeAction::nonNull(const std::vector<FiniteTimeAction*>& steps, const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    // The logged index counts from 0 in the caller's list.
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i])
            out.emplace_back(steps[i]);
        else
            SUGAR_LOGE("%s: step %zu is null, left out", who, i);
    }
    return out;
}

} // namespace sugar
