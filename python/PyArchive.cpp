/*
 * Reads a measurement archive into column vectors and hands them to Python as a dict of equally
 * long arrays and lists. ReadArchive checks the parameters, opens the file and pulls records from
 * ArchiveReader one at a time; RegisterArchive binds it as read_archive. Each record adds one
 * element to every column, unreadable lines included, so an index means the same record throughout
 * the dict. Failures to open and to read both become a RaisedError of the File kind that carries
 * the path.
 */
#include "PyArchive.h"

#include "PyErrors.h"
#include "PyParams.h"

#include "archive/ArchiveJob.h"
#include "archive/ArchiveReader.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <fstream>
#include <limits>
#include <vector>

namespace py = pybind11;

namespace gasflow::python {

namespace {

using archive::Column;
namespace slot = state::slot;

// The value columns given to the user, the slot a missing field takes its
// value from, and the name of the array.
struct ValueColumn {
    Column column;
    int stateSlot;
    const char* name;
};
// One row makes one array of the result, under the key in its third field. A new column needs a
// row here, a larger array size and a mention in the help text of read_archive.
constexpr std::array<ValueColumn, 7> ValueColumns{{
    {Column::DiffPressure, slot::DiffPressure, "dp"},
    {Column::GaugePressure, slot::GaugePressure, "p"},
    {Column::Temperature, slot::Temperature, "t"},
    {Column::BaroPressure, slot::BaroPressure, "baro"},
    {Column::DensityStd, slot::DensityStd, "rho"},
    {Column::Nitrogen, slot::Nitrogen, "n2"},
    {Column::CarbonDioxide, slot::CarbonDioxide, "co2"},
}};

// The array owns its memory and the values are copied into it, so it outlives the vector it was
// made from.
template <typename T> py::array_t<T> ToArray(const std::vector<T>& values) {
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::dict ReadArchive(const std::string& path, const Params& params) {
    CheckParams(params, ',');
    std::ifstream stream;
    try {
        stream = platform::OpenRegularFile(codepage::PathFromUtf8(path));
    } catch (const FileError& e) {
        throw RaisedError{ErrorKind::File, e.what(), "file", path};
    }
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // A time that was not read: NaT of numpy's datetime64.
    constexpr long long NoTime = std::numeric_limits<long long>::min();
    std::vector<long long> lines;
    std::vector<long long> times;
    std::vector<double> intervals;
    std::array<std::vector<double>, ValueColumns.size()> values;
    std::vector<bool> faults;
    // These lists are Python objects filled inside the reading loop, so the interpreter lock must
    // stay held for the whole read.
    py::list reasons;
    py::list messages;
    try {
        // Constructed inside the try block, so that an Error thrown here is reported with the
        // path, as one from Next is.
        archive::ArchiveReader reader(stream, archive::ParamFilePeriodSeconds(params.vector));
        archive::ArchiveRecord record;
        while (reader.Next(record)) {
            lines.push_back(record.line);
            times.push_back(record.time ? *record.time : NoTime);
            // Depends on the place in the time line and not on the read fault, which is a separate
            // flag.
            intervals.push_back(record.inTimeline ? record.interval : NaN);
            faults.push_back(record.readFault);
            for (std::size_t c = 0; c < ValueColumns.size(); ++c) {
                const ValueColumn& vc = ValueColumns[c];
                // The fault is tested first, so an unreadable line gives NaN in all seven columns
                // and never a value from the parameters. On a readable line without a barometric
                // pressure, parameters holding 760 give 760.
                values[c].push_back(record.readFault        ? NaN
                                    : record.Has(vc.column) ? record.Value(vc.column)
                                                            : params.vector[vc.stateSlot]);
            }
            // An empty string keeps the list in step with the arrays when the line was read.
            reasons.append(py::str(record.readFault ? record.reason : std::string()));
            messages.append(py::str(record.readFault ? record.message : std::string()));
        }
    } catch (const Error& e) {
        throw RaisedError{ErrorKind::File, e.what(), "file", path};
    }
    py::dict result;
    result["line"] = ToArray(lines);
    // numpy takes the integers as seconds since 1970-01-01, so 946684800 becomes
    // 2000-01-01T00:00:00, and the smallest 64-bit integer, stored as NoTime, becomes NaT.
    result["time"] = ToArray(times).attr("astype")("datetime64[s]");
    result["period"] = ToArray(intervals);
    for (std::size_t c = 0; c < ValueColumns.size(); ++c) {
        result[ValueColumns[c].name] = ToArray(values[c]);
    }
    // Filled directly from the iterators, since std::vector<bool> packs its elements as bits and
    // has no plain bool storage to hand over.
    py::array_t<bool> faultArray(static_cast<py::ssize_t>(faults.size()));
    std::copy(faults.begin(), faults.end(), faultArray.mutable_data());
    result["read_fault"] = faultArray;
    result["reason"] = reasons;
    result["message"] = messages;
    return result;
}

} // namespace

void RegisterArchive(py::module_& module) {
    module.def("read_archive", &ReadArchive, py::arg("path"), py::arg("params"),
               R"(Reads a measurement archive as `gasflow-calc archive` reads it.

The archive's formats, column names, times and intervals are those of the
command; `params` gives the values of empty optional fields and the last
record's period. Returns a dict of arrays, one element per record (line) in
file order:
  line        int64, line number in the file (the header is line 1)
  time        datetime64[s], the record's wall time (NaT where unread)
  period      float64, the record's interval [s] (NaN for a line with no
              place in the time line)
  dp, p, t, baro, rho, n2, co2
              float64, the record's values in the parameter file's units
              (from `params` where the line leaves them out; NaN on a line
              that could not be read)
  read_fault  bool, the line could not be read (it is excluded)
  reason, message
              lists of str: why a line could not be read ("" otherwise)

calculate_many(params, a["dp"], a["p"], a["t"], a["period"], baro=a["baro"],
rho=a["rho"], n2=a["n2"], co2=a["co2"]) then computes every record as the
command does; a line that could not be read gets STATUS_ERROR.

Raises FileError when the archive cannot be opened or read, or its header
names no usable columns.)");
}

} // namespace gasflow::python
