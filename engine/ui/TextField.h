// A single-line text input: a box (optionally with a stretchable background) showing the
// text, or the placeholder in its own size and colour while the text is empty.
//
// A tap on the field (its own touch, or one a dialog routes to it) takes the keyboard: typed
// text goes in through the engine's text input (TextInputDispatcher) until Return, another
// field taking the keyboard, or the field leaving the screen. Line breaks and other control
// characters are dropped, bad UTF-8 becomes U+FFFD, and the text never grows beyond the maximum
// length in characters. The TextFieldListener hears, in order: begin, each change, return, end.
#pragma once

#include "engine/input/TextInputReceiver.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/TouchRegistration.h"

#include <string>

namespace sugar {

class SystemLabel;
class TextFieldListener;

class TextField : public Node, public TouchDelegate, public TextInputReceiver {
public:
    // A field of the size in points over the background (null: none).
    static TextField* create(const Size& size, NineSliceSprite* background = nullptr);
    bool init(const Size& size, NineSliceSprite* background);
    ~TextField() override;

    const char* kind() const override { return "TextField"; }
    // Adds "text" and "placeholder".
    void describe(ValueMap& out) const override;

    // Sets the text (cut to the maximum length); the listener is not told.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceholder(const std::string& text);
    const std::string& getPlaceholder() const { return placeholder_; }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(const Color3B& color);
    // The most characters the text may hold; 0 or less: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    // Not owned; must outlive the field or be reset to null.
    void setListener(TextFieldListener* listener) { listener_ = listener; }
    TextFieldListener* getListener() const { return listener_; }

    // The labels showing the text and the placeholder.
    SystemLabel* getTextLabel() const { return label_; }
    SystemLabel* getPlaceholderLabel() const { return placeholderLabel_; }

    // Takes or gives up the keyboard.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }

    // Whether the field takes touches itself while on screen.
    void setTouchEnabled(bool enabled) { touches_.setEnabled(enabled); }
    void setTouchPriority(int priority) { touches_.setPriority(priority); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch*) override { pressed_ = false; }

    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void insertReturn() override;
    void didLoseInput() override;

    void onEnter() override;
    void onExit() override;
    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

    // Room between the box's left edge and the text.
    static constexpr float kPadding = 4;

private:
    void layout();
    void changed(const std::string& before);

    std::string text_, placeholder_;
    std::string fontName_ = "Helvetica";
    float fontSize_ = 12, placeholderSize_ = 12;
    int maxLength_ = 0;
    TextFieldListener* listener_ = nullptr;
    NineSliceSprite* background_ = nullptr; // children
    SystemLabel* label_ = nullptr;
    SystemLabel* placeholderLabel_ = nullptr;
    Node* caret_ = nullptr;
    bool editing_ = false, pressed_ = false;
    TouchRegistration touches_{this};
};

} // namespace sugar
