// Changes a node's own opacity to a value over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstdint>

namespace sugar {

class FadeTo : public ActionInterval {
public:
    // Fades from the opacity at the start to `opacity` over `duration` seconds.
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Where the fade starts: the node's opacity unless a subclass fixes it.
    virtual uint8_t startOpacity(Node* target) const;

private:
    float from_ = 255, to_ = 255;
};

} // namespace sugar
