/*
 * Loads a library and looks up symbols by name, keeping the first error as text.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace sugar {

SharedLibrary::SharedLibrary(const char* fileName) : fileName_(fileName) {
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        failure_ = why ? why : fileName_ + " cannot be opened";
    }
}

void* SharedLibrary::find(const char* symbol) {
    if (!handle_) return nullptr;
    void* address = dlsym(handle_, symbol);
    // Later misses return null without replacing the first reason.
    if (!address && failure_.empty()) failure_ = fileName_ + " has no " + symbol;
    return address;
}

} // namespace sugar
