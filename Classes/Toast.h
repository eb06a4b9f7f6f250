// A short message over the screen: a dark rounded box at (160, 100) with the text in white
// 14-point "Helvetica" in its middle. It fades in over 0.25 s, stays, fades out over 0.25 s and
// then removes itself. A dialog's toast (showOverParent) goes on the dialog's parent at z-order
// 1000, and shows nothing once the dialog has left.
#pragma once

#include "engine/scene/Node.h"

#include <string>

class Toast : public sugar::Node {
public:
    // The depth toasts sit at when a dialog puts them on the screen below it.
    static constexpr int kZOrder = 1000;
    static constexpr float kFadeSeconds = 0.25f;
    // How long the classic scene's toasts stay.
    static constexpr float kShortSeconds = 0.5f;

    // Shows the text on `host` at the z-order for `seconds` between the fades. Null (nothing
    // shown) without a host.
    static Toast* show(sugar::Node* host, const std::string& text, float seconds,
                       int zOrder = kZOrder);
    // The dialogs' form: the toast goes on the dialog's parent, so it outlives a dialog that
    // closes at once; a dialog that has no parent (already closed) shows nothing.
    static Toast* showOverParent(sugar::Node* dialog, const std::string& text, float seconds);

    bool init(const std::string& text, float seconds);
    const char* className() const override { return "Toast"; }
    void describe(sugar::ValueMap& out) const override;

    // The end of the toast: its actions stop and it leaves its parent.
    void onToastDismiss();

    const std::string& text() const { return text_; }

private:
    std::string text_;
};
