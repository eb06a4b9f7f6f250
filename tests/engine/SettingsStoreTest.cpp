/*
 * Checks the typed key and value settings store on top of SQLite: defaults, type mismatches,
 * persistence, batches, and recovery from damaged files. The fixture gives each test its own
 * folder and collects warnings and errors, so a test can assert both the values served and what
 * was logged. Tests of what reached the disk close the store, or kill a child process that holds
 * it, and open the same path again. Damage is made behind the store's back, with raw bytes or
 * plain SQL, while no store has the file open.
 */
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/StoreFault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using sugar::UserDefault;

namespace {

// A fresh folder per test, removed afterwards; collects the log lines.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = (dir_ / "settings.sqlite").string();
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            // Lower levels are dropped, so an empty list means no warning and no error rather than
            // no output at all.
            if (level >= sugar::LogLevel::Warning) logged_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures the fixture, so it has to go before the fixture does. Stores are
        // locals of the test bodies and are already closed when the folder is removed.
        sugar::setLogSink(nullptr);
        fs::remove_all(dir_);
    }

    bool loggedSomething(const std::string& part) const {
        for (const auto& line : logged_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Lists the damaged stores that were renamed. SQLite's -wal and -shm companions are left out,
    // so one damaged store counts once even if they were moved with it.
    std::vector<fs::path> filesAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (const std::string name = e.path().filename().string();
                name.starts_with("settings.sqlite.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                out.push_back(e.path());
        return out;
    }

    fs::path dir_;
    std::string file_;
    std::vector<std::string> logged_;
};

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // the function returns. Old content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value the bulk stores keep under a key: long enough that 500 of them fill many pages.
std::string bulkValue(const std::string& key) {
    // The value follows from the key alone, so a test can check an entry that was read back
    // without keeping a list. The remainder binds before the sum: "key000" has 6 characters,
    // giving 'a' + 6 = 'g' and a value of 6 + 1 + 200 = 207 characters.
    return key + ":" + std::string(200, 'a' + key.size() % 26);
}

// A store file of `count` text values "key000", "key001", ..., closed (all in the main file).
void writeBulk(const std::string& path, int count) {
    UserDefault store;
    store.open(path);
    for (int i = 0; i < count; ++i) {
        char key[16];
        // Zero padding makes the text order of the keys the same as their number order, so
        // neighbouring numbers lie next to each other in the table.
        std::snprintf(key, sizeof key, "key%03d", i);
        store.setStringForKey(key, bulkValue(key));
    }
}

// Works on the file directly through SQLite, creating it if there is none. A failed assertion
// leaves only this helper, so the calling test carries on.
void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST_F(SettingsTest, ReadsServeTheDefaultUntilSetThenTheValue) {
    UserDefault store;
    ASSERT_TRUE(store.open(":memory:"));
    EXPECT_EQ(store.getIntegerForKey("n", 7), 7);
    EXPECT_TRUE(store.getBoolForKey("b", true));
    EXPECT_EQ(store.getStringForKey("s", "none"), "none");
    // Without a default of the caller's own, a missing key reads as 0, false or the empty string.
    // None of these reads is logged.
    EXPECT_EQ(store.getIntegerForKey("n"), 0);
    EXPECT_FALSE(store.getBoolForKey("b"));
    EXPECT_EQ(store.getStringForKey("s"), "");

    store.setIntegerForKey("n", INT32_MIN);
    store.setBoolForKey("b", false);
    // The length is given because the text holds a zero byte: built from the literal alone, the
    // string would end after "a".
    store.setStringForKey("s", std::string("a\0b,", 4));
    EXPECT_EQ(store.getIntegerForKey("n", 7), INT32_MIN);
    EXPECT_FALSE(store.getBoolForKey("b", true));
    EXPECT_EQ(store.getStringForKey("s", "none"), std::string("a\0b,", 4));
    store.setIntegerForKey("n", INT32_MAX);
    EXPECT_EQ(store.getIntegerForKey("n"), INT32_MAX);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SettingsTest, ReadOfAnotherTypeGivesTheDefaultAndIsLogged) {
    UserDefault store;
    ASSERT_TRUE(store.open(":memory:"));
    // The three values look convertible into one another, and yet a read as another type gives the
    // caller's default and one log line. For example, the integer 1 read as a boolean gives false
    // here, not true.
    store.setIntegerForKey("int", 1);
    store.setBoolForKey("bool", true);
    store.setStringForKey("text", "1");
    EXPECT_EQ(store.getIntegerForKey("bool", 42), 42);
    EXPECT_EQ(store.getIntegerForKey("text", 42), 42);
    EXPECT_FALSE(store.getBoolForKey("int", false));
    EXPECT_FALSE(store.getBoolForKey("text", false));
    EXPECT_EQ(store.getStringForKey("int", "d"), "d");
    EXPECT_EQ(store.getStringForKey("bool", "d"), "d");
    EXPECT_EQ(logged_.size(), 6u);
    EXPECT_TRUE(loggedSomething("'bool' holds a boolean, read as a integer"));

    // A set of another type replaces the type.
    store.setStringForKey("int", "now text");
    EXPECT_EQ(store.getStringForKey("int"), "now text");
    // The old integer is gone for good: the key holds text now, so reading it as a number falls
    // back to -1.
    EXPECT_EQ(store.getIntegerForKey("int", -1), -1);
}

TEST_F(SettingsTest, KeysAndValuesWithQuotesAndSqlAreStoredAsData) {
    // Keys that would break a statement put together as text, or a format string. The third would
    // close the statement and drop the table if it were not bound as data.
    const char* keys[] = {"it's", "\"x\"", "k'); DROP TABLE settings; --", "%d%s", "", "ключ"};
    {
        UserDefault store;
        ASSERT_TRUE(store.open(file_));
        int i = 0;
        for (const char* key : keys) store.setIntegerForKey(key, ++i);
        store.setStringForKey("sql", "'); DELETE FROM settings; --");
    }
    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    int i = 0;
    // Runs through the keys in the order they were written, so each has to give back its own
    // number from 1 upwards.
    for (const char* key : keys) EXPECT_EQ(store.getIntegerForKey(key), ++i) << key;
    EXPECT_EQ(store.getStringForKey("sql"), "'); DELETE FROM settings; --");
    // One entry for each key and one for "sql": no two keys were merged and no row was lost.
    EXPECT_EQ(store.entries().size(), std::size(keys) + 1);
    EXPECT_TRUE(filesAside().empty());
}

TEST_F(SettingsTest, ValuesPersistAcrossCloseAndOpenWithTheirTypes) {
    {
        UserDefault store;
        ASSERT_TRUE(store.open(file_));
        store.setIntegerForKey("prop", 12);
        store.setBoolForKey("music", false);
        store.setStringForKey("board", "1,2,3,");
        // A second set of the same key replaces the first, so there are three entries and not
        // four, and "prop" reads 13.
        store.setIntegerForKey("prop", 13);
        store.close();
    }
    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(store.path(), file_);
    auto entries = store.entries();
    ASSERT_EQ(entries.size(), 3u);
    // Entries come sorted by key, not in the order they were set.
    EXPECT_EQ(entries[0].key, "board");
    EXPECT_EQ(entries[0].type, UserDefault::Type::String);
    EXPECT_EQ(entries[0].value.asString(), "1,2,3,");
    EXPECT_EQ(entries[1].key, "music");
    EXPECT_EQ(entries[1].type, UserDefault::Type::Boolean);
    EXPECT_EQ(entries[1].value.type(), sugar::Value::Type::Bool);
    // The default passed is true, so false can come only from the stored value.
    EXPECT_FALSE(entries[1].value.asBool(true));
    EXPECT_EQ(entries[2].key, "prop");
    EXPECT_EQ(entries[2].type, UserDefault::Type::Integer);
    EXPECT_EQ(entries[2].value.asInt(), 13);
    EXPECT_TRUE(logged_.empty());
}

// A child process sets values and is killed without closing the store: what it flushed is there,
// and so is what it committed afterwards (every set is its own transaction).
TEST_F(SettingsTest, ValuesSurviveTheProcessBeingKilled) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault store;
        // The child reports failures through exit codes and never through assertions, which would
        // return into the parent's test run. It uses _exit so that the exit handlers inherited
        // from the parent do not run.
        if (!store.open(file_)) _exit(2);
        for (int i = 0; i < 200; ++i) store.setIntegerForKey(("k" + std::to_string(i)).c_str(), i);
        store.setStringForKey("board", "5,5,");
        if (!store.flush()) _exit(3);
        store.setIntegerForKey("after", 99);
        // This signal can't be caught and runs no destructor, so the store gets no chance to close
        // or to write anything more.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    // The child has to be gone before its file is opened below. An exit code in place of the
    // signal tells which step failed.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    EXPECT_TRUE(filesAside().empty());
    // The default of -1 exposes a missing key. With 0, the loss of "k0" would go unnoticed.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(store.getIntegerForKey(("k" + std::to_string(i)).c_str(), -1), i);
    EXPECT_EQ(store.getStringForKey("board"), "5,5,");
    EXPECT_EQ(store.getIntegerForKey("after"), 99);
}

// A child killed inside a batch leaves none of the batch's sets, only what came before; a batch
// that ended is there whole, nested batches included.
TEST_F(SettingsTest, AKillInsideABatchLeavesNoneOfItsValues) {
    for (bool killInside : {true, false}) {
        SCOPED_TRACE(killInside ? "killed inside the batch" : "killed after it");
        // The second round must not see values from the first.
        fs::remove(file_);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserDefault store;
            if (!store.open(file_)) _exit(2);
            store.setIntegerForKey("score", 100);
            {
                UserDefault::Batch batch(store);
                store.setBoolForKey("saved", false);
                {
                    UserDefault::Batch inner(store);
                    // The inner batch ends before the kill, but its value is final only when the
                    // outer one ends. In the first round the score therefore goes back to 100.
                    store.setIntegerForKey("score", 200);
                }
                store.setStringForKey("board", "1,2,");
                // Reads inside the batch see its sets.
                if (store.getIntegerForKey("score") != 200) _exit(3);
                // In the other round the outer batch ends at the brace below, and the kill that
                // follows finds it already committed.
                if (killInside) raise(SIGKILL);
            }
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        UserDefault store;
        ASSERT_TRUE(store.open(file_));
        EXPECT_EQ(store.getIntegerForKey("score"), killInside ? 100 : 200);
        // Both rounds in one line: without the batch the key is missing and the default true is
        // served, with it the stored false is.
        EXPECT_EQ(store.getBoolForKey("saved", true), killInside);
        EXPECT_EQ(store.getStringForKey("board"), killInside ? "" : "1,2,");
    }
}

// A set that fails inside a batch (a full disk) takes the whole batch with it: the sets before
// it are rolled back, those after it refused, and reads see the old values again. A set that
// fails alone only loses itself.
TEST_F(SettingsTest, AFailedSetInABatchKeepsNoneOfIt) {
    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    store.setIntegerForKey("prop", 10);
    store.setIntegerForKey("checkin", 7);
    // From here to the end of the test each set of "checkin" fails. It comes after the first sets
    // so that the old values, 10 and 7, are in the file to fall back on.
    StoreFault fault(file_, "checkin");
    ASSERT_TRUE(fault.ok());
    {
        UserDefault::Batch batch(store);
        store.setIntegerForKey("prop", 15);
        {
            UserDefault::Batch inner(store);
            store.setIntegerForKey("checkin", 8);
            // A failure in the inner batch shows at once in its own commit, and the outer commit
            // below reports it too.
            EXPECT_FALSE(inner.commit());
        }
        store.setIntegerForKey("pu_1", 6);
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(store.getIntegerForKey("prop"), 10);
    EXPECT_EQ(store.getIntegerForKey("checkin"), 7);
    // This set would succeed by itself. It is refused because the batch around it had already
    // failed, so the default 3 is served.
    EXPECT_EQ(store.getIntegerForKey("pu_1", 3), 3);
    EXPECT_TRUE(loggedSomething("none of its values is kept"));

    // Outside a batch the same failure costs only this value: the next set, of "prop", is kept.
    store.setIntegerForKey("checkin", 9);
    store.setIntegerForKey("prop", 20);
    EXPECT_EQ(store.getIntegerForKey("checkin"), 7);
    EXPECT_EQ(store.getIntegerForKey("prop"), 20);
    {
        // The failed batch leaves nothing behind that blocks a later one, as long as that one does
        // not touch the failing key.
        UserDefault::Batch fine(store);
        store.setIntegerForKey("pu_1", 6);
        EXPECT_TRUE(fine.commit());
    }
    // Reading from a reopened file shows that the results are on disk and not just in the open
    // store.
    store.close();
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(store.getIntegerForKey("prop"), 20);
    EXPECT_EQ(store.getIntegerForKey("pu_1"), 6);
}

// A batch cut short by closing the store, or by a flush, keeps what it set; the store takes
// single sets again afterwards.
TEST_F(SettingsTest, CloseOrFlushInsideABatchCommitsIt) {
    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    {
        UserDefault::Batch batch(store);
        store.setIntegerForKey("a", 1);
        EXPECT_TRUE(store.flush());
        store.setIntegerForKey("b", 2);
        // The batch object is still alive here and ends after the store has closed. That must do
        // no harm and log nothing, as the last check of the test confirms.
        store.close();
    }
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    EXPECT_EQ(store.getIntegerForKey("b"), 2);
    store.setIntegerForKey("c", 3);
    store.close();
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(store.getIntegerForKey("c"), 3);
    EXPECT_TRUE(logged_.empty());
}

// One way to spoil a store file. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores. The function writes the spoiled file at the path it is given,
// and must capture nothing to fit the plain pointer.
struct Damage {
    const char* name;
    void (*make)(const std::string& path);
};

class SettingsDamagedFile : public SettingsTest, public ::testing::WithParamInterface<Damage> {};

// Each damaged file is renamed aside untouched; the new store holds what of it still reads
// (only ever a value as it was written), serves defaults for the rest, tells of the damage once,
// and works and persists.
TEST_P(SettingsDamagedFile, IsMovedAsideAndWhatStillReadsIsKept) {
    GetParam().make(file_);
    // Read before open, which renames the file. The copy is compared byte by byte with the one
    // moved aside.
    std::string original = readFile(file_);

    UserDefault store;
    EXPECT_TRUE(store.open(file_));
    EXPECT_TRUE(store.takeDamageNotice());
    EXPECT_FALSE(store.takeDamageNotice());
    // None of the damaged files holds "prop", so the default must come back.
    EXPECT_EQ(store.getIntegerForKey("prop", 10), 10);
    const auto kept = store.entries();
    // Only the truncated file has rows of its own to recover; for the others this loop may well
    // have nothing to check. A value that came back cut or mixed up would differ from the one its
    // key gives.
    for (const auto& entry : kept)
        EXPECT_EQ(entry.value.asString(), bulkValue(entry.key)) << entry.key;
    auto aside = filesAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), original);
    EXPECT_TRUE(loggedSomething("moved " + file_));

    store.setIntegerForKey("prop", 3);
    store.close();
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(store.getIntegerForKey("prop", 10), 3);
    // Still one file aside: the store that replaced the damaged one opens as sound.
    EXPECT_EQ(filesAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsDamagedFile,
    ::testing::Values(
        Damage{"garbage",
               [](const std::string& p) {
                   std::string bytes;
                   // A fixed pattern, so each run gets the same bytes. They begin 0, 138, 25,
                   // which is not the text that opens an SQLite file, and the largest product,
                   // about 23.7 million, fits an int.
                   for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 7919) % 251);
                   writeFile(p, bytes);
               }},
        Damage{"truncated",
               [](const std::string& p) {
                   writeBulk(p, 500);
                   // The bulk store is closed by now, so cutting the main file in half really
                   // loses pages, while the header at its start remains.
                   fs::resize_file(p, fs::file_size(p) / 2);
               }},
        Damage{"foreign_schema",
               [](const std::string& p) { runSql(p, "CREATE TABLE scores(name, points);"); }},
        Damage{"settings_table_of_other_columns",
               [](const std::string& p) {
                   // A sound SQLite file with a table of the expected name, so the name alone is
                   // not enough to accept it: its columns are k and v, not the key, value and type
                   // the store works with.
                   runSql(p, "CREATE TABLE settings(k, v); PRAGMA application_id = 1398097746;"
                             "PRAGMA user_version = 1;");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// 512 bad bytes on one page of the table: every value on the other pages is kept, on both
// sides of the bad one.
TEST_F(SettingsTest, ADamagedPageCostsOnlyItsOwnValues) {
    constexpr int kCount = 500;
    writeBulk(file_, kCount);
    {
        UserDefault store;
        ASSERT_TRUE(store.open(file_));
        store.setIntegerForKey("prop", 42);   // first in key order: on the first leaf
        store.setBoolForKey("zz_flag", true); // last: on the last leaf
    }
    const auto size = fs::file_size(file_);
    const size_t pageSize = 4096;
    // With this many pages the middle one lies well away from page 1, which holds SQLite's file
    // header and schema.
    ASSERT_GT(size / pageSize, 10u);
    {
        // Opening for both reading and writing keeps the existing content; an output stream alone
        // would empty the file.
        std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
        // The divisions drop remainders, so the offset is the start of a page: with 28 pages it is
        // 14 * 4096 = 57344. The 512 bytes then cover the page's own header and the start of its
        // cell index.
        f.seekp(static_cast<std::streamoff>(pageSize * (size / pageSize / 2)));
        for (int i = 0; i < 512; ++i) f.put(static_cast<char>((i * 7919) % 251));
    }

    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(filesAside().size(), 1u);
    EXPECT_TRUE(store.takeDamageNotice());
    EXPECT_EQ(store.getIntegerForKey("prop", 10), 42);
    EXPECT_TRUE(store.getBoolForKey("zz_flag", false));
    int kept = 0;
    for (const auto& entry : store.entries()) {
        // Skips the integer and the boolean set above, so that only the bulk values are counted.
        if (!entry.key.starts_with("key")) continue;
        EXPECT_EQ(entry.value.asString(), bulkValue(entry.key));
        ++kept;
    }
    // A page holds about 19 of these values.
    EXPECT_LT(kept, kCount);
    // At about 19 values a page, 40 allows for the loss of two pages. The check above it proves
    // that the damage hit the table at all.
    EXPECT_GE(kept, kCount - 40);
    EXPECT_TRUE(loggedSomething("read back from the damaged file are kept"));
}

// A file whose rows are out of key order passes SQLite's quick check, but a look-up by key
// misses rows the listing shows (found by the store_file fuzz target): it counts as damaged,
// and what reads is kept in order.
TEST_F(SettingsTest, RowsOutOfKeyOrderAreDamage) {
    // Works on a copy, because opening a damaged file renames it and the sample has to stay as it
    // is.
    fs::copy_file(std::string(WUNDO_SOURCE_DIR) +
                      "/tests/engine/data/settings/rows-out-of-key-order.db",
                  file_);
    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    EXPECT_TRUE(store.takeDamageNotice());
    EXPECT_EQ(store.getStringForKey("board"), "1,2,3,");
    EXPECT_EQ(store.getStringForKey("mycode"), "ABCD2345");
    EXPECT_EQ(store.getIntegerForKey("score7"), 2400);
    for (const auto& entry : store.entries()) {
        if (entry.type == UserDefault::Type::String) {
            // Compares the listing with a look-up by key, the two that disagree in the damaged
            // file. A row that the look-up misses would give "?".
            EXPECT_EQ(store.getStringForKey(entry.key.c_str(), "?"), entry.value.asString());
        }
    }
}

TEST_F(SettingsTest, AnEmptyFileBecomesAStore) {
    // SQLite takes a file of no bytes as a new database, so this is not damage: nothing is moved
    // aside and nothing is logged.
    writeFile(file_, "");
    UserDefault store;
    EXPECT_TRUE(store.open(file_));
    store.setBoolForKey("sound", false);
    EXPECT_FALSE(store.getBoolForKey("sound", true));
    EXPECT_TRUE(filesAside().empty());
    EXPECT_TRUE(logged_.empty());
}

TEST_F(SettingsTest, AFileThatCannotBeCreatedFallsBackToMemory) {
    UserDefault store;
    // SQLite creates a missing file but not a missing folder, so this open fails. The false result
    // reports that nothing will persist, while sets and reads go on working.
    EXPECT_FALSE(store.open((dir_ / "missing" / "settings.sqlite").string()));
    EXPECT_TRUE(loggedSomething("memory only"));
    store.setIntegerForKey("prop", 4);
    EXPECT_EQ(store.getIntegerForKey("prop"), 4);
}

TEST_F(SettingsTest, UseBeforeOpenRunsInMemoryAndWarnsOnce) {
    UserDefault store;
    store.setIntegerForKey("a", 1);
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    EXPECT_EQ(store.getIntegerForKey("b", 5), 5);
    // Three calls have been made by now, and only the first of them warned.
    EXPECT_EQ(logged_.size(), 1u);
    EXPECT_TRUE(loggedSomething("before open()"));
    EXPECT_TRUE(store.path().empty());
}

TEST_F(SettingsTest, NullKeysAreRefusedWithALog) {
    UserDefault store;
    ASSERT_TRUE(store.open(":memory:"));
    store.setIntegerForKey(nullptr, 3);
    // The refused read still serves the caller's default. The set and the read log one line each,
    // which makes the two counted below.
    EXPECT_EQ(store.getIntegerForKey(nullptr, 8), 8);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(logged_.size(), 2u);
}

TEST_F(SettingsTest, HandEditedValuesOfTheWrongKindServeTheDefault) {
    {
        UserDefault store;
        ASSERT_TRUE(store.open(file_));
        store.setIntegerForKey("big", 1);
        store.setBoolForKey("flag", true);
        store.setIntegerForKey("ratio", 2);
    }
    // 4294967296 is 2 to the 32nd, too large for a 32-bit integer; cut to 32 bits it would read as
    // 0 instead of the default. The other two rows get text in a boolean and a type name the store
    // does not know.
    runSql(file_, "UPDATE settings SET value = 4294967296 WHERE key = 'big';"
                  "UPDATE settings SET value = 'yes' WHERE key = 'flag';"
                  "UPDATE settings SET type = 'real' WHERE key = 'ratio';");
    UserDefault store;
    ASSERT_TRUE(store.open(file_));
    EXPECT_EQ(store.getIntegerForKey("big", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("flag", true));
    EXPECT_EQ(store.getIntegerForKey("ratio", -1), -1);
    // One line for each of the three reads, so opening the file logged nothing and did not treat
    // it as damaged. The count has to come before entries(), which logs as well.
    EXPECT_EQ(logged_.size(), 3u);
    EXPECT_EQ(store.entries().size(), 2u); // the entry of unknown type is left out (logged)
}
