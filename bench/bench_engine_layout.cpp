// Cost of building screens from content: a dialog's layout file read, built and bound, and a
// level-sized tile map read and turned into its layer nodes.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/MemberBinding.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/tilemap/TileMap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A dialog as the game's screens are written: a dimmed backdrop, a panel that slides in, a
// title, labels, a row of buttons with their handler, a menu item and two timelines.
const char* kDialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout version="1">
  <sheet file="syms.plist"/>
  <timeline name="Show" duration="0.4" autoplay="true"/>
  <timeline name="Hide" duration="0.25"/>
  <layer class="BenchDialog" size="100%,100%">
    <colorLayer size="100%,100%" color="#000000" opacity="150"/>
    <node member="panel" position="50%,50%" size="280,300" anchor="0.5,0.5">
      <track timeline="Show" property="scale">
        <key time="0" value="0.3" ease="backOut"/>
        <key time="0.4" value="1"/>
      </track>
      <track timeline="Hide" property="opacity">
        <key time="0" value="255"/>
        <key time="0.25" value="0" ease="sineIn"/>
      </track>
      <nineSlice frame="syms/0.png" insets="8,8,8,8" size="100%,100%" position="50%,50%"/>
      <bitmapLabel member="lbTitle" text="PAUSED" font="fonts/title.fnt" position="50%,top-30"/>
      <systemLabel member="lbInfo" text="Tap a button" font="Helvetica" fontSize="14"
                   width="240" align="center" position="50%,top-80"/>
      <sprite frame="syms/1.png" position="30%,50%"/>
      <sprite frame="syms/2.png" position="50%,50%"/>
      <sprite frame="syms/3.png" position="70%,50%"/>
      <node member="layerButtons" position="0,0" size="100%,100">
        <button tag="1" title="Resume" titleFont="fonts/button.fnt" background="syms/4.png"
                insets="6,6,6,6" size="110,40" position="30%,50%" selector="onButtonClicked"/>
        <button tag="2" title="Quit" titleFont="fonts/button.fnt" background="syms/4.png"
                insets="6,6,6,6" size="110,40" position="70%,50%" selector="onButtonClicked"/>
      </node>
      <menu position="0,0" size="100%,100%">
        <imageItem tag="3" normal="syms/0.png" selector="onMenuClicked" position="right-20,top-20"/>
      </menu>
    </node>
  </layer>
</layout>
)";

// Root of the benchmarked dialog, built for the layer whose class attribute carries this name. It
// takes the four named members of the text and answers for its selectors, so binding is part of
// the measured work.
class BenchDialog : public sugar::Layer,
                    public sugar::MemberAssigner,
                    public sugar::SelectorResolver {
public:
    static BenchDialog* create() { return sugar::createAutoreleased<BenchDialog>(); }
    bool assignMember(sugar::Ref* target, const char* name, sugar::Node* node) override {
        if (target != this) return false;
        // The chain ends at the first name that binds. The names must match the member attributes
        // in kDialog; an unknown one returns false.
        return sugar::bindMember(name, "panel", node, panel) ||
               sugar::bindMember(name, "lbTitle", node, lbTitle) ||
               sugar::bindMember(name, "lbInfo", node, lbInfo) ||
               sugar::bindMember(name, "layerButtons", node, layerButtons);
    }
    // Whatever the selector name, the handler does nothing, since nothing is clicked here; the
    // text asks for onMenuClicked.
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref*, const char*) override {
        return [](sugar::Ref*) {};
    }
    sugar::ControlHandler onResolveControlSelector(sugar::Ref*, const char*) override {
        return [](sugar::Ref*, unsigned) {};
    }
    sugar::RefPtr<sugar::Node> panel, lbTitle, lbInfo, layerButtons;
};

// A level-sized map: 9 x 9 tiles of 35 points, the five layers a level has, CSV data.
std::string levelMap() {
    std::string csv;
    // The 81 numbers cycle through 1 to 4, the last one followed by a newline instead of a comma.
    // With firstgid 1, number 2 is tile 1 and number 4 is tile 3, so 20 cells of a layer have the
    // color property and 20 the sleep property.
    for (int i = 0; i < 81; ++i) csv += std::to_string(1 + i % 4) + (i < 80 ? "," : "\n");
    std::string layers;
    int id = 1;
    // The five layers share the same cells and get ids 1 to 5, which is why the map header gives 6
    // as nextlayerid.
    for (const char* name : {"title", "start", "candy", "ice", "block"})
        layers += std::string(" <layer id=\"") + std::to_string(id++) + "\" name=\"" + name +
                  "\" width=\"9\" height=\"9\">\n  <data encoding=\"csv\">\n" + csv +
                  "</data>\n </layer>\n";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="9" height="9" tilewidth="35" tileheight="35" infinite="0" nextlayerid="6" nextobjectid="1">
 <tileset firstgid="1" name="syms" tilewidth="35" tileheight="35" tilecount="9" columns="9">
  <image source="../../syms.png" width="332" height="68"/>
  <tile id="1"><properties><property name="color" type="int" value="2"/></properties></tile>
  <tile id="3"><properties><property name="sleep" type="int" value="4"/></properties></tile>
 </tileset>
)" + layers +
           "</map>\n";
}

// Both benchmarks call this first because the file settings belong to a shared instance. Search
// paths and the filename lookup are emptied, so names resolve from the resource root alone, and
// the log level keeps lesser messages out of the output.
void useResources() {
    sugar::setStderrLevel(sugar::LogLevel::Error);
    sugar::FileUtils* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(WUNDO_RESOURCES);
    files->setSearchPaths({});
    files->setFilenameLookup({});
}

void BM_LayoutDialogLoad(benchmark::State& state) {
    useResources();
    sugar::RefPtr<sugar::NodeLoaderLibrary> library = sugar::NodeLoaderLibrary::create();
    library->registerLoader("BenchDialog", sugar::NodeLoaderFor<BenchDialog>::loader());
    // Loaded ahead of the loop, so the first read of the sheet is not timed.
    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("syms.plist");
    for (auto _ : state) {
        sugar::RefPtr<sugar::LayoutReader> reader = sugar::LayoutReader::create(library);
        // Percentages resolve against this size: the panel at 50%,50% centres on (160, 240), and
        // its buttons at 30% and 70% of 280 stand at x = 84 and 196 within it.
        sugar::Node* root = reader->readText(kDialog, "layouts/BenchDialog.xml", {320, 480});
        // A dialog with parts missing could build faster, so an error fails the run instead of
        // giving a flattering time.
        if (!root || !reader->errors().empty()) state.SkipWithError("the dialog did not build");
        benchmark::DoNotOptimize(root);
        reader = nullptr;
        // Draining inside the loop counts the teardown too and keeps dialogs from piling up; root
        // must not be used after it.
        sugar::AutoreleasePool::current().drain();
    }
}
BENCHMARK(BM_LayoutDialogLoad)->Unit(benchmark::kMicrosecond);

void BM_TileMap9x9Build(benchmark::State& state) {
    useResources();
    const std::string xml = levelMap();
    for (auto _ : state) {
        // The name serves as the map's path: from share/map, the tileset's ../../syms.png leads
        // back to syms.png at the root.
        sugar::TileMap* map = sugar::TileMap::createWithXml(xml, "share/map/bench.tmx");
        // The block layer is the last of the five, so finding it shows that the list was read to
        // its end.
        if (!map || !map->layerNamed("block")) state.SkipWithError("the map did not build");
        benchmark::DoNotOptimize(map);
        sugar::AutoreleasePool::current().drain();
    }
}
BENCHMARK(BM_TileMap9x9Build)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
