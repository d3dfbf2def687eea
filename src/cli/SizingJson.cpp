/*
 * Builds JSON text by plain concatenation: JsonPoint yields a complete object, JsonMatch a bare
 * run of members for the caller to wrap in braces, and both format numbers through Json.
 */
#include "cli/SizingJson.h"

#include "cli/FindingsJson.h"
#include "platform/NumberText.h"

namespace gasflow::cli {

namespace {

// Takes no decimal separator, so a caller cannot pass the user's choice into the JSON.
std::string Json(double value) {
    return text::ShortestText(value);
}

} // namespace

std::string JsonPoint(const sizing::OperatingPoint& p) {
    const flow::FlowResultsRecord& r = p.flow;
    return "{\"d20\": " + Json(p.d20) + ", \"dp\": " + Json(p.dp) +
           ", \"dp_kgf_cm2\": " + Json(p.dpKgfCm2) + ", \"dp_ratio\": " + Json(p.dpRatio) +
           ", \"qc\": " + Json(p.qc) + ", \"qc_hourly\": " + Json(p.qcHourly) +
           ", \"d\": " + Json(r.BoreDiameter) + ", \"D\": " + Json(r.PipeDiameter) +
           ", \"beta\": " + Json(r.Beta) + ", \"E\": " + Json(r.ApproachFactor) +
           ", \"C\": " + Json(r.DischargeCoefficient) + ", \"epsilon\": " + Json(r.Expansibility) +
           ", \"Re\": " + Json(r.Reynolds) + ", \"Ksh\": " + Json(r.RoughnessCorrection) +
           ", \"Kp\": " + Json(r.EdgeCorrection) + ", \"Ksu\": " + Json(r.Ksu) +
           ", \"within_limits\": " + (p.withinLimits ? "true" : "false") +
           ", \"warnings\": " + JsonFindings(p.findings) + "}";
}

// Both names go between quotes unescaped, so they must hold no quote, backslash or control
// character.
std::string JsonMatch(const sizing::FlowMatch& m, const char* lowName, const char* highName) {
    std::string json = "\"";
    json += lowName;
    json += "\": " + Json(m.low) + ", \"" + highName + "\": " + Json(m.high);
    json += ", \"exact\": ";
    json += m.exact ? "true" : "false";
    json += ", \"qc_target\": " + Json(m.qcTarget);
    return json;
}

} // namespace gasflow::cli
