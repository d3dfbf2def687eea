// The Python module gasflow: the program's calculation for Python, a thin
// layer over the calculation core. Every number and text comes from the core;
// nothing is calculated here.

#include "PyArchive.h"
#include "PyErrors.h"
#include "PyFinding.h"
#include "PyMany.h"
#include "PyParams.h"
#include "PyResult.h"
#include "PySizing.h"
#include "PyUncertainty.h"

#include <pybind11/pybind11.h>

// The name given here must equal the name of the built extension file, since Python looks up the
// module's entry point by it. A C++ exception that leaves this body makes the import fail.
PYBIND11_MODULE(gasflow, module) {
    module.doc() = R"(Natural-gas flow through orifice plates by GOST 8.586 and GOST 8.563.

The calculation of the gasflow program (compressibility by NX 19 mod. or
GERG-91 mod., flow and volume at standard conditions, limits of application
of the standard), with the same numbers and texts, bit for bit, as
gasflow-calc:

    import gasflow
    params = gasflow.read_params("point.kvr")   # a parameter file *.kvr
    result = gasflow.calculate(params)          # as "РАСЧЁТ РАСХОДА"
    result.volume_text, result.rows["Re"], result.findings

    # an archive as a DataFrame: columns dp, p, t (units of the file), period [s]
    out = gasflow.calculate_many(params, df.dp, df.p, df.t, df.period)
    df = df.assign(**out)

    u = gasflow.uncertainty(params, "point.uncertainty.json", monte_carlo=10**5)
    u.U, u.budget, u.monte_carlo                # as gasflow-calc --uncertainty
    gasflow.size(params, q_max=5000, dp_max=0.25).d20   # gasflow-calc size
    gasflow.dp_for(params, q=3000).dp                   # gasflow-calc dp
    gasflow.flow_range(params, dp_max=0.25).rows        # gasflow-calc range

Errors raise gasflow.Error: FileError, InputError or CalculationError.)";
    // GASFLOW_VERSION is a macro that must be defined when this is compiled, and it must expand to
    // something pybind11 can convert, such as a string literal.
    module.attr("__version__") = GASFLOW_VERSION;
    // The order matters to the help texts: pybind11 writes a function's signature when the
    // function is defined, and a type not bound by then appears under its C++ name. Bind a type
    // before the functions that take or return it; read_archive, for one, takes Params.
    gasflow::python::RegisterErrors(module);
    gasflow::python::RegisterParams(module);
    gasflow::python::RegisterFinding(module);
    gasflow::python::RegisterResult(module);
    gasflow::python::RegisterMany(module);
    gasflow::python::RegisterArchive(module);
    gasflow::python::RegisterUncertainty(module);
    gasflow::python::RegisterSizing(module);
}
