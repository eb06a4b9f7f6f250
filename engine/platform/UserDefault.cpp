#include "engine/platform/UserDefault.h"

#include "engine/base/Clock.h"
#include "engine/base/Current.h"
#include "engine/base/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace sugar {
namespace {

// Marks a file as this engine's settings store ("SUGR"), so that some other SQLite database
// given by mistake is recognised and left intact under its new name.
constexpr int kApplicationId = 0x53554752;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMillis = 2000;
constexpr const char* kMemory = ":memory:";

// `type` is 'integer', 'boolean' or 'string'. No CHECK constraint: it would make every upsert
// open a statement journal (three times the cost of a write); reads refuse other names.
constexpr const char* kCreateSchema = "BEGIN;"
                                      "CREATE TABLE settings("
                                      "  key TEXT PRIMARY KEY NOT NULL,"
                                      "  type TEXT NOT NULL,"
                                      "  value NOT NULL"
                                      ") WITHOUT ROWID;"
                                      "PRAGMA application_id = 1398097746;" // kApplicationId
                                      "PRAGMA user_version = 1;"            // kSchemaVersion
                                      "COMMIT;";
static_assert(kApplicationId == 1398097746 && kSchemaVersion == 1);

constexpr const char* kSelect = "SELECT type, value FROM settings WHERE key = ?1";
constexpr const char* kUpsert = "INSERT INTO settings(key, type, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                "value = excluded.value";
constexpr const char* kList = "SELECT key, type, value FROM settings ORDER BY key";

std::optional<UserDefault::Type> typeFromName(const unsigned char* name) {
    if (!name) return std::nullopt;
    for (auto type :
         {UserDefault::Type::Integer, UserDefault::Type::Boolean, UserDefault::Type::String}) {
        if (std::strcmp(reinterpret_cast<const char*>(name), UserDefault::typeName(type)) == 0)
            return type;
    }
    return std::nullopt;
}

int storageClassOf(UserDefault::Type type) {
    return type == UserDefault::Type::String ? SQLITE_TEXT : SQLITE_INTEGER;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

// Runs a one-row query and returns its first column as text (empty when no row).
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        out = rc == SQLITE_ROW ? columnText(statement, 0) : std::string();
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

// Why a file could not serve as the store, and whether moving it aside may help.
struct OpenFailure {
    std::string reason;
    bool moveAside; // false when the file may be healthy (locked by another process)
};

bool isBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Renames a file that is not a healthy store, with its write-ahead log, out of the way.
bool moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string aside = path + ".corrupt-" + std::to_string(wallClock().nowSeconds());
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside =
            path + ".corrupt-" + std::to_string(wallClock().nowSeconds()) + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        SUGAR_LOGE("settings: cannot move %s aside to %s: %s", path.c_str(), aside.c_str(),
                   ec.message().c_str());
        return false;
    }
    // A log left beside the old file belongs to it and must not be replayed into the new one.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
    fs::remove(path + "-shm", ec);
    SUGAR_LOGE("settings: moved %s to %s; what cannot be read back starts from its default",
               path.c_str(), aside.c_str());
    return true;
}

// A row read back from a damaged file.
struct Salvaged {
    std::string key;
    UserDefault::Type type;
    sqlite3_int64 number = 0;
    std::string text;
};

// Reads from a damaged store every row that still reads: the table in key order until the
// first page that fails, then from the other end back to it, so a bad page in the middle costs
// only its own rows. Only a file marked as a settings store is read (another program's database
// is left alone), and it is not changed.
std::vector<Salvaged> salvageRows(const std::string& file) {
    std::vector<Salvaged> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    // Lets SQLite read a file shorter than its header says (cut short) up to where it ends.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    std::string id;
    if (queryText(db, "PRAGMA application_id", id) != SQLITE_OK ||
        id != std::to_string(kApplicationId)) {
        sqlite3_close(db);
        return rows;
    }
    // Hands each well-formed row to `keep` until it says stop; whether the table's end came.
    auto scan = [db](const char* sql, auto&& keep) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            auto type = typeFromName(sqlite3_column_text(statement, 1));
            if (!type || sqlite3_column_type(statement, 0) != SQLITE_TEXT ||
                sqlite3_column_type(statement, 2) != storageClassOf(*type))
                continue;
            Salvaged row{columnText(statement, 0), *type, sqlite3_column_int64(statement, 2),
                         *type == UserDefault::Type::String ? columnText(statement, 2) : ""};
            if (!keep(std::move(row))) rc = SQLITE_DONE;
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    };
    const bool whole = scan("SELECT key, type, value FROM settings ORDER BY key", [&](Salvaged r) {
        rows.push_back(std::move(r));
        return true;
    });
    if (!whole) {
        const size_t forward = rows.size();
        const std::string last = forward ? rows.back().key : std::string();
        scan("SELECT key, type, value FROM settings ORDER BY key DESC", [&](Salvaged r) {
            if (forward && r.key <= last) return false;
            rows.push_back(std::move(r));
            return true;
        });
    }
    sqlite3_close(db);
    return rows;
}

} // namespace

struct UserDefault::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* list = nullptr;
    std::string path;
    bool warnedInMemory = false;
    bool damageNotice = false; // a damaged file was moved aside, and no one has asked yet
    int batchDepth = 0;        // open Batch objects; the transaction is begun by the first set
    bool batchFailed = false;  // a set of the open batch failed: the batch will be rolled back
    unsigned long writes = 0;  // sets and flushes (writeCount)

    ~Impl() { closeDb(); }

    void closeDb() {
        // A batch cut short by closing the store keeps what it set.
        commitPending();
        for (sqlite3_stmt** statement : {&select, &upsert, &list}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Opens `file` and checks that it is a healthy store (or an empty file to make one of).
    std::optional<OpenFailure> connect(const std::string& file) {
        int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMillis);

        // The full check, not quick_check: that one misses rows out of key order, which a
        // look-up by key then fails to find although the listing shows them. The store holds a
        // few hundred rows, so it costs about a millisecond.
        std::string check;
        rc = queryText(db, "PRAGMA integrity_check(1)", check);
        if (rc != SQLITE_OK) return fail(rc, "cannot read");
        if (check != "ok") return fail(SQLITE_CORRUPT, ("failed its check: " + check).c_str());

        std::string objects;
        rc = queryText(db, "SELECT count(*) FROM sqlite_schema", objects);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        if (objects == "0") {
            if (file != kMemory) {
                std::string mode;
                queryText(db, "PRAGMA journal_mode = WAL", mode);
                if (mode != "wal")
                    SUGAR_LOGW("settings: %s runs in journal mode '%s', not WAL", file.c_str(),
                               mode.c_str());
            }
            rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
        } else if (auto wrong = wrongSchema()) {
            closeDb();
            return OpenFailure{*wrong, true};
        }
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);

        for (auto [sql, statement] :
             {std::pair{kSelect, &select}, std::pair{kUpsert, &upsert}, std::pair{kList, &list}}) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "cannot prepare its statements");
        }
        return std::nullopt;
    }

    // Closes the connection and describes the failure.
    OpenFailure fail(int rc, const char* what) {
        std::string reason =
            std::string(what) + ": " +
            (db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        closeDb();
        return OpenFailure{reason, !isBusy(rc)};
    }

    // Null when the file holds the settings table of this version; else what is wrong.
    std::optional<std::string> wrongSchema() {
        std::string text;
        queryText(db, "PRAGMA application_id", text);
        if (text != std::to_string(kApplicationId))
            return "not a settings store (application id " + text + ")";
        queryText(db, "PRAGMA user_version", text);
        if (text != std::to_string(kSchemaVersion)) return "unknown schema version " + text;
        std::string columns;
        queryText(db, "SELECT group_concat(name, ',') FROM pragma_table_info('settings')", columns);
        if (columns != "key,type,value") return "wrong settings table (columns '" + columns + "')";
        return std::nullopt;
    }

    bool openPath(const std::string& file) {
        closeDb();
        path.clear();
        auto failure = connect(file);
        std::error_code ec;
        if (failure && failure->moveAside && file != kMemory && std::filesystem::exists(file, ec)) {
            SUGAR_LOGE("settings: %s %s", file.c_str(), failure->reason.c_str());
            std::vector<Salvaged> rows = salvageRows(file);
            if (moveAside(file)) {
                failure = connect(file);
                if (!failure) restore(rows);
                damageNotice = true;
            }
        }
        if (failure) {
            SUGAR_LOGE("settings: %s %s; the settings live in memory only", file.c_str(),
                       failure->reason.c_str());
            connect(kMemory);
            return false;
        }
        path = file;
        return true;
    }

    // Stores the rows read back from a damaged file into the fresh store, in one commit.
    void restore(const std::vector<Salvaged>& rows) {
        if (rows.empty()) return;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Salvaged& row : rows) {
            sqlite3_bind_text64(upsert, 1, row.key.data(), row.key.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
            sqlite3_bind_text(upsert, 2, typeName(row.type), -1, SQLITE_STATIC);
            if (row.type == Type::String)
                sqlite3_bind_text64(upsert, 3, row.text.data(), row.text.size(), SQLITE_TRANSIENT,
                                    SQLITE_UTF8);
            else
                sqlite3_bind_int64(upsert, 3, row.number);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            SUGAR_LOGW("settings: %zu values read back from the damaged file are kept",
                       rows.size());
        } else {
            SUGAR_LOGE("settings: the values read back could not be stored: %s",
                       sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // Ends the batch's transaction, if one is open: committed, or rolled back (logged) when
    // one of its sets failed or the commit does. Returns whether its sets are all stored.
    bool commitPending() {
        const bool failed = batchFailed;
        batchFailed = false;
        if (!db || sqlite3_get_autocommit(db)) return !failed;
        if (!failed && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        SUGAR_LOGE("settings: %s a batch of %s: %s; none of its values is kept",
                   failed ? "a set failed in" : "cannot commit", path.c_str(), sqlite3_errmsg(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    void ensureOpen() {
        if (db) return;
        if (!warnedInMemory) {
            warnedInMemory = true;
            SUGAR_LOGW("settings: used before open(); the values live in memory only");
        }
        connect(kMemory);
    }

    // Stores one value; `bindValue` binds parameter 3.
    template <class BindValue>
    void put(const char* key, Type type, BindValue bindValue) {
        if (!key) {
            SUGAR_LOGE("settings: a value set without a key was dropped");
            return;
        }
        ensureOpen();
        if (!upsert) return;
        if (batchDepth > 0 && batchFailed) {
            SUGAR_LOGE("settings: '%s' is not stored: its batch has already failed", key);
            return;
        }
        ++writes;
        if (batchDepth > 0 && sqlite3_get_autocommit(db) &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            SUGAR_LOGE("settings: cannot begin a batch: %s; '%s' is not stored", sqlite3_errmsg(db),
                       key);
            batchFailed = true;
            return;
        }
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 2, typeName(type), -1, SQLITE_STATIC);
        bindValue(upsert);
        int rc = sqlite3_step(upsert);
        if (rc != SQLITE_DONE) {
            SUGAR_LOGE("settings: cannot store '%s': %s", key, sqlite3_errmsg(db));
            if (batchDepth > 0) batchFailed = true;
        }
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }

    // Finds a value of `type`; `read` takes column 1 of the row and may refuse it.
    template <class T, class Read>
    T get(const char* key, Type type, T def, Read read) {
        if (!key) {
            SUGAR_LOGE("settings: a value read without a key: default served");
            return def;
        }
        ensureOpen();
        if (!select) return def;
        sqlite3_bind_text(select, 1, key, -1, SQLITE_TRANSIENT);
        T result = def;
        int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            auto stored = typeFromName(sqlite3_column_text(select, 0));
            if (!stored) {
                SUGAR_LOGE("settings: '%s' has an unknown type: default served", key);
            } else if (*stored != type) {
                SUGAR_LOGW("settings: '%s' holds a %s, read as a %s: default served", key,
                           typeName(*stored), typeName(type));
            } else if (sqlite3_column_type(select, 1) != storageClassOf(type) ||
                       !read(select, result)) {
                SUGAR_LOGE("settings: '%s' holds a value that is not a valid %s: default served",
                           key, typeName(type));
                result = def;
            }
        } else if (rc != SQLITE_DONE) {
            SUGAR_LOGE("settings: cannot read '%s': %s", key, sqlite3_errmsg(db));
        }
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return result;
    }
};

UserDefault::UserDefault() : impl_(std::make_unique<Impl>()) {}
UserDefault::~UserDefault() = default;

UserDefault* UserDefault::getInstance() {
    return Current<UserDefault>::get();
}

bool UserDefault::open(const std::string& path) {
    return impl_->openPath(path);
}

void UserDefault::close() {
    impl_->closeDb();
    impl_->path.clear();
}

bool UserDefault::isOpen() const {
    return impl_->db != nullptr;
}

bool UserDefault::takeDamageNotice() {
    return std::exchange(impl_->damageNotice, false);
}

const std::string& UserDefault::path() const {
    return impl_->path;
}

int UserDefault::getIntegerForKey(const char* key, int def) {
    return impl_->get(key, Type::Integer, def, [](sqlite3_stmt* s, int& out) {
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    });
}

bool UserDefault::getBoolForKey(const char* key, bool def) {
    return impl_->get(key, Type::Boolean, def, [](sqlite3_stmt* s, bool& out) {
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v != 0 && v != 1) return false;
        out = v == 1;
        return true;
    });
}

std::string UserDefault::getStringForKey(const char* key, const std::string& def) {
    return impl_->get(key, Type::String, def, [](sqlite3_stmt* s, std::string& out) {
        out = columnText(s, 1);
        return true;
    });
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    impl_->put(key, Type::Integer, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    impl_->put(key, Type::Boolean, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    impl_->put(key, Type::String, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text64(s, 3, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

bool UserDefault::flush() {
    if (!impl_->db) return true;
    ++impl_->writes;
    impl_->commitPending();
    int rc =
        sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        SUGAR_LOGE("settings: flush of %s failed: %s", impl_->path.c_str(),
                   sqlite3_errmsg(impl_->db));
        return false;
    }
    return true;
}

unsigned long UserDefault::writeCount() const {
    return impl_->writes;
}

UserDefault::Batch::Batch(UserDefault& store) : store_(store) {
    ++store_.impl_->batchDepth;
}

UserDefault::Batch::~Batch() {
    commit();
}

bool UserDefault::Batch::commit() {
    if (ended_) return stored_;
    ended_ = true;
    Impl& impl = *store_.impl_;
    stored_ = --impl.batchDepth == 0 ? impl.commitPending() : !impl.batchFailed;
    return stored_;
}

std::vector<UserDefault::Entry> UserDefault::entries() {
    std::vector<Entry> out;
    impl_->ensureOpen();
    sqlite3_stmt* s = impl_->list;
    if (!s) return out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string key = columnText(s, 0);
        auto type = typeFromName(sqlite3_column_text(s, 1));
        if (!type) {
            SUGAR_LOGE("settings: '%s' has an unknown type: left out", key.c_str());
            continue;
        }
        Value value;
        switch (*type) {
        case Type::Integer:
            value = Value(static_cast<int64_t>(sqlite3_column_int64(s, 2)));
            break;
        case Type::Boolean:
            value = Value(sqlite3_column_int64(s, 2) != 0);
            break;
        case Type::String:
            value = Value(columnText(s, 2));
            break;
        }
        out.push_back(Entry{std::move(key), *type, std::move(value)});
    }
    if (rc != SQLITE_DONE)
        SUGAR_LOGE("settings: cannot list the settings: %s", sqlite3_errmsg(impl_->db));
    sqlite3_reset(s);
    return out;
}

const char* UserDefault::typeName(Type type) {
    switch (type) {
    case Type::Integer:
        return "integer";
    case Type::Boolean:
        return "boolean";
    case Type::String:
        return "string";
    }
    return "?";
}

} // namespace sugar
