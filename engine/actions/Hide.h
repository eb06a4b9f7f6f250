// Hides a node as an instant step.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace sugar {

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

protected:
    void execute() override;
};

} // namespace sugar
