#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace sugar {

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::execute() {
    target_->setVisible(true);
}

} // namespace sugar
