#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace vx::fuzz {

// One private folder per fuzzing process for the readers that take a path, removed at exit.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/veltrix-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl)) std::abort();
        std::string f = tmpl;
        static std::string forCleanup;
        forCleanup = f;
        std::atexit([] { std::system(("rm -rf '" + forCleanup + "'").c_str()); });
        return f;
    }();
    return folder;
}

inline std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// A broken invariant: stop the way a sanitizer would, so the input is kept.
inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace vx::fuzz
