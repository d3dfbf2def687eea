/*
 * Defines one global set of flow records and pass count, initially zero.
 */
#include "flow/FlowRecords.h"

namespace gasflow::flow {

// Inside IterateRHG, parameters of the same names hide these three globals.
FlowInputsRecord FlowInputs;
FlowResultsRecord FlowResults;
int IterationPasses = 0;

} // namespace gasflow::flow
