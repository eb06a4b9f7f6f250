#include "Classes/NoCoinsLayout.h"

#include "Classes/CheckinLayer.h"
#include "Classes/LayoutLoading.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kLayoutFile = "NoCoinsLayout.ccbi";

} // namespace

NoCoinsLayout* NoCoinsLayout::create() {
    return sugar::createAutoreleased<NoCoinsLayout>();
}

bool NoCoinsLayout::init() {
    return ModalDialog::init();
}

NoCoinsLayout* NoCoinsLayout::getLayer() {
    return readLayoutOf<NoCoinsLayout>("NoCoinsLayout", NoCoinsLayoutLoader::loader(), kLayoutFile);
}

void NoCoinsLayout::showDialog(sugar::Node* parent, IDialogDissmissListener* listener) {
    NoCoinsLayout* dialog = getLayer();
    if (!dialog || !parent) return;
    dialog->listener_ = listener;
    parent->addChild(dialog, kZOrder);
}

void NoCoinsLayout::onEnter() {
    ModalDialog::onEnter();
    if (sugar::Node* parent = getParent()) {
        if (CheckinLayer* checkin = CheckinLayer::getLayer())
            parent->addChild(checkin, CheckinLayer::kZOrder);
        removeFromParent();
    }
}
