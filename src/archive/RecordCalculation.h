#pragma once
// The calculation of one archive record: the calculation run on the
// parameter file's vector with the record's values in their slots (Δp, gauge
// pressure, temperature and each optional value the line gives) and the
// measurement period set to the record's interval in seconds. Its volume text
// is the one the run gives for a parameter file holding that vector.

#include "archive/ArchiveRecord.h"
#include "archive/LimitFindings.h"
#include "run/CalcRun.h"
#include "run/CalcState.h"

#include <memory>

namespace gasflow::archive {

// The parameter vector of `record` over `base`: slots 8, 9, 11 and the
// optional 10 (barometric pressure), 5 (ρс), 6 (xa), 7 (xy) from the record,
// slot 12 := the interval, slot 19 := 2 (seconds).
state::ParamVectorType RecordVector(const state::ParamVectorType& base,
                                    const ArchiveRecord& record);

// Computes records over one parameter file; one calculator per thread (it
// keeps a working state of its own), any number over the same base state.
class RecordCalculator {
public:
    // `base` holds the parameter vector (the state a parameter file was
    // opened into, or the window's); only its vector and ParamFileOpen are
    // used. It must outlive the calculator and not change. `separator` is the decimal separator of
    // the volume texts; `findings` gives the warnings of an Ok record (none
    // when empty).
    RecordCalculator(const calc::CalcState& base, char separator, FindingCodes findings);

    // Fills the outcome of a record that was read (readFault false): status,
    // reason, message, qc, volume, volumeText and warnings (written over the
    // ones the record holds; none but for Ok). Writes no file.
    void Compute(ArchiveRecord& record);

private:
    const calc::CalcState& base_;
    char separator_;
    FindingCodes findings_;
    calc::CalcState work_;
    // The flow's terms of the plate and pipe at the records' temperatures
    // (held apart, so that their addresses survive a move of the calculator).
    std::unique_ptr<flow::GeometryTermsMemo> geometry_;
    std::unique_ptr<gas::StandardGasMemo> gas_; // the terms of the records' gas
    calc::RunOptions options_;                  // the same for every record, made once
    calc::RunOutcome outcome_;                  // the last record's, written over by the next
};

} // namespace gasflow::archive
