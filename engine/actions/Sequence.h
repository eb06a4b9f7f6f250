// Runs actions one after another. Time one step leaves over goes to the next, so the sequence
// ends exactly at the sum of the durations, and instant steps that fall in one frame all run in
// that frame, in order.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace sugar {

class Sequence : public ActionInterval {
public:
    // The steps in order; null steps are skipped with a logged error.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    bool init(const std::vector<FiniteTimeAction*>& steps);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    // Seeks to the fraction t of the whole (used under easings); steps passed are finished.
    void update(float t) override;
    void stop() override;
    void findPath(Path& path) override;
    void invalidateWay() override;
    // The steps passed and the time of the running one.
    double getElapsed() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> steps_;
    std::vector<double> starts_; // start time of each step
    size_t current_ = 0;
    bool currentStarted_ = false;
};

} // namespace sugar
