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
    PutRecordValues(vector, record);
    return vector;
}

void PutRecordValues(state::ParamVectorType& vector, const ArchiveRecord& record) {
    for (const ColumnSlot& cs : ColumnSlots) {
        if (record.Has(cs.column)) {
            vector[cs.stateSlot] = record.Value(cs.column);
        }
    }
    vector[slot::Period] = record.interval;
    vector[slot::PeriodUnit] = PeriodInSeconds;
}

RecordCalculator::RecordCalculator(const calc::CalcState& base, char separator,
                                   FindingCodes findings)
    : base_(base), separator_(separator), findings_(std::move(findings)), work_(base) {
    options_.separator = separator_;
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
    // nor of any calculation made on the base state, carries over. Of the
    // results table only the volume text is read, so only it is emptied.
    work_.ParamVector = base_.ParamVector;
    PutRecordValues(work_.ParamVector, record);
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
