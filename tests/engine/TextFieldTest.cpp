// Text fields: what typing may put in (length, control characters, bad bytes), the order the
// listener hears things in, and giving the keyboard up.
#include "WidgetTestSupport.h"

#include "engine/input/InputRouter.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextFieldListener.h"

namespace sugar::test {
namespace {

// Writes down what it hears, one line an event.
class Recorder : public TextFieldListener {
public:
    void editingDidBegin(TextField* f) override { heard.push_back(name(f) + "begin"); }
    void editingDidEnd(TextField* f) override { heard.push_back(name(f) + "end"); }
    void textChanged(TextField* f, const std::string& text) override {
        heard.push_back(name(f) + "change " + text);
    }
    void editingReturn(TextField* f) override { heard.push_back(name(f) + "return"); }
    std::vector<std::string> heard;

private:
    // A field with no name adds no prefix, so tests with one field compare plain words such as
    // "begin", while a field named "first" gives "first begin".
    static std::string name(TextField* f) { return f->getName().empty() ? "" : f->getName() + " "; }
};

// Each test starts with one listening field on a running scene. Typing is sent through the input
// router, never to the field itself, so the tests also cover who holds the keyboard.
class TextFieldTest : public WidgetTest {
protected:
    // A 100 x 24 field centred at (160, 200).
    void SetUp() override {
        WidgetTest::SetUp();
        scene = runScene();
        field = TextField::create(Size(100, 24));
        // With its centre here the field covers x 110 to 210 and y 188 to 212, which decides which
        // of the touch points below hit it.
        field->setPosition(160, 200);
        field->setListener(&recorder);
        scene->addChild(field);
    }
    InputRouter* input() { return director()->getInputRouter(); }
    // Press and lift happen at the same point with the same touch id, so the touch both begins and
    // ends on whatever lies there.
    void tap(Vec2 at) {
        input()->touchDown(0, at);
        input()->touchUp(0, at);
    }

    Scene* scene = nullptr;
    TextField* field = nullptr;
    Recorder recorder;
};

// The limit counts characters, not bytes: the second case types twelve bytes that form four
// characters, and a limit of 3 keeps nine bytes. A limit of 0 means no limit. Control characters
// are dropped, and a byte that is not valid UTF-8 turns into the replacement character.
TEST_F(TextFieldTest, TypingKeepsToTheMaximumLengthAndOneLine) {
    struct Case {
        int maxLength;
        std::vector<std::string> typed;
        std::string text;
    } cases[] = {
        {8, {"ABCD", "1234XY"}, "ABCD1234"},
        {3,
         {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C"},
         "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96"},
        {0,
         {"a\tb", "\x7F"
                  "c"},
         "abc"},
        {5, {"ab\xFF"}, "ab\xEF\xBF\xBD"},
    };
    // One field serves all cases, so each round empties it and ends editing before the next. In
    // the first case "ABCD" leaves room for four more, so "1234" goes in and "XY" is dropped.
    for (const Case& c : cases) {
        field->setText("");
        field->setMaxLength(c.maxLength);
        field->beginEditing();
        for (const std::string& t : c.typed) input()->text(t);
        EXPECT_EQ(field->getText(), c.text) << c.maxLength;
        field->endEditing();
    }
    // The limit of 5 is left over from the last case.
    field->setText("ABCDEFGHIJ"); // set in code: still cut
    EXPECT_EQ(field->getText(), "ABCDE");
    // Lowering the limit cuts text that is already there, not just later typing.
    field->setMaxLength(2);
    EXPECT_EQ(field->getText(), "AB");
}

TEST_F(TextFieldTest, TheListenerHearsBeginChangesReturnEndInOrder) {
    input()->text("ignored"); // nobody holds the keyboard yet
    tap({160, 200});
    EXPECT_TRUE(field->isEditing());
    input()->text("ab");
    // The text goes from "ab" to "a" to empty, and the empty one is recorded as "change " with a
    // trailing space.
    input()->backspaceKey();
    input()->backspaceKey();
    input()->backspaceKey(); // nothing left to delete: no change
    // Only "x" is entered. The break then sends return before end, and the "y" after it is lost
    // because editing is over.
    input()->text("x\ny");   // a line break ends the line
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"begin", "change ab", "change a", "change ",
                                                        "change x", "return", "end"}));
    EXPECT_EQ(field->getText(), "x");
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(director()->getTextInputDispatcher()->hasReceiver());
    input()->backspaceKey(); // no receiver: Backspace is Back, the field keeps its text
    EXPECT_EQ(field->getText(), "x");
}

TEST_F(TextFieldTest, AnotherFieldOrLeavingTheScreenEndsEditing) {
    // Both fields report to the same recorder, so the names are what tells their events apart.
    field->setName("first");
    TextField* second = TextField::create(Size(100, 24));
    second->setName("second");
    second->setListener(&recorder);
    second->setPosition(160, 100);
    scene->addChild(second);
    tap({160, 200});
    // The first field must hear its end before the second hears its begin, so that two fields
    // never edit at once.
    tap({160, 100});
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"first begin", "first end", "second begin"}));
    input()->text("q");
    EXPECT_EQ(second->getText(), "q");
    EXPECT_EQ(field->getText(), "");

    recorder.heard.clear();
    // The field is removed while it is still editing, so leaving the scene has to end the editing
    // and release the keyboard.
    second->removeFromParent();
    frames(1); // the field is gone; typing must reach no one
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"second end"});
    EXPECT_FALSE(director()->getTextInputDispatcher()->hasReceiver());
    input()->text("z");
}

TEST_F(TextFieldTest, RoutedTouchesStartEditingOnlyWhenLiftedOnTheField) {
    // The touch handlers are called directly below, with the field's own touch handling switched
    // off, and they must still start editing.
    field->setTouchEnabled(false);
    RefPtr<Touch> touch = Touch::create(1, Vec2(150, 205));
    EXPECT_TRUE(field->onTouchBegan(touch));
    // The finger slides off before lifting, which leaves the field idle even though the touch
    // began on it.
    touch->moveTo(Vec2(300, 300));
    field->onTouchEnded(touch);
    EXPECT_FALSE(field->isEditing());
    touch->moveTo(Vec2(150, 205));
    EXPECT_TRUE(field->onTouchBegan(touch));
    field->onTouchEnded(touch);
    EXPECT_TRUE(field->isEditing());
    RefPtr<Touch> outside = Touch::create(2, Vec2(10, 10));
    EXPECT_FALSE(field->onTouchBegan(outside));
}

TEST_F(TextFieldTest, ThePlaceholderShowsInItsOwnSizeAndColourWhileTheTextIsEmpty) {
    field->setPlaceholder("code");
    field->setPlaceholderFontSize(10);
    field->setPlaceholderFontColor(Color3B(166, 166, 166));
    field->setFontSize(12);
    field->setFontColor(Color3B(0, 0, 0));
    SystemLabel* placeholder = field->getPlaceholderLabel();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(field->getTextLabel()->isVisible());
    EXPECT_EQ(placeholder->getFontSize(), 10);
    EXPECT_EQ(placeholder->getColor(), Color3B(166, 166, 166));
    field->setText("A1");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_TRUE(field->getTextLabel()->isVisible());
    EXPECT_EQ(field->getTextLabel()->getString(), "A1");
    EXPECT_EQ(field->getTextLabel()->getFontSize(), 12);
    // The dump must carry the typed text, not the placeholder.
    ValueMap dump;
    field->describe(dump);
    EXPECT_EQ(dump["text"].asString(), "A1");
}

} // namespace
} // namespace sugar::test
