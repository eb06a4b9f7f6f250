// Runs actions side by side; it ends with the longest of them.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace sugar {

class Spawn : public ActionInterval {
public:
    // The actions to run together; null ones are skipped with a logged error.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void update(float t) override;
    void stop() override;
    // Side by side: no single leaf, every frame goes the whole way.
    void findPath(Path&) override {}

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

} // namespace sugar
