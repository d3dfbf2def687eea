#pragma once
// A fresh, empty temporary folder for the running test, named after it so
// that tests run side by side never share one: <temp>/gasflow-<area>-tests/
// <suite>.<test>. Whatever an earlier run left there is removed first.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace gasflow::testing_support {

inline std::filesystem::path FreshTestFolder(const std::string& area) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        c = c == '/' ? '_' : c;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gasflow-" + area + "-tests") / name;
    // What an earlier run left, made writable first (Windows removes no
    // read-only file).
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace gasflow::testing_support
