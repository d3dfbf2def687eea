#pragma once
// Shared pieces of the flow tests: a fixture that resets the flow records and
// owns a temporary data folder, and file helpers.

#include "flow/FlowRecords.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace flowtest {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path DataFile(const char* name) {
    return std::filesystem::path(GASFLOW_TEST_DATA_DIR) / name;
}

// Owns fresh FlowInputs, FlowResults and pass count, and an empty temporary
// folder for listing files (removed afterwards).
class FlowFixture : public testing::Test {
protected:
    void SetUp() override { dir_ = gasflow::testing_support::FreshTestFolder("flow"); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The temporary folder as the UTF-8 text the calculation takes, with a
    // trailing separator.
    std::string DataDir() const { return gasflow::codepage::PathToUtf8(dir_ / ""); }
    std::filesystem::path InDir(const char* utf8Name) const {
        return dir_ / gasflow::codepage::PathFromUtf8(utf8Name);
    }
    bool DirIsEmpty() const { return std::filesystem::is_empty(dir_); }

    gasflow::flow::FlowInputsRecord FlowInputs;
    gasflow::flow::FlowResultsRecord FlowResults;
    int IterationPasses = 0;
    std::filesystem::path dir_;
};

} // namespace flowtest
