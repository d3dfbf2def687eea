#pragma once
// Test support for the report: a temporary folder per test, and the cells of a
// workbook as openpyxl (an independent reader, run as a Python script) sees
// them.

#include <gtest/gtest.h>

#include "support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace report_test {

namespace fs = std::filesystem;

// One cell as openpyxl reads it.
struct CellInfo {
    std::string type;  // "s" text, "n" number, "empty"
    std::string value; // the text, or repr() of the number
    std::string style; // number format, bold, italic, fill, border, alignment, wrap
};

struct WorkbookDump {
    std::string sheetTitle;
    std::map<std::string, std::string> widths; // column letter -> width
    std::map<std::string, CellInfo> cells;     // A1 … D50

    const CellInfo& Cell(const std::string& address) const { return cells.at(address); }
    double Number(const std::string& address) const { return std::stod(cells.at(address).value); }
};

inline bool HaveOpenpyxl() {
    return std::string(GASFLOW_OPENPYXL_PYTHON).size() > 0;
}

// A path in double quotes for the shell.
inline std::string Quoted(const fs::path& path) {
    std::string quoted(1, '"');
    quoted += path.string();
    quoted += '"';
    return quoted;
}

inline std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Reads `workbook` with openpyxl; also fails the test when the package's own
// checks in the script fail (zip checksums, content type, order of rows and cells).
inline WorkbookDump ReadWithOpenpyxl(const fs::path& workbook, const fs::path& scratch) {
    WorkbookDump dump;
    const fs::path tsv = scratch / (workbook.filename().string() + ".tsv");
    const std::string command = Quoted(GASFLOW_OPENPYXL_PYTHON) + " " +
                                Quoted(GASFLOW_REPORT_DUMP_SCRIPT) + " " + Quoted(workbook) + " " +
                                Quoted(tsv);
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "openpyxl could not read " << workbook;
    if (status != 0) {
        return dump;
    }
    std::ifstream in(tsv, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t')) {
            fields.push_back(Unescape(field));
        }
        if (fields.size() == 2 && fields[0] == "sheet") {
            dump.sheetTitle = fields[1];
        } else if (fields.size() == 3 && fields[0] == "width") {
            dump.widths[fields[1]] = fields[2];
        } else if (!fields.empty() && fields[0] == "cell") {
            fields.resize(11);
            std::string style;
            for (std::size_t i = 4; i < fields.size(); ++i) {
                style += fields[i] + "|";
            }
            dump.cells[fields[1]] = {fields[2], fields[3], style};
        }
    }
    return dump;
}

// A fresh temporary folder for each test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = gasflow::testing_support::FreshTestFolder("report"); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const fs::path& Folder() const { return folder_; }

    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    fs::path folder_;
};

// For the parameterised fixtures.
template <class Param>
class TempFolderTestWithParam : public TempFolderTest,
                                public ::testing::WithParamInterface<Param> {};

} // namespace report_test
