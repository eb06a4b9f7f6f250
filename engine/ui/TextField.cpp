/*
 * Holds the text as one string, text_, and derives the display from it: changes to the text, the
 * fonts or the size end in layout(), which refills the labels and places the caret. Typed input
 * counts only while editing_ is set, from beginEditing() until didLoseInput(). Editing ends
 * through endEditing() or by an outside call to didLoseInput(), and both paths meet there so that
 * the end is reported once. A touch is claimed when it begins inside the box and starts editing
 * only when it also ends inside.
 */
#include "engine/ui/TextField.h"

#include "engine/actions/Blink.h"
#include "engine/actions/RepeatForever.h"
#include "engine/backend/Renderer.h"
#include "engine/base/Utf8.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/TextFieldListener.h"

namespace sugar {
namespace {

// What may stand in a single line: no line breaks or other control characters.
std::string cleanLine(const std::string& utf8) {
    // Filters whole characters rather than bytes: "a\tb" becomes "ab", and multi-byte characters
    // are not split.
    std::u32string chars = Utf8::decode(utf8);
    std::u32string kept;
    for (char32_t c : chars)
        if (c >= 0x20 && c != 0x7F) kept.push_back(c);
    return Utf8::encode(kept);
}

} // namespace

TextField* TextField::create(const Size& size, NineSliceSprite* background) {
    return createAutoreleased<TextField>(size, background);
}

bool TextField::init(const Size& size, NineSliceSprite* background) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (background) {
        background_ = background;
        background->removeFromParent(false);
        addChild(background, -1);
    }
    label_ = SystemLabel::create("", fontName_, fontSize_);
    label_->setColor(Color3B::black());
    placeholderLabel_ = SystemLabel::create("", fontName_, placeholderSize_);
    placeholderLabel_->setColor(Color3B{166, 166, 166});
    for (SystemLabel* l : {label_, placeholderLabel_}) {
        l->setAnchorPoint(Vec2(0, 0.5f));
        addChild(l);
    }
    caret_ = LayerColor::create(Color4B{0, 0, 0, 255}, 1, fontSize_);
    caret_->setVisible(false);
    addChild(caret_, 1);
    // Comes last because it runs layout(), which uses the caret unchecked once label_ is set.
    setContentSize(size);
    return true;
}

TextField::~TextField() {
    SceneContext::current().textInput().detach(this);
}

void TextField::describe(ValueMap& out) const {
    Node::describe(out);
    out["text"] = text_;
    out["placeholder"] = placeholder_;
}

void TextField::setContentSize(const Size& size) {
    Node::setContentSize(size);
    layout();
}

void TextField::layout() {
    if (!label_) return; // still being made
    Size size = getContentSize();
    if (background_) {
        background_->setPreferredSize(size);
        background_->setPosition(size.width / 2, size.height / 2);
    }
    label_->setString(text_);
    label_->setPosition(kPadding, size.height / 2);
    placeholderLabel_->setString(placeholder_);
    placeholderLabel_->setPosition(kPadding, size.height / 2);
    placeholderLabel_->setVisible(text_.empty());
    label_->setVisible(!text_.empty());
    // Measured after setString(), so the width is that of the new text. Text 30 points wide puts
    // the caret at 4 + 30 + 1 = 35, empty text at 5.
    float textWidth = text_.empty() ? 0 : label_->getContentSize().width;
    caret_->setContentSize(Size(1, fontSize_));
    caret_->setPosition(kPadding + textWidth + 1, (size.height - fontSize_) / 2);
}

void TextField::setText(const std::string& text) {
    std::string line = cleanLine(text);
    // Cut after cleaning, so dropped characters use up none of the limit: with a limit of 3,
    // "a\nbcd" becomes "abc".
    text_ = maxLength_ > 0 ? Utf8::truncate(line, size_t(maxLength_)) : line;
    layout();
}

void TextField::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    layout();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    label_->setFontName(name);
    placeholderLabel_->setFontName(name);
    layout();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    label_->setFontSize(size);
    layout();
}

void TextField::setFontColor(const Color3B& color) {
    label_->setColor(color);
    caret_->setColor(color);
}

void TextField::setPlaceholderFontSize(float size) {
    placeholderSize_ = size;
    placeholderLabel_->setFontSize(size);
    layout();
}

void TextField::setPlaceholderFontColor(const Color3B& color) {
    placeholderLabel_->setColor(color);
}

void TextField::setMaxLength(int characters) {
    maxLength_ = characters;
    // Cuts text that is already too long for the new limit.
    setText(text_);
}

void TextField::beginEditing() {
    if (editing_) return;
    editing_ = true;
    // Taking the keyboard may end another field's editing first; it hears of it then.
    SceneContext::current().textInput().attach(this);
    caret_->setVisible(true);
    caret_->runAction(RepeatForever::create(Blink::create(1, 1)));
    if (listener_) listener_->editingDidBegin(this);
}

void TextField::endEditing() {
    if (!editing_) return;
    SceneContext::current().textInput().detach(this);
    didLoseInput();
}

void TextField::didLoseInput() {
    if (!editing_) return;
    // Cleared before the listener is called, so an endEditing() made from there returns at once.
    editing_ = false;
    caret_->stopAllActions();
    // The blink may have been stopped in either phase, so the caret is hidden explicitly.
    caret_->setVisible(false);
    if (listener_) listener_->editingDidEnd(this);
}

void TextField::changed(const std::string& before) {
    // Typing into a full field leaves the text as it was, and nothing is reported.
    if (text_ == before) return;
    layout();
    if (listener_) listener_->textChanged(this, text_);
}

void TextField::insertText(const std::string& utf8) {
    if (!editing_) return;
    // A line break typed in ends the line, as Return does.
    size_t feed = utf8.find_first_of("\r\n");
    std::string before = text_;
    std::string added = cleanLine(feed == std::string::npos ? utf8 : utf8.substr(0, feed));
    // With a limit of 5 and "abc" in the field, "defg\nxy" adds "defg", is cut to "abcde" and
    // reports one change, then the return; "xy" is dropped.
    std::string joined = text_ + added;
    text_ = maxLength_ > 0 ? Utf8::truncate(joined, size_t(maxLength_)) : joined;
    changed(before);
    if (feed != std::string::npos) insertReturn();
}

void TextField::deleteBackward() {
    if (!editing_) return;
    std::string before = text_;
    text_ = Utf8::dropLast(text_);
    changed(before);
}

void TextField::insertReturn() {
    if (!editing_) return;
    RefPtr<TextField> self(this); // the listener may close the screen
    if (listener_) listener_->editingReturn(this);
    endEditing();
}

void TextField::onEnter() {
    Node::onEnter();
    touches_.setOnScreen(true);
}

void TextField::onExit() {
    // Ends editing before the node leaves, so the listener hears of it ahead of Node::onExit().
    endEditing();
    touches_.setOnScreen(false);
    Node::onExit();
}

bool TextField::onTouchBegan(Touch* touch) {
    // While one touch is held, a second is refused; pressed_ is released when the touch ends or is
    // cancelled.
    if (pressed_ || !HitTest::shownOnScreen(this) || !HitTest::contains(this, touch)) return false;
    pressed_ = true;
    return true;
}

void TextField::onTouchEnded(Touch* touch) {
    if (!pressed_) return;
    pressed_ = false;
    if (HitTest::contains(this, touch)) beginEditing();
}

void TextField::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    // Text longer than the box is cut at its edges.
    AffineTransform world = nodeToParentTransform().concat(parentWorld);
    // The clip is pushed only after the visibility check, so each push meets its popClip().
    renderer.pushClip(world.apply(Rect(Vec2(), getContentSize())));
    Node::visit(renderer, parentWorld);
    renderer.popClip();
}

} // namespace sugar
