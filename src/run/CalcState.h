#pragma once
// One calculation as a value: everything a calculation reads and writes, from
// the parameter vector to the results table. The window and the command line
// each keep the state they work on; tests and parallel work make their own.
// Two states share nothing, so different states may be computed on different
// threads at once.

#include "files/ParamFileBinding.h"
#include "flow/FlowRecords.h"
#include "gas/PlotnostR.h"
#include "run/ResultsTable.h"
#include "run/RunValues.h"
#include "state/ProgramState.h"

#include <chrono>
#include <optional>
#include <string>

namespace gasflow::calc {

struct CalcState {
    // Every input of a calculation, in the units chosen for it (all slots 0 at start).
    state::ParamVectorType ParamVector{};
    // True once a parameter file has been opened or saved.
    bool ParamFileOpen = false;
    // True while the results table holds the outcome of a calculation.
    bool ResultsReady = false;
    // When the calculation whose outcome the table holds completed.
    std::optional<std::chrono::system_clock::time_point> CalculatedAt;

    // The folder of the executable, the folder of the read-only data (row
    // labels, report template) and the folder the steel listings go to,
    // UTF-8, each with a trailing separator (empty until set).
    std::string ProgramDir;
    std::string DataDir;
    std::string ListingDir;

    // The parameter file the file commands work on; its absolute path as the
    // status bar shows it and the report writes it (empty at start); and the
    // folder of the last file that Save as wrote a copy beside.
    files::ParamFileBinding ParamFile;
    std::string ParamFileName;
    std::string ParamFileDir;

    // The run's working values, the gas properties, the flow inputs and
    // results, and the passes of the last Reynolds-number iteration.
    RunValuesRecord RunValues;
    gas::GasResultsRecord GasResults;
    flow::FlowInputsRecord FlowInputs;
    flow::FlowResultsRecord FlowResults;
    int IterationPasses = 0;

    // The 55 rows of the results table and the volume text.
    ResultsTableRecord ResultsTable;
};

// Sets ProgramDir, DataDir and ListingDir of `state` for the executable at `executablePath`
// (see state::ProgramFoldersOf).
void SetProgramFolders(CalcState& state, const std::string& executablePath);

} // namespace gasflow::calc
