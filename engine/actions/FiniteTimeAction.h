// An action with a known duration: what sequences, spawns and repeats are made of.
#pragma once

#include "engine/scene/Action.h"

#include <vector>

namespace sugar {

class FiniteTimeAction : public Action {
public:
    // Seconds from start to end (0 for instant actions).
    double getDuration() const { return duration_; }
    // Sets the action to the fraction t of its way (0 at the start, 1 at the end); easings
    // call it with values a little outside that range.
    virtual void update(float t) = 0;
    // Seconds run since the start (an instant action has none to run).
    virtual double getElapsed() const { return 0; }

    // Float frame times summed up miss exact ends by a few ulps: an action this close to its
    // end counts as finished.
    static constexpr double kTimeSlack = 1e-5;

    // The steps of a composite with the null ones left out (each logged under `who`).
    static std::vector<RefPtr<FiniteTimeAction>>
    nonNull(const std::vector<FiniteTimeAction*>& steps, const char* who);

protected:
    double duration_ = 0;
};

} // namespace sugar
