// A shared library opened when it is first needed instead of being mapped when the program
// starts (libcurl, SDL2_mixer: each pulls in tens of libraries a first frame does not use), and
// the functions taken from it by name. Opened once and never closed.
#pragma once

#include <mutex>
#include <string>

namespace sugar {

class SharedLibrary {
public:
    // Opens the library of that file name (an soname such as "libcurl.so.4").
    explicit SharedLibrary(const char* fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points `function` at the symbol; on failure it stays null and failure() names it.
    template <class Function>
    void bind(Function& function, const char* symbol) {
        function = reinterpret_cast<Function>(find(symbol));
    }
    // Why the library or one of the symbols bound so far is missing; empty when all is well.
    const std::string& failure() const { return failure_; }

private:
    void* find(const char* symbol);

    std::string fileName_;
    void* handle_ = nullptr;
    std::string failure_;
};

// The table of a library's functions, made once for the process: `bind(library, table)` fills it
// and answers what else went wrong ("" for nothing). Null, with the reason in `why`, when the
// library, one of its functions or the rest failed.
template <class Table, class Bind>
const Table* loadLibraryOnce(const char* fileName, Bind bind, std::string* why) {
    static Table table;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [&] {
        static SharedLibrary library(fileName);
        std::string more = bind(library, table);
        failure = library.failure().empty() ? more : library.failure();
    });
    if (failure.empty()) return &table;
    if (why) *why = failure;
    return nullptr;
}

} // namespace sugar
