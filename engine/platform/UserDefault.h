// The settings store: typed key-value pairs that survive restarts, in one SQLite file (WAL
// mode).
//
// Every read names a default, served when the key was never written, when it holds a value of
// another type, or when the store cannot be read. Every set is committed at once (it survives
// the process being killed), unless a Batch is open: then the sets wait for the batch to end and
// are committed together. flush() also makes everything committed survive a power loss.
// A file that is not a healthy settings store is moved aside after every value that still
// reads is copied into a new one, and the player is told once.
// File format and durability: docs/settings-store.md. Main thread only.
#pragma once

#include "engine/base/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace sugar {

class UserDefault {
public:
    // The type stored with each value; a read of another type gives its default.
    enum class Type { Integer, Boolean, String };

    struct Entry {
        std::string key;
        Type type;
        Value value; // an integer, a bool or a string, as `type` says
    };

    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // The current engine context's (engine/platform/EngineContext.h) store. Until open() is called
    // it runs in memory (warned once).
    static UserDefault* getInstance();

    // Opens (or creates) the store file; ":memory:" for a store that lives in memory. A file
    // that is not a healthy store is renamed "<path>.corrupt-<unix time>" (logged) and a fresh
    // one created in its place, holding every value of the old one that still reads. Returns
    // false when even that fails: the store then runs in memory.
    bool open(const std::string& path);
    // True once after an open() that found the file damaged (the game tells the player that
    // some progress could not be read); false after that, and when nothing was damaged.
    bool takeDamageNotice();
    // Closes the file (everything set is already committed). Later use runs in memory.
    void close();
    bool isOpen() const;
    // The path given to the last successful open(), empty when none.
    const std::string& path() const;

    // The stored value, or `def` when absent, of another type, or unreadable.
    int getIntegerForKey(const char* key, int def = 0);
    bool getBoolForKey(const char* key, bool def = false);
    std::string getStringForKey(const char* key, const std::string& def = "");

    // Stores a value (and its type, replacing whatever the key held); committed at once.
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setStringForKey(const char* key, const std::string& value);

    // Forces everything committed so far onto the disk (a checkpoint with fsync).
    // Returns false when that failed (logged). Inside a batch it first commits the batch's sets.
    bool flush();

    // Values that only make sense together (a saved game, coins and what they paid for): the
    // sets made while a Batch lives are committed as one transaction when it ends, so a process
    // killed in between leaves all or none of them. When one of its sets fails (a full disk),
    // the batch keeps none of them: later sets are refused and the end rolls it back. Batches
    // nest; only the outermost commits. Reads see the sets at once (and the old values again
    // after a roll-back).
    class Batch {
    public:
        explicit Batch(UserDefault& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Ends the batch now (the outermost commits); whether all its sets are stored. Inside
        // another batch: whether none has failed so far. The destructor then does nothing.
        bool commit();

    private:
        UserDefault& store_;
        bool ended_ = false;
        bool stored_ = false;
    };

    // How many sets and flushes there were since start: a host that must copy the file somewhere
    // to keep it (the browser's storage) does so when this changed.
    unsigned long writeCount() const;

    // Every key with its type and value, sorted by key (for the desktop's dump).
    std::vector<Entry> entries();

    // "integer", "boolean" or "string": the names used in the file and in dumps.
    static const char* typeName(Type type);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sugar
