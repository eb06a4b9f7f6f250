// Makes a node visible as an instant step.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace sugar {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

protected:
    void execute() override;
};

} // namespace sugar
