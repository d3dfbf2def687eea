/*
 * Computes one calculation per element of numpy arrays and sums the resulting volumes for Python
 * callers. The call first checks the parameters with one trial run, then converts and broadcasts
 * the inputs into contiguous columns, creates the output arrays and releases the interpreter lock
 * while worker threads fill them. Workers share a read-only base state and an atomic record
 * counter, and each writes only the records it has claimed. A record that cannot be computed gets
 * a status code and NaN, while an exception in a worker ends the whole call. The summing function
 * takes the volumes and decimals that such a call returns.
 */
#include "PyMany.h"

#include "PyErrors.h"
#include "PyParams.h"

#include "archive/LimitFindings.h"
#include "archive/RecordCalculation.h"
#include "archive/SumText.h"
#include "platform/Errors.h"
#include "run/CalcRun.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace gasflow::python {

namespace {

using archive::Column;

// Status codes of the records.
constexpr std::int8_t StatusOk = 0;
constexpr std::int8_t StatusRefused = 1;
constexpr std::int8_t StatusError = 2;

// The finding codes in the order of their bits in the findings mask (bit 0
// first), the order in which the limits are checked.
constexpr std::array<const char*, 10> FindingBits{
    "bore-small", "pipe-small", "pipe-large", "beta-small",          "beta-large",
    "re-small",   "re-large",   "dp-ratio",   "roughness-corrected", "edge-corrected"};

// Looks each code up in FindingBits and sets the bit of its position: "beta-large" (4) and
// "dp-ratio" (7) give 16 + 128 = 144. A repeated code sets the same bit again and no codes give 0.
// The mask has 16 bits, so the table can grow to 16 entries before this type and the findings
// array must widen.
std::uint16_t FindingMask(const std::vector<std::string>& codes) {
    std::uint16_t mask = 0;
    for (const std::string& code : codes) {
        const auto bit = std::find_if(FindingBits.begin(), FindingBits.end(),
                                      [&code](const char* known) { return code == known; });
        if (bit == FindingBits.end()) {
            // A finding this module does not know: no bit may stand for it silently.
            throw RaisedError{ErrorKind::Calculation,
                              "calculate_many: unknown finding code \"" + code + "\"", ""};
        }
        mask = static_cast<std::uint16_t>(mask | (1u << (bit - FindingBits.begin())));
    }
    return mask;
}

// One input: the name of its argument, the record column it fills, and its
// values (contiguous, of the broadcast shape) once converted.
struct Input {
    const char* name;
    Column column;
    py::object given;
    // Owns the buffer that ComputeAll reads through a raw pointer, so the Input must outlive the
    // computation.
    py::array_t<double> values;
};

// The measured values as float64 arrays of one broadcast shape.
std::vector<py::ssize_t> Broadcast(std::vector<Input>& inputs) {
    // Fills the values of each input in place and returns their common shape, which is empty when
    // the inputs are all scalars.
    py::module_ numpy = py::module_::import("numpy");
    py::list arrays;
    for (Input& input : inputs) {
        try {
            arrays.append(numpy.attr("asarray")(input.given, "dtype"_a = numpy.attr("float64")));
        } catch (py::error_already_set& e) {
            // Only failures that mean unsuitable data become an InputError naming the argument;
            // other Python exceptions, such as an interrupt or lack of memory, pass through
            // unchanged.
            if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) {
                throw;
            }
            throw RaisedError{ErrorKind::Input,
                              std::string("calculate_many: ") + input.name +
                                  ": no array of numbers (" + e.what() + ")",
                              ""};
        }
    }
    py::object broadcast;
    try {
        broadcast = numpy.attr("broadcast_arrays")(*arrays);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) {
            throw;
        }
        throw RaisedError{ErrorKind::Input,
                          std::string("calculate_many: the arrays do not broadcast together (") +
                              e.what() + ")",
                          ""};
    }
    // The views come back in the order of the inputs, so the index pairs them. A broadcast view
    // may repeat elements through a zero stride: a scalar p beside a dp of shape (3,) is one
    // number seen three times. The copy below writes it out as three, so that a flat index works
    // for every column.
    py::list views = broadcast;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // A C-ordered copy keeps the shape, a 0-d one included.
        inputs[i].values = py::array_t<double, py::array::c_style | py::array::forcecast>(
            numpy.attr("array")(views[i], "dtype"_a = "float64", "order"_a = "C"));
    }
    const py::array& first = inputs.front().values;
    return std::vector<py::ssize_t>(first.shape(), first.shape() + first.ndim());
}

// Refuses parameters that no record could be computed with: a vector the
// window could not show, a selection no list covers.
void CheckBase(const Params& params, const calc::CalcState& base) {
    CheckParams(params, ',');
    // The trial runs on a copy, so whatever the run writes into its state does not reach the base
    // that the records start from.
    calc::CalcState trial = base;
    calc::RunOptions options;
    options.writeListings = false;
    options.showResults = false;
    options.reportMethodError = [](const std::string&) {};
    const calc::RunOutcome outcome = calc::RunCalculation(trial, options);
    // Passing means only that the parameters gave no conversion or selection error. A refused
    // trial also passes, since the values that caused it may be replaced by measured ones. The
    // test for a stored exception must come before the rethrow, which requires a non-null pointer.
    if (outcome.status != calc::RunStatus::Error || !outcome.error) {
        return;
    }
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ConversionError& e) {
        throw RaisedError{ErrorKind::Input, e.what(), "conversion", ParamsName(params)};
    } catch (const InvalidSelection& e) {
        throw RaisedError{ErrorKind::Input, e.what(), "invalid-selection", ParamsName(params)};
    } catch (...) {
        // Other errors depend on the measured values, which the records replace.
    }
}

// Borrowed pointers into the numpy arrays that CalculateMany owns, indexed by the flat record
// number. They let the workers write results without touching a Python object.
struct Outputs {
    double* volume;
    double* flowRate;
    std::int8_t* status;
    std::uint16_t* findings;
    std::int8_t* decimals;
};

// Computes records [0, count) on `threads` threads, each taking the next
// chunk of records until none is left.
void ComputeAll(const calc::CalcState& base, const std::vector<Input>& inputs, std::size_t count,
                const Outputs& out, int threads) {
    constexpr std::size_t ChunkRecords = 64;
    // Raw column pointers are taken once, in the order of inputs, so columns[c] belongs to
    // inputs[c]. This function runs without the interpreter lock: it must not create, copy or
    // release Python objects.
    std::vector<const double*> columns;
    for (const Input& input : inputs) {
        columns.push_back(input.values.data());
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    auto work = [&](std::size_t worker) {
        try {
            // Each worker has its own calculator and record, so no calculation state is shared
            // between threads. Building them inside the try block means that a failure here is
            // reported like one during a record.
            archive::RecordCalculator calculator(base, ',', archive::ApplicationLimitCodes);
            archive::ArchiveRecord record;
            for (const Input& input : inputs) {
                // The flags are set once, because the same columns are filled for every record.
                // The period has no flag here, as it goes into the record's interval and not into
                // its values.
                if (input.column != Column::Period) {
                    record.given[static_cast<std::size_t>(input.column)] = true;
                }
            }
            while (true) {
                // The atomic add hands each chunk to exactly one worker, so the output writes need
                // no lock. With 150 records the chunks start at 0, 64 and 128, the last one is cut
                // to end at 150, and the next claim gets 192 and stops. A count of 0 stops at the
                // first claim.
                const std::size_t begin = next.fetch_add(ChunkRecords);
                if (begin >= count) {
                    return;
                }
                const std::size_t end = std::min(begin + ChunkRecords, count);
                for (std::size_t i = begin; i < end; ++i) {
                    for (std::size_t c = 0; c < inputs.size(); ++c) {
                        if (inputs[c].column == Column::Period) {
                            record.interval = columns[c][i];
                        } else {
                            record.values[static_cast<std::size_t>(inputs[c].column)] =
                                columns[c][i];
                        }
                    }
                    calculator.Compute(record);
                    const bool ok = record.status == archive::RecordStatus::Ok;
                    out.status[i] = ok ? StatusOk
                                    : record.status == archive::RecordStatus::Refused
                                        ? StatusRefused
                                        : StatusError;
                    out.volume[i] = ok ? record.volume : std::numeric_limits<double>::quiet_NaN();
                    out.flowRate[i] = ok ? record.qc : std::numeric_limits<double>::quiet_NaN();
                    out.findings[i] = ok ? FindingMask(record.warnings) : 0;
                    // Records that are not ok store 0 here, which does not affect a later total
                    // because SumVolumes skips them by their NaN volume.
                    out.decimals[i] = static_cast<std::int8_t>(
                        ok ? archive::ShownDecimals(record.volumeText) : 0);
                }
            }
        } catch (...) {
            // An exception that left a thread's function would terminate the process, so it is
            // kept in this worker's own slot until the threads are joined.
            failures[worker] = std::current_exception();
            next.store(count); // the others stop after their chunk
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back(work, static_cast<std::size_t>(i));
    }
    // The calling thread is worker 0, so only threads - 1 are started and a single worker starts
    // none.
    work(0);
    for (std::thread& t : pool) {
        t.join();
    }
    // The slots are read only after the joins. If several workers failed, the one with the lowest
    // number is reported, which need not be the first in time.
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

py::dict CalculateMany(const Params& params, py::object dp, py::object p, py::object t,
                       py::object period, py::object baro, py::object rho, py::object n2,
                       py::object co2, std::optional<int> threads) {
    calc::CalcState base;
    base.ParamVector = params.vector;
    base.ParamFileOpen = true;
    CheckBase(params, base);

    std::vector<Input> inputs{{"dp", Column::DiffPressure, dp, {}},
                              {"p", Column::GaugePressure, p, {}},
                              {"t", Column::Temperature, t, {}},
                              {"period", Column::Period, period, {}}};
    const std::array<std::pair<const char*, Column>, 4> optional{{{"baro", Column::BaroPressure},
                                                                  {"rho", Column::DensityStd},
                                                                  {"n2", Column::Nitrogen},
                                                                  {"co2", Column::CarbonDioxide}}};
    const std::array<py::object*, 4> optionalGiven{&baro, &rho, &n2, &co2};
    for (std::size_t i = 0; i < optional.size(); ++i) {
        // An omitted argument adds no column, so its flag in the record is not set and no value is
        // written for it.
        if (!optionalGiven[i]->is_none()) {
            inputs.push_back(Input{optional[i].first, optional[i].second, *optionalGiven[i], {}});
        }
    }
    const std::vector<py::ssize_t> shape = Broadcast(inputs);
    // Starting from 1 makes scalar inputs, whose shape is empty, one record. Shapes (3, 1) and
    // (4,) broadcast to (3, 4) and give 12 records; an extent of 0 gives none.
    std::size_t count = 1;
    for (py::ssize_t extent : shape) {
        count *= static_cast<std::size_t>(extent);
    }

    int workers = threads.value_or(static_cast<int>(std::thread::hardware_concurrency()));
    // Checked before the clamp below, which would otherwise quietly turn 0 or a negative number
    // into 1.
    if (threads && *threads < 1) {
        throw RaisedError{
            ErrorKind::Input,
            "calculate_many: threads must be at least 1, not " + std::to_string(*threads), ""};
    }
    // No more workers than chunks, and at most 1024: 100 records make (100 + 63) / 64 = 2 chunks,
    // so 8 threads become 2. The outer maximum covers an empty input and a processor count
    // reported as 0. The 63 and 64 follow ChunkRecords in ComputeAll and must change with it.
    workers = std::max(
        1,
        std::min<int>(workers, static_cast<int>(std::min<std::size_t>((count + 63) / 64, 1024))));

    py::array_t<double> volume(shape);
    py::array_t<double> flowRate(shape);
    py::array_t<std::int8_t> status(shape);
    py::array_t<std::uint16_t> findings(shape);
    py::array_t<std::int8_t> decimals(shape);
    const Outputs out{volume.mutable_data(), flowRate.mutable_data(), status.mutable_data(),
                      findings.mutable_data(), decimals.mutable_data()};
    {
        // The arrays and their data pointers are made before the lock is released. The inner scope
        // takes the lock back before the dict is built, and also when ComputeAll throws.
        py::gil_scoped_release released;
        ComputeAll(base, inputs, count, out, workers);
    }
    py::dict result;
    result["volume"] = volume;
    result["flow_rate"] = flowRate;
    result["status"] = status;
    result["findings"] = findings;
    result["decimals"] = decimals;
    return result;
}

// The sum of the volumes that are not NaN, in extended precision and in array
// order, rounded to the most decimals their texts show: the total of
// `gasflow-calc archive` over the same records, read back as a double.
double SumVolumes(const py::array_t<double, py::array::c_style | py::array::forcecast>& volume,
                  const py::array_t<std::int8_t, py::array::c_style | py::array::forcecast>&
                      decimals) {
    // Only the number of elements is compared, as both arrays are walked flat in C order.
    if (volume.size() != decimals.size()) {
        throw RaisedError{ErrorKind::Input,
                          "sum_volumes: volume and decimals differ in size (" +
                              std::to_string(volume.size()) + " and " +
                              std::to_string(decimals.size()) + ")",
                          ""};
    }
    long double sum = 0;
    int shown = 0;
    const double* v = volume.data();
    const std::int8_t* d = decimals.data();
    for (py::ssize_t i = 0; i < volume.size(); ++i) {
        if (!std::isnan(v[i])) {
            sum += v[i];
            shown = archive::SumDecimals(shown, d[i]);
        }
    }
    // An infinite volume is not skipped as NaN is, so it ends here too.
    if (!std::isfinite(sum)) {
        throw RaisedError{ErrorKind::Calculation, "sum_volumes: the sum of the volumes overflows",
                          ""};
    }
    // Rounding happens in the decimal text, and the point is passed explicitly so that the text
    // can be read back as a number.
    return std::stod(archive::SumText(sum, shown, '.'));
}

} // namespace

void RegisterMany(py::module_& module) {
    py::tuple codes(FindingBits.size());
    // The names come from the same table that FindingMask searches, so a position in this tuple is
    // the bit number in the findings array.
    for (std::size_t i = 0; i < FindingBits.size(); ++i) {
        codes[i] = py::str(FindingBits[i]);
    }
    module.attr("FINDING_CODES") = codes;
    // The corrections the flow carries are findings of severity info; every
    // other finding is a warning (the standard does not cover the result).
    unsigned warnings = 0;
    // Bits 0 to 7 are set and the two corrections at 8 and 9 left out, which gives 255. A code
    // added to the table counts as a warning unless it is excluded here.
    for (std::size_t i = 0; i < FindingBits.size(); ++i) {
        const std::string_view code = FindingBits[i];
        if (code != "roughness-corrected" && code != "edge-corrected") {
            warnings |= 1u << i;
        }
    }
    module.attr("WARNING_MASK") = warnings;
    module.attr("STATUS_OK") = StatusOk;
    module.attr("STATUS_REFUSED") = StatusRefused;
    module.attr("STATUS_ERROR") = StatusError;

    module.def("sum_volumes", &SumVolumes, py::arg("volume"), py::arg("decimals"),
               R"(The total volume [m³] of records as `gasflow-calc archive` prints it.

Sums the volumes that are not NaN in extended precision, in array order, and
rounds the sum to the most decimals that their volume texts show (calculate_many's
`decimals`), so the total carries no binary remainder ("324916.4664", not
"324916.46640000003"); it may differ from the sum of the rounded record
volumes by a few units of the last digit.)");

    // The measured values are accepted as plain objects, so that Broadcast converts them and can
    // name the argument at fault.
    module.def("calculate_many", &CalculateMany, py::arg("params"), py::arg("dp"), py::arg("p"),
               py::arg("t"), py::arg("period"), py::kw_only(), py::arg("baro") = py::none(),
               py::arg("rho") = py::none(), py::arg("n2") = py::none(), py::arg("co2") = py::none(),
               py::arg("threads") = py::none(),
               R"(Calculates `params` for every element of the measured values.

Each element is the calculation of `params` with Δp := dp, gauge pressure :=
p, temperature := t (in the units the parameter file selects), the
measurement period := period [s] (period_unit seconds) and, where given,
barometric pressure := baro, ρс := rho, xa := n2, xy := co2: a record of an
archive, as `gasflow-calc archive` computes it. The arrays broadcast as numpy
broadcasts them; any may be a scalar.

Returns a dict of numpy arrays of the broadcast shape, ready for a pandas
DataFrame:
  volume     float64, V at standard conditions for the period [m³] (NaN unless ok)
  flow_rate  float64, qc at standard conditions [m³/s] (NaN unless ok)
  status     int8, STATUS_OK (0), STATUS_REFUSED (1, a zero input or the
             method's range) or STATUS_ERROR (2, e.g. NaN among the inputs)
  decimals   int8, the decimals the record's volume text shows (-1: exponent
             form), for sum_volumes
  findings   uint16, bit i set when the record passes the limit
             FINDING_CODES[i] (0 unless ok)

Element by element the volume and flow rate equal calculate()'s on the same
inputs. The interpreter's lock is released; the records are computed on
`threads` threads (default: one per processor).

Raises InputError for parameters no record could be computed with, and for
arguments that are no numbers or do not broadcast.)");
}

} // namespace gasflow::python
