/*
 * Gives Python a mutable object around the parameter vector, and reads, writes and checks it. The
 * NamedSlots table ties attribute names to slots; RegisterParams turns its rows into properties,
 * and the keyword constructor sets its values through them. ReadParams and SaveParams move the
 * vector through a temporary CalcState, on which the file functions work, and turn file errors
 * into RaisedError. Setting an attribute checks no range: that is left to CheckParams, which
 * calculate_many calls before it computes.
 */
#include "PyParams.h"

#include "PyErrors.h"

#include "files/ParamFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "run/CalcState.h"

#include <pybind11/stl.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace py = pybind11;

namespace gasflow::python {

namespace {

namespace slot = state::slot;

// A named input: its slot, whether it holds a list selection (an item index)
// rather than a number, and its docstring with the unit.
struct NamedSlot {
    const char* name;
    int slot;
    bool selection;
    const char* doc;
};

// A row here is enough to create a property, a constructor keyword and an entry in repr, which
// lists the inputs in this order. The selection flag decides how the value is shown, not how it is
// stored.
constexpr NamedSlot NamedSlots[] = {
    {"bore", slot::Bore, false, "d20, bore of the orifice plate at 20 °C [mm]"},
    {"edge_radius", slot::EdgeRadius, false, "rн, initial radius of the inlet edge [mm]"},
    {"check_interval", slot::CheckInterval, false, "interval between checks of the plate [years]"},
    {"pipe_diameter", slot::PipeDiameter, false, "D20, inside diameter of the pipe at 20 °C [mm]"},
    {"roughness", slot::Roughness, false, "Rш, equivalent roughness of the pipe [mm]"},
    {"density_std", slot::DensityStd, false,
     "ρс, density of the gas at standard conditions (20 °C, 0.101325 MPa) [kg/m³]"},
    {"nitrogen", slot::Nitrogen, false, "xa, nitrogen content [mole %]"},
    {"carbon_dioxide", slot::CarbonDioxide, false, "xy, carbon dioxide content [mole %]"},
    {"dp", slot::DiffPressure, false, "Δp, differential pressure on the plate [unit: dp_unit]"},
    {"gauge_pressure", slot::GaugePressure, false,
     "gauge pressure of the gas [unit: gauge_pressure_unit]"},
    {"baro_pressure", slot::BaroPressure, false, "barometric pressure [unit: baro_pressure_unit]"},
    {"temperature", slot::Temperature, false, "temperature of the gas [unit: temperature_unit]"},
    {"period", slot::Period, false, "measurement period [unit: period_unit]"},
    {"tapping", slot::TappingKind, true,
     "pressure tappings: 0 corner, 1 flange, 2 D and D/2 (list index)"},
    {"plate_steel", slot::PlateSteel, true,
     "steel of the plate: row of the standard's steel table (list index)"},
    {"pipe_steel", slot::PipeSteel, true,
     "steel of the pipe: row of the standard's steel table (list index)"},
    {"dp_unit", slot::DiffPressureUnit, true, "unit of dp: 0 kgf/cm², 1 kgf/m², 2 kPa"},
    {"gauge_pressure_unit", slot::GaugePressureUnit, true,
     "unit of gauge_pressure: 0 kgf/cm², 1 kgf/m², 2 kPa, 3 MPa"},
    {"baro_pressure_unit", slot::BaroPressureUnit, true,
     "unit of baro_pressure: 0 mm Hg, 1 kPa, 2 MPa, 3 kgf/cm², 4 kgf/m², 5 none"},
    {"period_unit", slot::PeriodUnit, true, "unit of period: 0 hours, 1 minutes, 2 seconds"},
    {"temperature_unit", slot::TemperatureUnit, true, "unit of temperature: 0 °C, 1 K"},
    {"method", slot::Method, true, "compressibility: 0 NX 19 mod., 1 GERG-91 mod."},
    {"standard", slot::Standard, true,
     "flow standard: 0 GOST 8.563.1,2-97, 1 GOST 8.586.1,2,5-2005"},
};

// A selection as Python shows it: an int when the slot holds a whole number,
// else the float itself (a file may hold anything; nothing is rounded away).
py::object SelectionValue(double value) {
    // Gives 2.0 as 2, but leaves 2.5, NaN and an infinity as floats. The bound of 1e15 keeps the
    // value well inside the range of long long, outside which the conversion would be undefined.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return py::int_(static_cast<long long>(value));
    }
    return py::float_(value);
}

Params ReadParams(const std::string& path) {
    calc::CalcState state;
    // The RaisedError thrown inside this try has no base class, so the handlers below let it
    // through. FileError is caught before its base Error, which keeps file trouble (kind File)
    // apart from unusable contents (kind Input).
    try {
        if (!files::Open(state, path, ',')) {
            throw RaisedError{ErrorKind::File, files::IoErrorText(2), "file", path};
        }
    } catch (const FileError& e) {
        throw RaisedError{ErrorKind::File, e.what(), "file", path};
    } catch (const Error& e) {
        // A file whose contents the window could not show.
        throw RaisedError{ErrorKind::Input, e.what(), "bad-file"};
    }
    return Params{state.ParamVector, path};
}

// Writes `params` as the window's Save (an existing file) or Save as (a new
// one; ".kvr" appended unless the name ends in it) does; returns the path written.
std::string SaveParams(Params& params, const std::string& path) {
    calc::CalcState state;
    state.ParamVector = params.vector;
    std::string written;
    try {
        // With an error code given, is_regular_file does not throw; a path that cannot be examined
        // counts as no regular file and goes to SaveAs, which then meets the problem itself.
        std::error_code ec;
        if (std::filesystem::is_regular_file(codepage::PathFromUtf8(path), ec)) {
            // Save is given no path, so the state must be bound to the file first. SaveAs takes
            // the path and returns the name actually written, which may have gained an extension.
            state.ParamFile = files::ParamFileBinding{true, path};
            files::Save(state);
            written = path;
        } else {
            written = files::SaveAs(state, path);
        }
    } catch (const FileError& e) {
        throw RaisedError{ErrorKind::File, e.what(), "file", path};
    }
    // The vector is taken back because saving sets some slots. A failed save has thrown before
    // this point, so the caller's vector and path then stay as they were.
    params.vector = state.ParamVector;
    params.path = written;
    return written;
}

} // namespace

// A stand-alone name for error messages when the parameters came from no file.
std::string ParamsName(const Params& params) {
    return params.path.empty() ? std::string("Params") : params.path;
}

// `separator` is the decimal separator that the check is made with; calculate_many passes ','. An
// Error of whatever subclass becomes an InputError with reason "bad-file".
void CheckParams(const Params& params, char separator) {
    try {
        files::CheckShowable(params.vector, ParamsName(params), separator);
    } catch (const Error& e) {
        throw RaisedError{ErrorKind::Input, e.what(), "bad-file"};
    }
}

char SeparatorArgument(const std::string& text) {
    // Accepts a single printable ASCII byte that cannot be part of a number. An empty text fails
    // on its size before text[0] is read; a space (0x20), "5", "-" and "e" are refused, and so is
    // a non-ASCII character, which takes several bytes in UTF-8.
    const bool usable = text.size() == 1 && static_cast<unsigned char>(text[0]) > 0x20 &&
                        static_cast<unsigned char>(text[0]) < 0x7F &&
                        std::string_view("0123456789+-eE").find(text[0]) == std::string_view::npos;
    if (!usable) {
        throw RaisedError{ErrorKind::Input,
                          "десятичный разделитель должен быть одним знаком (',' или '.'), а не \"" +
                              text + "\"",
                          ""};
    }
    return text[0];
}

void RegisterParams(py::module_& module) {
    py::class_<Params> params(module, "Params", R"(The inputs of one calculation.

The parameter vector of a parameter file (*.kvr): 100 slots of float, of
which the named attributes below are the ones the calculation window shows.
Numbers are in the unit their *_unit attribute selects; selections are list
indices (int). A new Params has every slot 0 (GOST 8.563, NX 19 mod., corner
tappings, kgf/cm², mm Hg, °C, hours); keyword arguments set attributes:

    p = gasflow.Params(standard=1, bore=100, pipe_diameter=200, ...)
    p = gasflow.read_params("point.kvr"); p.dp = 1500.0; p.save("new.kvr")
)");
    params.def(py::init([](py::kwargs kwargs) {
                   Params value;
                   // Casting an lvalue copies it, so the keywords change the object behind `self`
                   // and leave `value` untouched. The result must therefore be read back from
                   // `self` at the end.
                   py::object self = py::cast(value);
                   for (auto item : kwargs) {
                       const std::string name = py::str(item.first);
                       // "vector" and "path" are attributes but not named inputs, and names with a
                       // leading underscore would reach Python's own attributes; they are refused
                       // like unknown names.
                       if (!py::hasattr(self, name.c_str()) || name == "vector" || name == "path" ||
                           name.rfind("_", 0) == 0) {
                           throw RaisedError{ErrorKind::Input,
                                             "Params: unknown input \"" + name + "\"", ""};
                       }
                       // Goes through the property's setter, so a keyword is converted as in an
                       // assignment, and a value that is no number raises Python's own error.
                       self.attr(name.c_str()) = item.second;
                   }
                   return self.cast<Params>();
               }),
               "Params(**inputs): every slot 0, then the named inputs set.");
    for (const NamedSlot& named : NamedSlots) {
        // Captured by value, since the getters and setters live on after the loop has ended.
        const int index = named.slot;
        if (named.selection) {
            // The getter alone differs from that of a number. The setter stores what it is given,
            // so a selection set to 2.5 stays 2.5 and reads back as a float.
            params.def_property(
                named.name, [index](const Params& p) { return SelectionValue(p.vector[index]); },
                [index](Params& p, double value) { p.vector[index] = value; }, named.doc);
        } else {
            params.def_property(
                named.name, [index](const Params& p) { return p.vector[index]; },
                [index](Params& p, double value) { p.vector[index] = value; }, named.doc);
        }
    }
    // The getter returns a tuple because it is a copy: with a list, `p.vector[3] = 1` would appear
    // to work and change nothing. To alter one slot, Python code must assign a whole new sequence.
    params.def_property(
        "vector", [](const Params& p) { return py::tuple(py::cast(p.vector)); },
        [](Params& p, const std::vector<double>& values) {
            // The length must be checked before the copy, as a longer sequence would be written
            // past the end of the fixed-size vector.
            if (values.size() != p.vector.size()) {
                throw RaisedError{ErrorKind::Input,
                                  "Params.vector: " + std::to_string(p.vector.size()) +
                                      " values expected, not " + std::to_string(values.size()),
                                  ""};
            }
            std::copy(values.begin(), values.end(), p.vector.begin());
        },
        "All 100 slots of the parameter vector (a tuple of float; set with any sequence "
        "of 100 numbers).");
    params.def_readonly("path", &Params::path,
                        "The parameter file read or last saved (empty for none).");
    params.def("save", &SaveParams, py::arg("path"),
               R"(Writes a parameter file the calculation window opens.

An existing file is replaced whole (its first 800 bytes; bytes after them
stay), as the window's Save does; a new name gets ".kvr" appended unless it
ends in it, as Save as does. Slots 28, 29 and 89 are set to 1.0 first, as
every save of the window does. Returns the path written, which becomes
self.path. Raises FileError when the file cannot be written.)");
    // Returning by value is what copies: pybind11 wraps the returned Params in a new Python object
    // that shares nothing with the old one.
    params.def(
        "copy", [](const Params& p) { return p; }, "An independent copy.");
    params.def("__copy__", [](const Params& p) { return p; });
    params.def("__deepcopy__", [](const Params& p, py::dict) { return p; });
    // The path takes no part, so equal inputs from two files compare equal. Comparing bits also
    // makes 0.0 and -0.0 differ. With is_operator, a comparison with another type yields
    // NotImplemented instead of a TypeError.
    params.def(
        "__eq__",
        [](const Params& a, const Params& b) {
            // Slot by slot, bit for bit (NaN equals the same NaN).
            return std::memcmp(a.vector.data(), b.vector.data(), sizeof(a.vector)) == 0;
        },
        py::is_operator());
    params.def("__repr__", [](const Params& p) {
        std::string text = "gasflow.Params(";
        bool first = true;
        // Shows the named slots and not the rest of the vector, so two objects that differ
        // elsewhere can print alike.
        for (const NamedSlot& named : NamedSlots) {
            text += first ? "" : ", ";
            first = false;
            // Both branches must have the type py::object, hence the explicit wrap of the float.
            text += std::string(named.name) + "=" +
                    py::repr(named.selection ? SelectionValue(p.vector[named.slot])
                                             : py::object(py::float_(p.vector[named.slot])))
                        .cast<std::string>();
        }
        return text + ")";
    });
    // The pickled state is the pair (vector, path), the vector in full so that unnamed slots
    // survive too. Changing its order or length makes older pickles unreadable.
    params.def(py::pickle(
        [](const Params& p) { return py::make_tuple(py::tuple(py::cast(p.vector)), p.path); },
        [](const py::tuple& t) {
            Params p;
            const auto values = t[0].cast<std::vector<double>>();
            // A pickle can hold a sequence of another length, so it is checked here as in the
            // vector setter before the fixed-size array is filled.
            if (values.size() != p.vector.size()) {
                throw RaisedError{ErrorKind::Input, "Params: a pickled vector of wrong length", ""};
            }
            std::copy(values.begin(), values.end(), p.vector.begin());
            p.path = t[1].cast<std::string>();
            return p;
        }));

    module.def("read_params", &ReadParams, py::arg("path"),
               R"(Reads a parameter file (*.kvr) as the window's Open command does.

Raises FileError (reason "file") when the file is missing, shorter than 800
bytes or unreadable, and InputError (reason "bad-file") when it holds what the
window could not show (NaN or an infinity in a field, a selection no list
has).)");
}

} // namespace gasflow::python
