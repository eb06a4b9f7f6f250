// The service serving the web build's page beside its own routes: content types, caching of
// hashed files, the gzip copies, and paths that must not leave the page's folder.
#include <fstream>

#include <zlib.h>

#include "server/WebFiles.h"
#include "tests/server/ServiceTestSupport.h"

namespace wundo::service::test {
namespace {

// Binary mode writes the bytes exactly as given, including the zero byte that starts the wasm
// sample. The parent folder must already exist, since opening a file does not create it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string gzipped(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapper.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The spare 64 bytes leave room for the gzip wrapper when a short text hardly shrinks, so the
    // single Z_FINISH call can complete. The 13-byte script gets 77 bytes here, later cut to
    // total_out.
    std::string out(text.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class WebFilesTest : public ::testing::Test {
protected:
    WebFilesTest() : store(openStore(dir.file("coupons.db"))) {
        std::filesystem::create_directories(dir.file("site"));
        writeFile(dir.file("site/index.html"), "<!doctype html><title>Wundo</title>");
        // The explicit length is needed because the literal starts with a zero byte; built from
        // the pointer alone, the string would be empty.
        writeFile(dir.file("site/wundo.0123456789ab.wasm"), std::string("\0asm", 4));
        writeFile(dir.file("site/wundo.0123456789ab.js"), "var game = 1;");
        writeFile(dir.file("site/wundo.0123456789ab.js.gz"), gzipped("var game = 1;"));
        // This lies beside the served folder, one level up, so a single step out of site would
        // reach it. Its text is what the path test searches for in answers.
        writeFile(dir.file("secret.txt"), "outside");
        writeFile(dir.file("site/.hidden"), "hidden");
    }

    ServiceConfig config() {
        ServiceConfig c;
        // A fixed time makes the /checkin.php body predictable.
        c.clock = [] { return std::int64_t{1766188800}; };
        c.webDir = dir.file("site");
        return c;
    }

    // Declared before the store, so the folder exists when the database is opened in it and is
    // removed only after the store is destroyed.
    ScratchDir dir;
    std::unique_ptr<CouponStore> store;
};

TEST_F(WebFilesTest, ThePageAndTheServiceShareOneOrigin) {
    RunningService service(*store, config());
    auto cli = service.client();
    auto page = cli->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<!doctype html><title>Wundo</title>");
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The page is checked again on every visit, so a new build is picked up at once.
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");

    auto checkin = cli->Get("/checkin.php");
    ASSERT_TRUE(checkin);
    EXPECT_EQ(checkin->body, "1766188800");
}

TEST_F(WebFilesTest, HashedFilesAreKeptForGoodAndSentCompressedWhenTaken) {
    RunningService service(*store, config());
    auto cli = service.client();
    auto wasm = cli->Get("/wundo.0123456789ab.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->status, 200);
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    // 31536000 seconds is 365 days.
    EXPECT_EQ(wasm->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(wasm->body, std::string("\0asm", 4));

    // The client undoes the compression: the body is the file itself, compressed once.
    httplib::Headers gzip{{"Accept-Encoding", "gzip, deflate, br"}};
    auto js = cli->Get("/wundo.0123456789ab.js", gzip);
    ASSERT_TRUE(js);
    EXPECT_EQ(js->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(js->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(js->body, "var game = 1;");

    auto plain = service.get("/wundo.0123456789ab.js");
    EXPECT_EQ(plain.second, "var game = 1;");
}

TEST_F(WebFilesTest, PathsOutsideThePageOrHiddenAreNotFound) {
    RunningService service(*store, config());
    // RunningService::get turns URL encoding off, so %2e%2e and %00 reach the service as written.
    // A decoded %00 could end a C string early, turning the last target into the existing
    // index.html.
    for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/.hidden", "/nothing.js",
                               "/sub/../../secret.txt", "/index.html%00.png"}) {
        auto [status, body] = service.get(target);
        EXPECT_EQ(status, 404) << target;
        EXPECT_EQ(body.find("outside"), std::string::npos) << target;
    }
}

TEST(WebFilesNames, TypesAndHashedNames) {
    EXPECT_EQ(WebFiles::contentType("a/icon-192.png"), "image/png");
    EXPECT_EQ(WebFiles::contentType("manifest.webmanifest"), "application/manifest+json");
    EXPECT_EQ(WebFiles::contentType("wundo.0123456789ab.data"), "application/octet-stream");
    EXPECT_EQ(WebFiles::contentType("x.unknown"), "application/octet-stream");
    EXPECT_TRUE(WebFiles::isHashed("wundo.0123456789ab.wasm"));
    EXPECT_TRUE(WebFiles::isHashed("wqy-microhei.a1b2c3d4e5f6.ttc"));
    EXPECT_FALSE(WebFiles::isHashed("index.html"));
    EXPECT_FALSE(WebFiles::isHashed("icon-192.png"));
    // Only the letter case differs from the accepted wasm name above, so upper-case digits do not
    // count as a hash.
    EXPECT_FALSE(WebFiles::isHashed("wundo.0123456789AB.wasm"));
}

} // namespace
} // namespace wundo::service::test
