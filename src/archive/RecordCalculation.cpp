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

} // namespace

state::ParamVectorType RecordVector(const state::ParamVectorType& base,
                                    const ArchiveRecord& record) {
    state::ParamVectorType vector = base;
    for (const ColumnSlot& cs : ColumnSlots) {
        if (record.Has(cs.column)) {
            vector[cs.stateSlot] = record.Value(cs.column);
        }
    }
    vector[slot::Period] = record.interval;
    vector[slot::PeriodUnit] = PeriodInSeconds;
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
    // The method's text is kept in the outcome; nothing else shows it here.
    options_.reportMethodError = [](const std::string&) {};
}

void RecordCalculator::Compute(ArchiveRecord& record) {
    // Every record starts from the records of a freshly opened parameter
    // file, as gasflow-calc computes a file: nothing of the record before,
    // nor of any calculation made on the base state, carries over.
    work_.ParamVector = RecordVector(base_.ParamVector, record);
    work_.ParamFileOpen = base_.ParamFileOpen;
    calc::ResetRunState(work_);

    const calc::RunOutcome outcome = calc::RunCalculation(work_, options_);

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
            record.warnings = findings_(work_, outcome.findings);
        }
        return;
    case calc::RunStatus::Refused:
        record.status = RecordStatus::Refused;
        break;
    case calc::RunStatus::Error:
        record.status = RecordStatus::Error;
        break;
    }
    // The method's own text is what the user sees when it refuses.
    record.message = "Строка " + std::to_string(record.line) + ": " + calc::ShownMessage(outcome);
}

} // namespace gasflow::archive
