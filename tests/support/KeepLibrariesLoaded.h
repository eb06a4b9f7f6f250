// Under the address sanitizer's leak checker: every library loaded so far stays loaded until the
// process ends. The OpenGL driver that a real window's renderer loads (Mesa, through EGL or
// GLX) keeps its memory to the end, reachable from its own globals, and SDL unloads it with the
// window; by the leak check at exit those globals are gone, so the checker reports that memory
// as leaked, with no module name to tell it from ours. Kept loaded, the driver's globals are
// still there to be scanned and its memory is not reported; a leak of our own code still is.
// Called once the window and its renderer exist (the driver is loaded then). Without the
// sanitizer it does nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define WUNDO_KEEPS_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WUNDO_KEEPS_LIBRARIES 1
#endif
#endif

#ifdef WUNDO_KEEPS_LIBRARIES
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace testsupport {

inline void keepLibrariesLoaded() {
#ifdef WUNDO_KEEPS_LIBRARIES
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    // Opened again without loading anything and never closed, marked never to be unloaded.
    for (const std::string& path : loaded)
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace testsupport
