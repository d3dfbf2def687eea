#include "archive/RecordCalculation.h"

#include "run/CalcRun.h"

namespace gasflow::archive {

namespace slot = state::slot;

namespace {

// The slot of each numeric column (the period is set from the interval).
struct ColumnSlot {
    Column column;
    int stateSlot;
};
constexpr ColumnSlot ColumnSlots[] = {
    {Column::DiffPressure, slot::DiffPressure},   {Column::GaugePressure, slot::GaugePressure},
    {Column::Temperature, slot::Temperature},     {Column::BaroPressure, slot::BaroPressure},
    {Column::DensityStd, slot::DensityStd},       {Column::Nitrogen, slot::Nitrogen},
    {Column::CarbonDioxide, slot::CarbonDioxide},
};

// The index of "с" (seconds) in the list of period units.
constexpr double PeriodInSeconds = 2.0;

// The slots a record sets, each from the record or, where the record gives
// no value, from `base`: a vector that equals `base` elsewhere then equals
// RecordVector(base, record).
void RestoreRecordSlots(state::ParamVectorType& vector, const state::ParamVectorType& base,
                        const ArchiveRecord& record) {
    for (const ColumnSlot& cs : ColumnSlots) {
        vector[cs.stateSlot] = record.Has(cs.column) ? record.Value(cs.column) : base[cs.stateSlot];
    }
    vector[slot::Period] = record.interval;
    vector[slot::PeriodUnit] = PeriodInSeconds;
}

} // namespace

state::ParamVectorType RecordVector(const state::ParamVectorType& base,
                                    const ArchiveRecord& record) {
    state::ParamVectorType vector = base;
    RestoreRecordSlots(vector, base, record);
    return vector;
}

RecordCalculator::RecordCalculator(const calc::CalcState& base, char separator,
                                   FindingCodes findings)
    : base_(base), separator_(separator), findings_(std::move(findings)), work_(base),
      geometry_(std::make_unique<flow::GeometryTermsMemo>()),
      gas_(std::make_unique<gas::StandardGasMemo>()) {
    options_.separator = separator_;
    options_.geometryMemo = geometry_.get();
    options_.gasMemo = gas_.get();
    options_.writeListings = false;
    options_.showResults = false;
    options_.findingTexts = false;
    options_.stampTime = false;
    // The method's text is kept in the outcome; nothing else shows it here.
    options_.reportMethodError = [](const std::string&) {};
}

void RecordCalculator::Compute(ArchiveRecord& record) {
    // Every record starts from the records of a freshly opened parameter
    // file, as gasflow-calc computes a file: nothing of the record before,
    // nor of any calculation made on the base state, carries over (the kept
    // terms of the plate and the gas are the values that the record's own
    // inputs give, bit for bit). A run
    // reads the vector and never writes it, so only the slots a record sets
    // differ from the base's; of the results table only the volume text is
    // read, so only it is emptied.
    RestoreRecordSlots(work_.ParamVector, base_.ParamVector, record);
    work_.ParamFileOpen = base_.ParamFileOpen;
    calc::ResetRunRecords(work_);
    work_.ResultsTable.volume.clear();

    calc::RunCalculation(work_, options_, outcome_);
    const calc::RunOutcome& outcome = outcome_;

    record.volumeText = work_.ResultsTable.volume;
    const char* reason = calc::ReasonCode(outcome);
    record.reason = reason != nullptr ? reason : "";
    switch (outcome.status) {
    case calc::RunStatus::Ok:
        record.status = RecordStatus::Ok;
        record.qc = work_.FlowResults.FlowRate;
        record.volume = work_.FlowResults.Volume;
        record.message.clear();
        if (findings_) {
            findings_(work_, outcome.findings, record.warnings);
        } else {
            record.warnings.clear();
        }
        return;
    case calc::RunStatus::Refused:
        record.status = RecordStatus::Refused;
        break;
    case calc::RunStatus::Error:
        record.status = RecordStatus::Error;
        break;
    }
    record.warnings.clear();
    // The method's own text is what the user sees when it refuses.
    record.message = "Строка " + std::to_string(record.line) + ": " + calc::ShownMessage(outcome);
}

} // namespace gasflow::archive
