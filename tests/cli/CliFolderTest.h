#pragma once
// A test's own folder laid out as an installed gasflow-calc (the data folder
// Data/ with the row labels beside the program), in which the test runs the
// command line with ',' as the locale's separator and reads what it printed.

#include "cli/CalcCli.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gasflow::testing_support {

class CliFolderTest : public ::testing::Test {
protected:
    // `area` names the temporary folder's group (FreshTestFolder).
    explicit CliFolderTest(std::string area) : area_(std::move(area)) {}

    void SetUp() override {
        dir = FreshTestFolder(area_);
        std::filesystem::create_directories(dir / "Data");
        std::filesystem::copy_file(GASFLOW_TEST_DATA_DIR "/../../data/dorvik.txt",
                                   dir / "Data/dorvik.txt");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the program as if installed in `dir` (its data folder dir/Data).
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return cli::RunCli(args, (dir / "gasflow-calc").string(), ',', out, err);
    }

    // What the last run printed, line by line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Writes `bytes` to the file `name` in the folder; its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir;
    std::ostringstream out, err;

private:
    std::string area_;
};

} // namespace gasflow::testing_support
