// The look every adventure dialog gives the buttons it collects after loading
// (`useAdventureButtonLook`): white titles in "passmode_font/font_button.fnt" for the normal and
// highlighted states (and the disabled one when asked), so the captions match whatever the
// layout drew the buttons with, before `ModalDialog::collectButtons` localizes their titles.
#pragma once

namespace sugar {
class Node;
} // namespace sugar

namespace passmode {

constexpr const char* kAdventureButtonFont = "passmode_font/font_button.fnt";

// Every control button among the container's children gets the white title colour and the
// adventure button font for its normal and highlighted states, and for its disabled state too
// when asked. A null container (a layout without it) is skipped.
void useAdventureButtonLook(sugar::Node* container, bool disabledToo = false);

} // namespace passmode
