/*
 * Writes small layout files into a scratch resource folder, reads them with LayoutReader and
 * checks the node tree, the reported errors and the running timelines. Layouts whose root is a
 * TestDialog call back into it: members are bound by name, selectors are turned into handlers, and
 * loading and finished timelines are notified. TestDialog records these calls for the assertions.
 * To see a timeline move, a test puts the root under the running scene and steps the clock with
 * frames(), where 15 frames make a quarter of a second. Errors and the timeline player belong to
 * the reader of the latest read().
 */
#include "EngineTest.h"
#include "ServicesTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/MemberBinding.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/TimelineListener.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ImageMenuItem.h"
#include "engine/ui/Menu.h"

#include <filesystem>
#include <fstream>

namespace sugar::test {
namespace {

// A dialog class as the screens write one: members bound by name, a loaded notification, and
// the names of the timelines that finished.
class TestDialog : public Layer,
                   public MemberAssigner,
                   public SelectorResolver,
                   public NodeLoadedListener,
                   public TimelineListener {
public:
    static TestDialog* create() { return createAutoreleased<TestDialog>(); }
    const char* className() const override { return "TestDialog"; }

    // The chain stops at the first bindMember that returns true. A name that none of them takes
    // gives false, as "mystery" does in one of the layouts below. A new member needs both a field
    // and an entry here.
    bool assignMember(Ref* target, const char* name, Node* node) override {
        if (target != this) return false;
        return bindMember(name, "panel", node, panel) || bindMember(name, "bg", node, bg) ||
               bindMember(name, "mask", node, mask) || bindMember(name, "header", node, header) ||
               bindMember(name, "lbTitle", node, lbTitle) ||
               bindMember(name, "lbScore", node, lbScore) || bindMember(name, "menu", node, menu);
    }
    // An empty handler means that the name is unknown here, and the reader reports it as an error.
    // The name is compared as a std::string because comparing two char pointers would compare
    // addresses.
    MenuHandler onResolveMenuItemSelector(Ref* target, const char* name) override {
        if (target != this || std::string(name) != "onMenuClicked") return {};
        // The lambda captures a plain this and adds no reference of its own. It relies on the
        // caller keeping the root alive while it runs, which AHandlerRunsWithItsRootHeld checks.
        return [this](Ref* sender) {
            clicked.push_back(static_cast<Node*>(sender)->getTag());
            // Counted before removeFromParent, so the parent's reference is still included.
            refsInHandler = referenceCount();
            if (closeInHandler) removeFromParent();
        };
    }
    ControlHandler onResolveControlSelector(Ref* target, const char* name) override {
        if (target != this || std::string(name) != "onButtonClicked") return {};
        // The event is stored next to the sender's tag, so a test can see which of several events
        // sent together got through.
        return [this](Ref* sender, unsigned event) {
            pressed.push_back({static_cast<Node*>(sender)->getTag(), event});
        };
    }
    void onNodeLoaded(Node*, NodeLoader* loader) override {
        // Taken at the moment of the call. Looking at panel after the read could not tell whether
        // it was bound before or after the notification.
        loadedWithPanel = panel != nullptr;
        loadedCount++;
        loadedBy = loader;
    }
    void onTimelineFinished(const std::string& name) override {
        // The name is recorded before the hook runs, so the list keeps the order of finishing even
        // if the hook starts another timeline.
        finished.push_back(name);
        if (then) then(name);
    }

    // The field types are part of the tests: a node binds only if it is of the field's kind, so a
    // plain node named "bg" leaves the Sprite field null. panel and header are plain Node fields
    // and can take a node of any kind, such as the particle system bound to header later.
    RefPtr<Node> panel, header;
    RefPtr<Sprite> bg;
    RefPtr<LayerColor> mask;
    RefPtr<SystemLabel> lbTitle;
    RefPtr<BitmapLabel> lbScore;
    RefPtr<Menu> menu;
    std::vector<int> clicked;
    unsigned refsInHandler = 0;  // the root's references while its menu handler ran
    bool closeInHandler = false; // the menu handler takes the root off its parent
    std::vector<std::pair<int, unsigned>> pressed;
    bool loadedWithPanel = false;
    int loadedCount = 0;
    NodeLoader* loadedBy = nullptr;
    std::vector<std::string> finished;
    std::function<void(const std::string&)> then; // runs inside the finished notification
};

class LayoutReaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir.useAsResourceRoot();
        // copy_file does not create missing folders, so images has to exist first.
        std::filesystem::create_directories(dir.path() + "/images");
        std::filesystem::copy_file(std::string(WUNDO_SOURCE_DIR) +
                                       "/tests/engine/data/tiles/cells.png",
                                   dir.path() + "/images/cells.png");
        library = NodeLoaderLibrary::create();
        // TestDialog is the one class name the fixture adds, which lets other names such as
        // "Orphan" stand for classes without a loader.
        library->registerLoader("TestDialog", NodeLoaderFor<TestDialog>::loader());
    }

    // Writes layouts/<name>.xml with the tree inside <layout>.
    void layout(const std::string& name, const std::string& body) {
        dir.write("layouts/" + name + ".xml",
                  "<?xml version=\"1.0\"?>\n<layout version=\"1\">\n" + body + "\n</layout>\n");
    }
    // Reads "<name>.ccbi" with a fresh reader, as a screen's getLayer() does.
    Node* read(const std::string& name, Size screen = {320, 480}) {
        // Replacing the reader drops the errors and the player reference of the read before, so a
        // test that reads twice must check the first result first.
        reader = LayoutReader::create(library);
        return reader->readFile(name + ".ccbi", screen);
    }
    bool errorContaining(const std::string& text) const {
        for (const auto& e : reader->errors())
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order: the reader goes first, then the library, and the
    // scratch folder last.
    testsupport::ScratchDir dir;
    RefPtr<NodeLoaderLibrary> library;
    RefPtr<LayoutReader> reader;
};

// Shared by the tests of building, positions and timelines. On a 320 by 480 screen the panel sits
// at (160, 440). Its sprite sits at (190, 50) inside the panel's 200 by 100: 200 - 10 across and
// half of 100 up. Show takes 30 frames and Hide 15. They animate different properties, scale and
// opacity, so a test can tell which of them has run.
const char* kDialog = R"(
  <timeline name="Show" duration="0.5" autoplay="true"/>
  <timeline name="Hide" duration="0.25"/>
  <layer class="TestDialog" size="100%,100%">
    <colorLayer member="mask" size="100%,100%" color="#000000" opacity="128"/>
    <node member="panel" position="50%,top-40" size="200,100" anchor="0.5,1" tag="3">
      <track timeline="Show" property="scale">
        <key time="0" value="0" ease="backOut"/>
        <key time="0.5" value="1"/>
      </track>
      <track timeline="Hide" property="opacity">
        <key time="0" value="255"/>
        <key time="0.25" value="0"/>
      </track>
      <sprite member="bg" frame="images/cells.png" position="right-10,50%" z="-1"/>
    </node>
  </layer>)";

TEST_F(LayoutReaderTest, BuildsACustomRootAndBindsItsMembers) {
    layout("TestDialog", kDialog);
    Node* root = read("TestDialog");
    ASSERT_NE(root, nullptr);
    // The streamed message is evaluated only when the expectation fails, which means there is an
    // error to take from the front.
    EXPECT_TRUE(reader->errors().empty()) << reader->errors().front();
    auto* dialog = dynamic_cast<TestDialog*>(root);
    ASSERT_NE(dialog, nullptr);
    // The reader leaves attaching to the caller; addChild decides where the root goes.
    EXPECT_EQ(root->getParent(), nullptr);
    ASSERT_NE(dialog->panel, nullptr);
    ASSERT_NE(dialog->mask, nullptr);
    ASSERT_NE(dialog->bg, nullptr);
    // Members are bound before the notification, which comes once, with the root's loader.
    EXPECT_TRUE(dialog->loadedWithPanel);
    EXPECT_EQ(dialog->loadedCount, 1);
    // Compares pointers: the notification must carry the very loader that the library holds for
    // this class.
    EXPECT_EQ(dialog->loadedBy, library->loader("TestDialog"));

    EXPECT_EQ(dialog->mask->getDisplayedColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(dialog->mask->getOpacity(), 128);
    EXPECT_EQ(dialog->panel->getTag(), 3);
    EXPECT_EQ(dialog->bg->getParent(), dialog->panel.get());
    EXPECT_EQ(dialog->bg->getZOrder(), -1);
    EXPECT_EQ(dialog->bg->getFrameName(), "images/cells.png");
    EXPECT_EQ(dialog->bg->getContentSize(), (Size{70, 17.5f}));
    EXPECT_TRUE(dialog->bg->getPosition().fuzzyEquals({190, 50}, 1e-3f));
}

TEST_F(LayoutReaderTest, PositionsFollowTheVisibleHeight) {
    layout("TestDialog", kDialog);
    // The root is 100% of the screen and the panel is at top-40, so its y must be 440 for the
    // first height and 528 for the second. A position fixed at one height would fail in the other
    // round.
    for (float height : {480.0f, 568.0f}) {
        SCOPED_TRACE(height);
        auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog", {320, height}));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getContentSize(), (Size{320, height}));
        EXPECT_EQ(dialog->mask->getContentSize(), (Size{320, height}));
        EXPECT_TRUE(dialog->panel->getPosition().fuzzyEquals({160, height - 40}, 1e-3f));
    }
}

// The mapping adds the layouts folder and swaps .ccbi for .xml, keeping subfolders. A name already
// in the final form passes through unchanged, and so does a bare ".ccbi", which has no name in
// front of the extension.
TEST_F(LayoutReaderTest, ScreenNamesMapToLayoutFiles) {
    EXPECT_EQ(LayoutReader::fileForName("PauseLayer.ccbi"), "layouts/PauseLayer.xml");
    EXPECT_EQ(LayoutReader::fileForName("passmode/GameScene.ccbi"),
              "layouts/passmode/GameScene.xml");
    EXPECT_EQ(LayoutReader::fileForName("layouts/Help.xml"), "layouts/Help.xml");
    EXPECT_EQ(LayoutReader::fileForName(".ccbi"), ".ccbi");

    layout("passmode/GameScene", R"(<layer class="TestDialog"/>)");
    EXPECT_NE(read("passmode/GameScene"), nullptr);
}

TEST_F(LayoutReaderTest, BadFilesGiveNoTreeAndAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        const char* text; // null: no file at all
        const char* expected;
    } cases[] = {
        {"missing", nullptr, "not found"},
        {"empty", "", "empty"},
        {"truncated", "<?xml version=\"1.0\"?>\n<layout version=\"1\">\n<layer class=\"Test",
         "layouts/truncated.xml"},
        {"malformed", "<layout version=\"1\"><layer></node></layout>", "layouts/malformed.xml"},
        {"no root", "<layout version=\"1\"><timeline name=\"a\" duration=\"1\"/></layout>",
         "layouts/no root.xml"},
        {"not a layout", "<map/>", "layouts/not a layout.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null text leaves the file unwritten, while "" writes a file of no bytes. The two must
        // be told apart as "not found" and "empty".
        if (c.text) dir.write(std::string("layouts/") + c.name + ".xml", c.text);
        // Cleared in each round so that the log line checked below comes from this case and not
        // from an earlier one.
        logged.clear();
        EXPECT_EQ(read(c.name), nullptr);
        // Without a tree there is no player either, so callers must check the root before they use
        // it.
        EXPECT_EQ(reader->timelinePlayer(), nullptr);
        ASSERT_FALSE(reader->errors().empty());
        EXPECT_TRUE(errorContaining(c.expected)) << reader->errors().front();
        EXPECT_TRUE(loggedContaining(c.name));
    }
}

// Of the panel's five children two remain, the bg sprite and the mystery node. The gadget has an
// unknown kind, the sprite of class Node fails the kind check, and NoSuchClass has no loader.
TEST_F(LayoutReaderTest, ProblemsInsideTheTreeDropOnlyWhatIsWrong) {
    layout("TestDialog", R"(
  <layer class="TestDialog">
    <node member="panel">
      <gadget member="header"/>
      <sprite member="bg" frame="images/cells.png" colour="#ff0000"/>
      <sprite class="Node"/>
      <node class="NoSuchClass"/>
      <node member="mystery"/>
    </node>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->panel, nullptr);
    // The gadget was the one element naming this member, so dropping it leaves the member null.
    EXPECT_EQ(dialog->header, nullptr);
    ASSERT_NE(dialog->bg, nullptr); // built without the unknown property
    // The mystery node is built; only the sprite of the wrong class and the unknown class go.
    EXPECT_EQ(dialog->panel->getChildrenCount(), 2u);
    EXPECT_TRUE(errorContaining("TestDialog.xml:6: unknown node kind <gadget>"))
        << reader->errors().front();
    EXPECT_TRUE(errorContaining("'colour'"));
    EXPECT_TRUE(errorContaining("which is not a Sprite"));
    EXPECT_TRUE(errorContaining("\"NoSuchClass\""));
    // A member name the root does not take is looked for in the log, and its node stays in the
    // tree.
    EXPECT_TRUE(loggedContaining("'mystery'"));
    EXPECT_EQ(dialog->loadedCount, 1);
}

// Both mismatches come before the panel in the file, so a bound panel proves that reading went on
// after them.
TEST_F(LayoutReaderTest, AMemberOfTheWrongKindIsNullAndLoadingGoesOn) {
    layout("TestDialog", R"(
  <layer class="TestDialog">
    <node member="bg"/>
    <sprite member="mask" frame="images/cells.png"/>
    <node member="panel"/>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bg, nullptr);
    EXPECT_EQ(dialog->mask, nullptr);
    EXPECT_NE(dialog->panel, nullptr);
    EXPECT_EQ(dialog->loadedCount, 1);
    // The assertion line names this source file and where the node is in the layout.
    EXPECT_TRUE(loggedContaining("Assert failed: layout member 'bg' is a Node"));
    EXPECT_TRUE(loggedContaining("TestDialog.xml:5"));
    EXPECT_TRUE(loggedContaining("LayoutReaderTest.cpp"));
    EXPECT_TRUE(loggedContaining("layout member 'mask' is a Sprite"));
}

// An unknown class further down costs one node, but here it is the root, so there is nothing left
// to return.
TEST_F(LayoutReaderTest, ARootWhoseClassHasNoLoaderGivesNothing) {
    layout("Orphan", R"(<layer class="Orphan"><node/></layer>)");
    EXPECT_EQ(read("Orphan"), nullptr);
    EXPECT_TRUE(errorContaining("no loader is registered for class \"Orphan\""));
}

// The included root takes its size from its own file and its position from the <include> element.
// With top-20 on a height of 480 it lands at y = 460. The missing file costs just that one child
// and is reported at the line of its <include>.
TEST_F(LayoutReaderTest, IncludesBuildTheirFileAndBindToTheOuterRoot) {
    layout("Header", R"(
  <timeline name="Blink" duration="0.1"/>
  <node size="100,20">
    <sprite frame="images/cells.png" position="50%,50%">
      <track timeline="Blink" property="visible"><key time="0" value="false"/></track>
    </sprite>
  </node>)");
    layout("TestDialog", R"(
  <layer class="TestDialog">
    <include member="header" file="Header.ccbi" position="10,top-20"/>
    <include file="Missing.ccbi"/>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->header, nullptr);
    EXPECT_EQ(dialog->header->getParent(), dialog);
    EXPECT_EQ(dialog->header->getContentSize(), (Size{100, 20}));
    EXPECT_TRUE(dialog->header->getPosition().fuzzyEquals({10, 460}, 1e-3f));
    EXPECT_EQ(dialog->getChildrenCount(), 1u);
    EXPECT_TRUE(errorContaining("TestDialog.xml:6: layout file \"layouts/Missing.xml\" not found"));
    // A timeline name the player does not know has duration 0.
    EXPECT_EQ(reader->timelinePlayer()->duration("Blink"), 0); // the include keeps its own
}

// A's child is the root of B, and B would include A again. The reader stops at that second A and
// keeps what was built up to there, so a loop costs one include and not the whole tree.
TEST_F(LayoutReaderTest, AnIncludeLoopIsCutWhereItCloses) {
    layout("A", R"(<node><include file="B.ccbi"/></node>)");
    layout("B", R"(<node><sprite frame="images/cells.png"/><include file="A.ccbi"/></node>)");
    Node* a = read("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(a->getChildren()[0]->getChildrenCount(), 1u); // B's sprite, not A again
    EXPECT_TRUE(
        errorContaining("includes itself (layouts/A.xml -> layouts/B.xml -> layouts/A.xml)"));
}

TEST_F(LayoutReaderTest, TheAutoplayTimelineRunsOnTheClockAndReportsItsName) {
    layout("TestDialog", kDialog);
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    RefPtr<TimelinePlayer> player = reader->timelinePlayer();
    runScene()->addChild(dialog);
    EXPECT_EQ(player->runningTimeline(), "Show");
    // The key at time 0 is already applied before the first frame, so the panel does not flash up
    // at full scale.
    EXPECT_EQ(dialog->panel->getScale(), 0);

    frames(15); // a quarter second: under way, and overshooting on its way out
    EXPECT_GT(dialog->panel->getScale(), 0.5f);
    EXPECT_TRUE(dialog->finished.empty());
    // Makes 31 frames in all: Show needs 30 for its half second, and one is to spare.
    frames(16);
    EXPECT_FLOAT_EQ(dialog->panel->getScale(), 1);
    EXPECT_EQ(dialog->finished, std::vector<std::string>{"Show"});
    // An empty name stands for no running timeline.
    EXPECT_EQ(player->runningTimeline(), "");

    EXPECT_TRUE(player->play("Hide"));
    EXPECT_EQ(player->runningTimeline(), "Hide");
    // Hide lasts 0.25 s, which is 15 frames, again with one to spare.
    frames(16);
    EXPECT_EQ(dialog->panel->getOpacity(), 0);
    EXPECT_EQ(dialog->finished, (std::vector<std::string>{"Show", "Hide"}));

    // An unknown name starts nothing: play returns false and logs the name.
    EXPECT_FALSE(player->play("Nope"));
    EXPECT_TRUE(loggedContaining("no timeline \"Nope\""));
}

TEST_F(LayoutReaderTest, TheNextTimelineCanStartFromTheFinishedNotification) {
    layout("TestDialog", kDialog);
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    RefPtr<TimelinePlayer> player = reader->timelinePlayer();
    // The hook runs while the player is still reporting the end of Show. If the player cleared its
    // running timeline after the notification instead of before it, Hide would be lost and the
    // check after 31 frames would fail.
    dialog->then = [&](const std::string& name) {
        // Hide reports its end through the same hook, so the name has to be checked or Hide would
        // be asked to start again.
        if (name == "Show") {
            EXPECT_TRUE(player->play("Hide"));
        }
    };
    runScene()->addChild(dialog);
    frames(31);
    EXPECT_EQ(player->runningTimeline(), "Hide");
    // Hide began at the end of Show, so 16 more frames carry it past its 15.
    frames(16);
    EXPECT_EQ(dialog->finished, (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_EQ(dialog->panel->getOpacity(), 0);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(LayoutReaderTest, AStoppedOrReplacedTimelineIsNotReportedAsFinished) {
    layout("TestDialog", kDialog);
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    RefPtr<TimelinePlayer> player = reader->timelinePlayer();
    runScene()->addChild(dialog);
    frames(5);
    // Hide has no scale track, so the scale read here must still be there at the end. A Show that
    // kept running would move it on to 1.
    const float scaleWhenReplaced = dialog->panel->getScale();
    EXPECT_TRUE(player->play("Hide")); // replaces Show early on
    // A full second, longer than either timeline, so a late report from the replaced Show would
    // have arrived by now.
    frames(60);
    EXPECT_EQ(dialog->finished, std::vector<std::string>{"Hide"});
    EXPECT_FLOAT_EQ(dialog->panel->getScale(), scaleWhenReplaced) << "Show stopped where it was";

    player->play("Show");
    frames(5);
    // stop() ends Show after 5 of its 30 frames. The list must still hold just the Hide from
    // before.
    player->stop();
    frames(60);
    EXPECT_EQ(dialog->finished, std::vector<std::string>{"Hide"});
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(LayoutReaderTest, JumpingTracksChangeAtTheirKeys) {
    // The same picture under a second name, so that the frame name is what tells the two keys
    // apart.
    std::filesystem::copy_file(dir.path() + "/images/cells.png", dir.path() + "/images/b.png");
    layout("TestDialog", R"(
  <timeline name="Flip" duration="1"/>
  <layer class="TestDialog">
    <sprite member="bg" frame="images/cells.png">
      <track timeline="Flip" property="frame">
        <key time="0" value="images/cells.png"/>
        <key time="0.5" value="images/b.png"/>
      </track>
      <track timeline="Flip" property="visible">
        <key time="0.25" value="false"/>
        <key time="0.75" value="true"/>
      </track>
    </sprite>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    runScene()->addChild(dialog);
    reader->timelinePlayer()->play("Flip");
    // The frame counts add up: the checks come at frames 1, 21, 36 and 46, or about 0.02, 0.35,
    // 0.6 and 0.77 s. The frame changes at 0.5 s and the sprite shows again at 0.75 s. The first
    // step expects it hidden although the first visible key is at 0.25 s, so before its first key
    // a track holds that key's value.
    struct Step {
        int frames;
        const char* frame;
        bool visible;
    } steps[] = {{1, "images/cells.png", false},
                 {20, "images/cells.png", false},
                 {15, "images/b.png", false},
                 {10, "images/b.png", true}};
    for (const Step& s : steps) {
        frames(s.frames);
        SCOPED_TRACE(director()->getTotalFrames());
        EXPECT_EQ(dialog->bg->getFrameName(), s.frame);
        EXPECT_EQ(dialog->bg->isVisible(), s.visible);
    }
}

TEST_F(LayoutReaderTest, LabelsAndMenusTakeTheirProperties) {
    // Resources are looked up in the scratch folder, so the real fonts are linked in for the
    // bitmap font to be found.
    std::filesystem::create_directory_symlink(std::string(WUNDO_RESOURCES) + "/fonts",
                                              dir.path() + "/fonts");
    layout("TestDialog", R"(
  <layer class="TestDialog">
    <systemLabel member="lbTitle" text="pause_title" font="Helvetica" fontSize="18" width="200"
                 align="center" color="#ffcc00" position="50%,top-30"/>
    <bitmapLabel member="lbScore" text="120" font="fonts/button.fnt" align="right"/>
    <menu member="menu" enabled="false">
      <imageItem tag="7" normal="images/cells.png" selector="onMenuClicked" position="20,20"/>
      <imageItem tag="8" normal="images/cells.png" selected="images/none.png"
                 selector="onNothing"/>
    </menu>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->lbTitle, nullptr);
    EXPECT_EQ(dialog->lbTitle->getString(), "pause_title");
    EXPECT_EQ(dialog->lbTitle->getFontSize(), 18);
    // The layout gives a width but no height, and the missing height stays 0.
    EXPECT_EQ(dialog->lbTitle->getDimensions(), (Size{200, 0}));
    EXPECT_EQ(dialog->lbTitle->getHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(dialog->lbTitle->getColor(), (Color3B{255, 204, 0}));
    EXPECT_NE(dialog->lbTitle->getTexture(), nullptr);
    EXPECT_TRUE(dialog->lbTitle->getPosition().fuzzyEquals({160, 450}, 1e-3f));
    ASSERT_NE(dialog->lbScore, nullptr);
    EXPECT_EQ(dialog->lbScore->getGlyphCount(), 3u);
    EXPECT_EQ(dialog->lbScore->getAlignment(), TextHAlignment::Right);

    ASSERT_NE(dialog->menu, nullptr);
    EXPECT_FALSE(dialog->menu->isEnabled());
    ASSERT_EQ(dialog->menu->getChildrenCount(), 2u);
    auto* first = dynamic_cast<ImageMenuItem*>(dialog->menu->getChildren()[0]);
    auto* second = dynamic_cast<ImageMenuItem*>(dialog->menu->getChildren()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getContentSize(), (Size{70, 17.5f}));
    // A missing picture for the selected state is reported and left null, while the item itself is
    // still built.
    EXPECT_EQ(second->getSelectedImage(), nullptr);
    EXPECT_TRUE(errorContaining("no sprite frame or image \"images/none.png\" for 'selected'"));
    // Selectors are resolved by name on the root; a name it does not know is reported.
    first->activate();
    // The second item has no handler because its selector was not resolved. Activating it must do
    // nothing, so just tag 7 is recorded.
    second->activate();
    EXPECT_EQ(dialog->clicked, std::vector<int>{7});
    EXPECT_TRUE(errorContaining("TestDialog.xml:10: selector 'onNothing' is not one the root"));
}

// A handler that closes its own dialog runs to its end with the dialog alive: the binding holds
// the root for the call.
TEST_F(LayoutReaderTest, AHandlerRunsWithItsRootHeld) {
    layout("TestDialog", R"(
  <layer class="TestDialog">
    <menu member="menu">
      <imageItem tag="7" normal="images/cells.png" selector="onMenuClicked"/>
    </menu>
  </layer>)");
    RefPtr<Node> parent = Node::create();
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    parent->addChild(dialog);
    AutoreleasePool::current().drain(); // the parent is the dialog's only owner now
    // Read before watch is made, so it leaves out the reference the test itself adds next.
    const unsigned owned = dialog->referenceCount();
    auto* item = dynamic_cast<ImageMenuItem*>(dialog->menu->getChildren()[0]);
    ASSERT_NE(item, nullptr);
    RefPtr<TestDialog> watch = dialog; // to read it after the call
    watch->closeInHandler = true;
    item->activate();
    EXPECT_EQ(watch->refsInHandler, owned + 2); // the watch and the binding's hold
    EXPECT_EQ(watch->getParent(), nullptr);
    // The parent let go inside the handler and the binding when the call ended, which leaves the
    // watch. A higher count would mean a leaked reference.
    EXPECT_EQ(watch->referenceCount(), 1u);
}

TEST_F(LayoutReaderTest, ButtonsNineSlicesAndParticlesTakeTheirProperties) {
    // The button font and the particle files come from the real resources, so both folders are
    // linked into the scratch one.
    for (const char* folder : {"fonts", "particles"})
        std::filesystem::create_directory_symlink(std::string(WUNDO_RESOURCES) + "/" + folder,
                                                  dir.path() + "/" + folder);
    layout("TestDialog", R"(
  <layer class="TestDialog">
    <nineSlice frame="images/cells.png" insets="10,4,10,4" size="200,60" position="50%,50%"/>
    <node member="panel">
      <button tag="1" title="dialog_ok" titleHighlighted="pressed" titleColor="#ffffff"
              titleColorDisabled="#808080" background="images/cells.png" insets="10,4,10,4"
              backgroundHighlighted="images/missing.png" fontSize="16" size="120,40"
              selector="onButtonClicked"/>
      <button tag="2" title="dialog_cancel" titleFont="fonts/button.fnt" enabled="false"
              selector="onButtonClicked"/>
    </node>
    <particles member="header" file="particles/bg-stars.plist" spread="40,10" autoRemove="true"/>
    <particles file="particles/none.plist"/>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* slice = dynamic_cast<NineSliceSprite*>(dialog->getChildren()[0]);
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->getFrameName(), "images/cells.png");
    EXPECT_EQ(slice->getContentSize(), (Size{200, 60}));
    // Insets given as edge widths are stored as the middle rectangle. The picture is 70 by 17.5,
    // so the middle starts at (10, 4) and measures 70 - 10 - 10 = 50 by 17.5 - 4 - 4 = 9.5.
    EXPECT_EQ(slice->getInsets(), Rect(10, 4, 50, 9.5f));

    ASSERT_EQ(dialog->panel->getChildrenCount(), 2u);
    auto* ok = dynamic_cast<ControlButton*>(dialog->panel->getChildren()[0]);
    auto* cancel = dynamic_cast<ControlButton*>(dialog->panel->getChildren()[1]);
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->getTitleForState(ControlState::Normal), "dialog_ok");
    EXPECT_EQ(ok->getTitleForState(ControlState::Highlighted), "pressed");
    // No title is given for the disabled state, so the normal one is used.
    EXPECT_EQ(ok->getTitleForState(ControlState::Disabled), "dialog_ok");
    EXPECT_EQ(ok->getTitleColorForState(ControlState::Disabled), (Color3B{128, 128, 128}));
    EXPECT_EQ(ok->getTitleTTFSize(), 16);
    EXPECT_EQ(ok->getPreferredSize(), (Size{120, 40}));
    ASSERT_NE(ok->getBackgroundSpriteForState(ControlState::Normal), nullptr);
    EXPECT_EQ(ok->getBackgroundSpriteForState(ControlState::Normal)->getInsets(),
              Rect(10, 4, 50, 9.5f));
    // A missing background is reported under the name of its attribute, and the rest of the button
    // is still set up.
    EXPECT_TRUE(errorContaining("\"images/missing.png\" for 'backgroundHighlighted'"));
    EXPECT_EQ(cancel->getTitleBitmapFontForState(ControlState::Normal), "fonts/button.fnt");
    EXPECT_FALSE(cancel->isEnabled());

    auto* stars = dynamic_cast<ParticleSystem*>(dialog->header.get());
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getFile(), "particles/bg-stars.plist");
    EXPECT_EQ(stars->getPositionSpread(), (Vec2{40, 10}));
    EXPECT_TRUE(stars->isAutoRemoveOnFinish());
    // A system whose file is missing is still built (it shows nothing); the file is logged.
    EXPECT_EQ(dialog->getChildrenCount(), 4u);
    EXPECT_TRUE(loggedContaining("particles/none.plist"));

    // The handler hears touch-up-inside only.
    ok->sendActionsForControlEvents(ControlEventTouchDown | ControlEventTouchUpInside);
    // The button is disabled, yet it still appears in the list below: events sent directly like
    // this reach the handler whatever the enabled state.
    cancel->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(dialog->pressed,
              (std::vector<std::pair<int, unsigned>>{{1, ControlEventTouchUpInside},
                                                     {2, ControlEventTouchUpInside}}));
}

// A turn by the shortest way would not move at all from 0 to 360. The keys are taken as plain
// numbers, so the first half is a full turn and the second goes back by 90 degrees.
TEST_F(LayoutReaderTest, RotationKeysTurnByTheirDifference) {
    layout("TestDialog", R"(
  <timeline name="Spin" duration="1"/>
  <layer class="TestDialog">
    <node member="panel">
      <track timeline="Spin" property="rotation">
        <key time="0" value="0"/>
        <key time="0.5" value="360"/>
        <key time="1" value="270"/>
      </track>
    </node>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    runScene()->addChild(dialog);
    reader->timelinePlayer()->play("Spin");
    // Each step is a quarter second: halfway from 0 to 360 is 180, then the key at 360, then
    // halfway back to 270 is 315, then the last key.
    const std::pair<int, float> steps[] = {{15, 180}, {15, 360}, {15, 315}, {15, 270}};
    for (auto [n, degrees] : steps) {
        frames(n);
        EXPECT_NEAR(dialog->panel->getRotation(), degrees, 0.01f) << director()->getTotalFrames();
    }
}

TEST_F(LayoutReaderTest, AnIncludedFilePlaysItsOwnTimelinesToItsOwnRoot) {
    layout("Badge", R"(
  <timeline name="Pulse" duration="0.25" autoplay="true"/>
  <layer class="TestDialog" size="40,40">
    <track timeline="Pulse" property="scale">
      <key time="0" value="2"/>
      <key time="0.25" value="1"/>
    </track>
  </layer>)");
    layout("TestDialog", R"(
  <timeline name="Show" duration="0.5" autoplay="true"/>
  <layer class="TestDialog">
    <track timeline="Show" property="opacity">
      <key time="0" value="0"/>
      <key time="0.5" value="255"/>
    </track>
    <include member="header" file="Badge.ccbi"/>
  </layer>)");
    auto* dialog = dynamic_cast<TestDialog*>(read("TestDialog"));
    ASSERT_NE(dialog, nullptr);
    // The badge is bound as a member of the outer dialog but is also a TestDialog and the root of
    // its own file, so it keeps its own list of finished timelines.
    auto* badge = dynamic_cast<TestDialog*>(dialog->header.get());
    ASSERT_NE(badge, nullptr);
    RefPtr<TimelinePlayer> player = reader->timelinePlayer();
    reader = nullptr; // the outer player keeps the included one
    runScene()->addChild(dialog);
    // Far enough for Pulse, which needs 15 frames, but not for Show, which needs 30. A finished
    // Pulse reported to the outer dialog would show up in its empty list.
    frames(16);
    EXPECT_EQ(badge->finished, std::vector<std::string>{"Pulse"});
    EXPECT_FLOAT_EQ(badge->getScale(), 1);
    EXPECT_TRUE(dialog->finished.empty());
    // Stopping the outer timeline, which animates the root itself, tells nobody.
    player->stop();
    // Together with the 16 before, these frames go well past the end of Show, so a timeline that
    // was not really stopped would have finished and reached full opacity.
    frames(30);
    EXPECT_TRUE(dialog->finished.empty());
    EXPECT_LT(dialog->getOpacity(), 255);
}

TEST_F(LayoutReaderTest, TheRootOutlivesItsReader) {
    layout("TestDialog", kDialog);
    RefPtr<Node> root = read("TestDialog");
    RefPtr<TimelinePlayer> player = reader->timelinePlayer();
    // Both are released before the scene runs, so neither the tree nor the player may depend on
    // the reader or the library afterwards.
    reader = nullptr;
    library = nullptr;
    runScene()->addChild(root);
    // 40 frames are about 0.67 s, enough for the autoplaying Show of 0.5 s to end and be reported.
    frames(40);
    EXPECT_EQ(dynamic_cast<TestDialog*>(root.get())->finished, std::vector<std::string>{"Show"});
}

} // namespace
} // namespace sugar::test
