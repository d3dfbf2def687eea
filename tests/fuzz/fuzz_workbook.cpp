// Fuzz target: the workbook layer on damaged templates. Byte 0 chooses what
// the rest of the input is: below 9, the new contents of that part of the
// shipped report template (the other parts as shipped); otherwise the bytes
// of a whole template file. The report is written from it as the command line
// writes one. Only the program's own errors may come out; a failed report
// leaves no file and no temporary behind; a saved workbook opens again.

#include "FuzzSupport.h"

#include "files/Report.h"
#include "files/Workbook.h"
#include "platform/Errors.h"

#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef GASFLOW_REPORT_TEMPLATE
#error "GASFLOW_REPORT_TEMPLATE must name the shipped report template"
#endif

namespace {

namespace fs = std::filesystem;
using namespace gasflow;

constexpr std::array<const char*, 9> kParts{
    "[Content_Types].xml",      "_rels/.rels",
    "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
    "xl/worksheets/sheet1.xml", "xl/styles.xml",
    "xl/theme/theme1.xml",      "docProps/app.xml",
    "docProps/core.xml",
};

// The shipped template with `part` replaced by `bytes`, written as `path`.
// False when libzip cannot build it (then there is nothing to test).
bool TemplateWithPart(const fs::path& path, const char* part, const std::uint8_t* bytes,
                      std::size_t size) {
    fs::copy_file(GASFLOW_REPORT_TEMPLATE, path, fs::copy_options::overwrite_existing);
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), 0, &error);
    if (archive == nullptr) {
        return false;
    }
    zip_source_t* source = zip_source_buffer(archive, bytes, size, 0);
    if (source == nullptr || zip_file_add(archive, part, source, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

report::ReportInput SampleInput() {
    report::ReportInput input;
    input.paramFileName = "/work/Save/gas1.kvr";
    input.standardText = std::string(report::StandardText8586);
    input.separator = ',';
    input.tableTexts.assign(report::LastTableRow + 1, "0,00");
    // Whole strings moved in (assigning the literals trips a false -Wrestrict
    // of g++ 12 in its inlined string replace).
    input.tableTexts[5] = std::string("\"20\"");
    input.tableTexts[12] = std::string("-");
    input.tableTexts[40] = std::string("13558,5108");
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const fs::path& folder = fuzz::WorkFolder("workbook");
    const fs::path templatePath = folder / "Report";
    const fs::path outFolder = folder / "out";
    fs::remove_all(outFolder);
    fs::create_directories(outFolder);
    const fs::path output = outFolder / "report.xlsx";

    if (data[0] < kParts.size()) {
        if (!TemplateWithPart(templatePath, kParts[data[0]], data + 1, size - 1)) {
            return 0;
        }
    } else {
        std::ofstream out(templatePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    try {
        report::WriteReportFile(SampleInput(), templatePath.string(), output);
    } catch (const Error& e) {
        fuzz::Expect(*e.what() != '\0', "a report error without a message");
        fuzz::Expect(fs::is_empty(outFolder), "a failed report left a file behind");
        return 0;
    }
    fuzz::Expect(fs::exists(output), "a report without a file");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outFolder)) {
        ++files;
    }
    fuzz::Expect(files == 1, "a temporary stayed beside the report");
    try {
        xlsx::Workbook again = xlsx::Workbook::FromTemplate(output);
        again.SetText("A1", "again");
        fuzz::Expect(!again.Serialize().empty(), "a reloaded workbook serialises to nothing");
    } catch (const Error& e) {
        fuzz::Broken(std::string("a saved workbook does not load again: ") + e.what());
    }
    return 0;
}
