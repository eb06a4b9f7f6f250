// Makes every write of one key to a settings file fail, as a full disk would, while it lives: a
// trigger added to the file over a connection of its own, dropped again at the end. The store
// that has the file open sees the trigger from its next write.
#pragma once

#include <sqlite3.h>

#include <string>

class StoreFault {
public:
    StoreFault(const std::string& path, const std::string& key) : path_(path) {
        char* sql = sqlite3_mprintf(
            "CREATE TRIGGER fault_insert BEFORE INSERT ON settings WHEN NEW.key = %Q "
            "BEGIN SELECT RAISE(ABORT, 'injected write failure'); END;"
            "CREATE TRIGGER fault_update BEFORE UPDATE ON settings WHEN NEW.key = %Q "
            "BEGIN SELECT RAISE(ABORT, 'injected write failure'); END;",
            key.c_str(), key.c_str());
        ok_ = run(sql);
        sqlite3_free(sql);
    }
    ~StoreFault() {
        run("DROP TRIGGER IF EXISTS fault_insert; DROP TRIGGER IF EXISTS fault_update;");
    }
    StoreFault(const StoreFault&) = delete;
    StoreFault& operator=(const StoreFault&) = delete;

    // Whether the trigger is in place.
    bool ok() const { return ok_; }

private:
    bool run(const char* sql) {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(path_.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }

    std::string path_;
    bool ok_ = false;
};
