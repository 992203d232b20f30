// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/EcgModule.h"

#include <dlfcn.h>

#include <string>

namespace tolvenar::cli {

namespace {

constexpr char kLibraryName[] = "libtolvenar-ecg.so";

// Beside the library this function is in, and nowhere else: the program's
// private library folder, which the program found from its own.
std::string LibraryPath()
{
    Dl_info self{};
    std::string path;
    if (dladdr(reinterpret_cast<const void *>(&RunEcgFromLibrary), &self) != 0 &&
        self.dli_fname != nullptr) {
        path = self.dli_fname;
        const std::size_t slash = path.rfind('/');
        path.erase(slash == std::string::npos ? 0 : slash + 1);
    }
    return path + kLibraryName;
}

} // namespace

int RunEcgFromLibrary(const std::vector<std::string> &files, const EcgOptions &options,
                      ByteSink &out, ByteSink &diagnostics)
{
    // Never closed: one run a process.
    void *library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    void *entry = library != nullptr ? dlsym(library, kRunEcgSymbol) : nullptr;
    if (entry == nullptr) {
        const char *reason = dlerror();
        diagnostics.write(
            std::string("tolvenar-calc : impossible de charger les lecteurs d'ECG : ") +
            (reason != nullptr ? reason : kLibraryName) + "\n");
        return 1;
    }
    return reinterpret_cast<RunEcgFn>(entry)(files, options, out, diagnostics);
}

} // namespace tolvenar::cli
