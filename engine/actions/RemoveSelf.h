// Removes the node from its parent as an instant step. With cleanup (the default) the node's
// actions end there, this sequence included: the steps after it do not run.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace sugar {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup) {
        cleanup_ = cleanup;
        return true;
    }

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

} // namespace sugar
