#pragma once
// What the fuzz targets share: a private work folder per process and the
// report of a broken expectation (an abort, which libFuzzer records as a
// finding and the replay driver as a failed test).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace gasflow::fuzz {

[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz expectation broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Expect(bool holds, const std::string& what) {
    if (!holds) {
        Broken(what);
    }
}

// An empty folder of this process's own under the temporary folder, removed
// when the process ends.
class WorkFolderHolder {
public:
    explicit WorkFolderHolder(const std::string& target)
        : path_(std::filesystem::temp_directory_path() /
                ("gasflow-fuzz-" + target + "-" + std::to_string(std::random_device{}()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~WorkFolderHolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WorkFolderHolder(const WorkFolderHolder&) = delete;
    WorkFolderHolder& operator=(const WorkFolderHolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& WorkFolder(const char* target) {
    static const WorkFolderHolder folder(target);
    return folder.path();
}

} // namespace gasflow::fuzz
