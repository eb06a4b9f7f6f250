/*
 * Turns layout text into a bound node tree, with one LayoutBuild per file; an include runs a
 * nested build that shares the reader's error list and the stack of open file names. A build
 * parses its text, loads the sprite sheets and creates nodes parent first, only queuing tracks,
 * named members and selectors on the way. Once the tree stands, the queues feed the timeline
 * player and the root's interfaces, and autoplay starts last. Queued tracks point into the parsed
 * document, so they are used up before run() returns.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutNodeBuilder.h"
#include "engine/layout/LayoutParser.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/MemberBinding.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/TimelineListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlDiagnostics.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace sugar {
namespace {

// Points at a local of assignMembers() for the length of one assignMember() call. It is a global
// because reportWrongMemberKind() is given no reader to ask.
const LayoutReader::MemberSite* gMemberSite = nullptr;

// The root's class for messages: the game's class name when it has one.
std::string classOf(const Node* root) {
    // Tests the first character, so className() must give a string, not null; an empty one falls
    // back to the kind.
    return *root->className() ? root->className() : root->kind();
}

std::string demangle(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free. On failure the mangled name is
    // used; either way the text is copied into the result before the buffer goes.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

} // namespace

// Only reports: leaving the member null is up to the caller. `file` and `line` go to the assertion
// as they are, while the node's place in the layout comes from the current member site and is left
// out when no assignment is running.
void reportWrongMemberKind(const char* member, Node* node, const std::type_info& expected,
                           const char* file, int line) {
    const LayoutReader::MemberSite* site = LayoutReader::currentMemberSite();
    std::string message = std::string("layout member '") + member + "' is a " + node->kind();
    if (site)
        message += " (<" + std::string(layoutKindElement(site->kind)) + "> at " + site->file + ":" +
                   std::to_string(site->line) + ")";
    message += ", not a " + demangle(expected) + "; it is left null";
    assertFailed(file, line, "dynamic_cast<T*>(node)", message);
}

// One read of one file (an include makes a nested one).
class LayoutBuild {
public:
    // `file` is the mapped name of the file this build reads.
    LayoutBuild(LayoutReader& reader, std::vector<std::string>& stack, std::string file)
        : reader_(reader), stack_(stack), file_(std::move(file)) {}

    // Builds the file from its text; null when nothing usable.
    Node* run(std::string_view xml, const Size& parentSize, RefPtr<TimelinePlayer>& playerOut) {
        auto parsed = LayoutParser::parse(xml, file_);
        auto& errors = reader_.errors_;
        // Copied before the document is checked, so the reasons are kept even when nothing could
        // be parsed.
        errors.insert(errors.end(), parsed.errors.begin(), parsed.errors.end());
        if (!parsed.document) return nullptr;
        const LayoutDocument& doc = *parsed.document;
        // Sheets come before any node, so their frames are in the cache while nodes are built. A
        // sheet that fails to load is reported and the build goes on.
        for (const std::string& sheet : doc.sheets)
            if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet))
                error(0, "could not load the sprite sheet \"" + sheet + "\"");

        RefPtr<Node> root = build(doc.root, parentSize, nullptr);
        if (!root) return nullptr;
        player_ = TimelinePlayer::create(root, doc.timelines);
        for (auto& pending : tracks_)
            for (const auto& track : pending.desc->tracks)
                player_->addTrack(pending.node, pending.parentSize, track);
        // The references in nestedPlayers_ end with this build; adopting hands the included
        // players to the outer one, which keeps them alive.
        for (TimelinePlayer* nested : nestedPlayers_) player_->adopt(nested);

        // The order matters: onNodeLoaded() finds members assigned and handlers attached, and the
        // listener is set before autoplay starts. An included root has been through all of this in
        // its own build before the outer root begins.
        assignMembers(root);
        bindSelectors(root);
        if (auto* listener = dynamic_cast<TimelineListener*>(root.get()))
            player_->setListener(listener);
        if (auto* loaded = dynamic_cast<NodeLoadedListener*>(root.get()))
            loaded->onNodeLoaded(root, rootLoader_);
        if (const LayoutTimeline* autoplay = doc.autoplayTimeline()) player_->play(autoplay->name);
        // Set only on success and only at the end, so the reader's timelinePlayer() is still null
        // while the root's callbacks above run.
        playerOut = player_;
        // The caller owns the root from here (it came autoreleased from its loader).
        return root;
    }

private:
    // What addTrack() needs once the player exists. `desc` points into the document held by run();
    // `parentSize` is the size the node was laid out against.
    struct PendingTracks {
        const LayoutNode* desc;
        Node* node;
        Size parentSize;
    };
    // A node that names a member or a selector of the root.
    struct NamedNode {
        std::string name;
        Node* node;
        int line;
        LayoutKind kind;
    };

    // Goes to the reader's shared list under this build's own file name, so a problem inside an
    // include names the included file.
    void error(int line, const std::string& message) {
        XmlDiagnostics::report(reader_.errors_, "layout", file_, line, message);
    }

    // Builds one node and its subtree; null when the node cannot be made.
    RefPtr<Node> build(const LayoutNode& desc, const Size& parentSize, Node* parent) {
        RefPtr<Node> node;
        // An include has no loader of its own: the root of the nested build takes its place, and
        // only the common properties of the include element are applied to it.
        if (desc.kind == LayoutKind::Include) {
            node = buildInclude(desc, parentSize);
            if (!node) return nullptr;
            LayoutNodeBuilder::applyCommon(desc, node, parentSize);
        } else {
            node = make(desc);
            if (!node) return nullptr;
            LayoutNodeBuilder::apply(desc, node, parentSize,
                                     [this](int line, const std::string& m) { error(line, m); });
        }
        if (parent) {
            // Without a z value the node keeps the order it already has, for example one set by
            // its class.
            const LayoutValue* z = desc.find("z");
            parent->addChild(node, z ? z->asInt() : node->getZOrder());
        }
        if (!desc.tracks.empty()) tracks_.push_back({&desc, node, parentSize});
        if (!desc.member.empty()) {
            // A member is found by its name too (scripts, dumps), unless the file names it.
            if (node->getName().empty()) node->setName(desc.member);
            members_.push_back({desc.member, node, desc.line, desc.kind});
        }
        if (desc.kind == LayoutKind::ImageItem || desc.kind == LayoutKind::Button) {
            if (const LayoutValue* selector = desc.find("selector"))
                selectors_.push_back({selector->asText(), node, desc.line, desc.kind});
        }
        // Read after the properties are applied, because children are laid out against it: in a
        // 200x100 node they get 200x100, not the screen size. A child that cannot be made returns
        // null, which costs only its own subtree.
        const Size own = node->getContentSize();
        for (const LayoutNode& child : desc.children) build(child, own, node);
        return node;
    }

    // The node of the element's class, checked against its kind.
    RefPtr<Node> make(const LayoutNode& desc) {
        const std::string className =
            desc.className.empty() ? layoutKindClass(desc.kind) : desc.className;
        NodeLoader* loader = reader_.library_->loader(className);
        if (!loader) {
            error(desc.line, "no loader is registered for class \"" + className + "\"; <" +
                                 layoutKindElement(desc.kind) + "> left out");
            return nullptr;
        }
        RefPtr<Node> node = loader->createNodeFor(desc);
        if (!node) {
            error(desc.line, "the loader of class \"" + className + "\" made no node");
            return nullptr;
        }
        // Checked before the caller applies the kind's properties, so a custom class must make a
        // node that fits its element.
        if (!LayoutNodeBuilder::matchesKind(desc.kind, node)) {
            error(desc.line, "class \"" + className + "\" makes a " + node->kind() +
                                 ", which is not a " + layoutKindClass(desc.kind) + " for <" +
                                 layoutKindElement(desc.kind) + ">; left out");
            return nullptr;
        }
        // Set once, by the first node that passes the checks. A parent is made before its
        // children, so for a root that is not an include this is the root's loader, later passed
        // to onNodeLoaded().
        if (!rootLoader_) rootLoader_ = loader;
        return node;
    }

    // Needs a `file` value in the description, as it is read without a check.
    RefPtr<Node> buildInclude(const LayoutNode& desc, const Size& parentSize) {
        const std::string& name = desc.find("file")->asText();
        const std::string file = LayoutReader::fileForName(name);
        // The stack holds mapped names, so "X.ccbi" and "layouts/X.xml" count as the same file. If
        // A includes B and B includes A, the stack is {A, B} and the message shows "A -> B -> A".
        // Including one file twice side by side is fine, since it is popped after each build.
        if (std::find(stack_.begin(), stack_.end(), file) != stack_.end()) {
            std::string chain;
            for (const auto& f : stack_) chain += f + " -> ";
            error(desc.line, "\"" + name + "\" includes itself (" + chain + file + "); left out");
            return nullptr;
        }
        // The outermost file counts too: with a limit of 16, sixteen files can be open at once and
        // an include in the sixteenth is refused.
        if (static_cast<int>(stack_.size()) >= LayoutReader::kMaxNesting) {
            error(desc.line, "includes nest deeper than " +
                                 std::to_string(LayoutReader::kMaxNesting) + "; \"" + name +
                                 "\" left out");
            return nullptr;
        }
        std::string text;
        // Read through this build, not the nested one, so a missing file is reported at the
        // include's line.
        if (!readLayoutText(file, name, desc.line, text)) return nullptr;
        stack_.push_back(file);
        LayoutBuild nested(reader_, stack_, file);
        RefPtr<TimelinePlayer> player;
        RefPtr<Node> root = nested.run(text, parentSize, player);
        stack_.pop_back();
        // The nested build has listed its own errors; this one adds the place that asked for the
        // file.
        if (!root) {
            error(desc.line, "the included layout \"" + name + "\" could not be built");
            return nullptr;
        }
        nestedPlayers_.push_back(player);
        return root;
    }

    // Each file's members go to that file's own root, since a nested build has its own lists. The
    // member name on an include element itself belongs to the outer root.
    void assignMembers(Node* root) {
        auto* assigner = dynamic_cast<MemberAssigner*>(root);
        for (const NamedNode& m : members_) {
            if (!assigner) {
                error(m.line, "member '" + m.name + "' is named but the root (" + classOf(root) +
                                  ") takes no members");
                continue;
            }
            LayoutReader::MemberSite site{file_, m.line, m.kind};
            gMemberSite = &site;
            bool known = assigner->assignMember(root, m.name.c_str(), m.node);
            gMemberSite = nullptr;
            // Only a log warning: it does not reach errors(), unlike a root that takes no members
            // at all.
            if (!known)
                SUGAR_LOGW("layout: %s:%d: member '%s' is not one the root knows; ignored",
                           file_.c_str(), m.line, m.name.c_str());
        }
    }

    void bindSelectors(Node* root) {
        auto* resolver = dynamic_cast<SelectorResolver*>(root);
        for (const NamedNode& s : selectors_) {
            if (!resolver) {
                error(s.line, "selector '" + s.name + "' is named but the root (" + classOf(root) +
                                  ") resolves no selectors");
                continue;
            }
            // The root is held while its handler runs: a dialog that closes itself from its
            // button handler lives to the end of it.
            bool attached = false;
            // Only image items and buttons are queued, so anything else here is a button. The
            // closures capture the root as a plain pointer: a counted one would close a cycle from
            // root to item to handler to root and keep the tree alive.
            if (s.kind == LayoutKind::ImageItem) {
                if (MenuHandler handler = resolver->onResolveMenuItemSelector(root, s.name.c_str()))
                    attached = LayoutNodeBuilder::attachMenuHandler(
                        s.node, [root, handler = std::move(handler)](Ref* sender) {
                            RefPtr<Node> hold(root);
                            handler(sender);
                        });
            } else if (ControlHandler handler =
                           resolver->onResolveControlSelector(root, s.name.c_str())) {
                attached = LayoutNodeBuilder::attachControlHandler(
                    s.node, [root, handler = std::move(handler)](Ref* sender, unsigned event) {
                        RefPtr<Node> hold(root);
                        handler(sender, event);
                    });
            }
            // Covers both a root that gave no handler and a node that would not take it.
            if (!attached)
                error(s.line, "selector '" + s.name + "' is not one the root (" + classOf(root) +
                                  ") knows for a <" + layoutKindElement(s.kind) + ">");
        }
    }

public:
    // Reads the text of a mapped layout file; false (with an error at `line` of this file)
    // when it is missing.
    bool readLayoutText(const std::string& file, const std::string& asked, int line,
                        std::string& text) {
        FileUtils* files = FileUtils::getInstance();
        if (!files->isFileExist(file)) {
            std::string what = "layout file \"" + file + "\" not found";
            if (asked != file) what += " (asked for as \"" + asked + "\")";
            if (line > 0)
                error(line, what);
            else
                XmlDiagnostics::report(reader_.errors_, "layout", asked, 0, what);
            return false;
        }
        text = files->readText(file);
        return true;
    }

private:
    LayoutReader& reader_;
    // Owned by readFile() or readText() and shared by the nested builds; each include pushes its
    // name and pops it again.
    std::vector<std::string>& stack_;
    std::string file_;
    RefPtr<TimelinePlayer> player_;
    NodeLoader* rootLoader_ = nullptr;
    std::vector<PendingTracks> tracks_;
    std::vector<NamedNode> members_;
    std::vector<NamedNode> selectors_;
    std::vector<RefPtr<TimelinePlayer>> nestedPlayers_;
};

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library) {
    return createAutoreleased<LayoutReader>(library);
}

bool LayoutReader::init(NodeLoaderLibrary* library) {
    // Refused here because make() uses the library without checking it.
    if (!library) {
        SUGAR_LOGE("layout: a reader needs a loader library");
        return false;
    }
    library_ = library;
    return true;
}

std::string LayoutReader::fileForName(const std::string& name) {
    const std::string suffix = ".ccbi";
    // The strict size test keeps the subtraction from wrapping and leaves a bare ".ccbi"
    // unchanged. "ui/Shop.ccbi" becomes "layouts/ui/Shop.xml".
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return "layouts/" + name.substr(0, name.size() - suffix.size()) + ".xml";
    return name;
}

const LayoutReader::MemberSite* LayoutReader::currentMemberSite() {
    return gMemberSite;
}

Node* LayoutReader::readFile(const std::string& name) {
    return readFile(name, SceneContext::current().view().visible);
}

Node* LayoutReader::readFile(const std::string& name, const Size& parentSize) {
    // Cleared first, so a failed read shows only its own errors and no player. This also drops the
    // reader's reference to the previous player; a caller that still needs it must hold its own.
    errors_.clear();
    player_ = nullptr;
    const std::string file = fileForName(name);
    // Starts with the file itself, so that an include leading back to it is caught.
    std::vector<std::string> stack{file};
    LayoutBuild build(*this, stack, file);
    std::string text;
    if (!build.readLayoutText(file, name, 0, text)) return nullptr;
    return build.run(text, parentSize, player_);
}

Node* LayoutReader::readText(std::string_view xml, const std::string& name,
                             const Size& parentSize) {
    errors_.clear();
    player_ = nullptr;
    // The text comes from memory, but the name is mapped as for a file, so an include of that same
    // layout still counts as a cycle.
    const std::string file = fileForName(name);
    std::vector<std::string> stack{file};
    LayoutBuild build(*this, stack, file);
    return build.run(xml, parentSize, player_);
}

} // namespace sugar
