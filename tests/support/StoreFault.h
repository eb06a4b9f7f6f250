// Makes every write of one key to a settings file fail, as a full disk would, while it lives: a
// trigger added to the file over a connection of its own, dropped again at the end. The store
// that has the file open sees the trigger from its next write.
#pragma once

#include "engine/platform/UserDefault.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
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

// The settings store on a file of its own while it lives (so that a StoreFault can be put on it
// and a reopening finds what was committed), removed at the end.
class StoreFile {
public:
    explicit StoreFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() /
                 ("wundo-" + name + "-" + std::to_string(::getpid()) + ".db"))
                    .string()) {
        remove();
        opened_ = sugar::UserDefault::getInstance()->open(path_);
    }
    ~StoreFile() {
        sugar::UserDefault::getInstance()->close();
        remove();
    }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const std::string& path() const { return path_; }
    bool opened() const { return opened_; }
    // Closes the store and opens it again, as a restart does.
    bool reopen() {
        sugar::UserDefault::getInstance()->close();
        return opened_ = sugar::UserDefault::getInstance()->open(path_);
    }

private:
    void remove() {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + end);
    }

    std::string path_;
    bool opened_ = false;
};
