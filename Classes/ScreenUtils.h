// Small helpers every screen and dialog of the game calls: sound and music that play only while
// the player's "sound" / "music" switch is on, text splitting, the millisecond clock (the
// engine's settable wall clock), and the coins refresh, which asks the running scene's first
// child to show the balance again when it is a `CoinsDisplay` (the classic screen, the level
// map, the adventure screen) and leaves anything else, such as the main menu, alone.
#pragma once

#include "Classes/TextFields.h" // splitString

#include <cstdint>
#include <string>
#include <vector>

namespace sugar {
class Label;
class Node;
class Ref;
} // namespace sugar

// The click every button handler plays first.
constexpr const char* kButtonClickSound = "sounds/button_click.wav";

// Plays a sound effect, only while the "sound" switch is on.
void playSound(const std::string& path);

// What a button or menu item handler answers by: the tag of the node that called it
// (sugar::kInvalidTag, -1, when the sender is no node, which no case of a handler matches).
// `clickedTag` plays the click first; `senderTag` is for the handlers that make no click.
int senderTag(sugar::Ref* sender);
int clickedTag(sugar::Ref* sender);

// Starts the background track in place of the current one, only while the "music" switch is
// on. With the switch off the current track (if any) is left alone.
void playMusic(const std::string& path, bool loop = true);

// Wall-clock time in milliseconds (seconds * 1000 + microseconds / 1000), from the game's
// settable clock.
int64_t currentTimeMillis();

// Asks the screen on top to show the coin balance again: the running scene's first child, when
// it is a screen with a coins display. Anything else on top (the main menu) is left alone.
void updateLayerCoinsShow();

// The player's text for a key in the device's language (the key itself when it has none).
const std::string& localizedText(const std::string& key);
// Shows the text on the label; a missing label (a layout without it) is skipped.
void setLabelText(sugar::Label* label, const std::string& text);
// Shows the text of the key on the label; a missing label (a layout without it) is skipped.
void setLocalizedText(sugar::Label* label, const std::string& key);
// The text of the key with its one "%d" filled in. The number goes in by replacement, never by
// handing the content file's text to printf as a format.
std::string localizedTextWithNumber(const std::string& key, int value);
// Every control button among the node's children gets its normal title (a text key in the
// layout) replaced by the text of that key; buttons without a title are left alone.
void localizeButtonTitles(sugar::Node* parent);
