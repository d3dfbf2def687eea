/*
 * Builds the uncertainty block in memory as rows of text and number cells, without touching a
 * sheet. The budget comes first, then the input forms and the Monte Carlo result, each appended
 * only if present and independently of the other.
 */
#include "files/UncertaintyBlock.h"

#include "platform/NumberText.h"

namespace gasflow::report {

using namespace gasflow::uncertainty;

ReportBlock UncertaintyBlock(const VolumeBudget& budget,
                             const std::optional<UncertaintyInputs>& inputs,
                             const std::optional<MonteCarloResult>& monteCarlo, char separator) {
    ReportBlock block;
    block.title = UncertaintyTitle;
    // The title is already set, so a failed budget still gives a headed block; inputs and Monte
    // Carlo are then left out even if supplied.
    if (budget.status != BudgetStatus::Ok) {
        block.rows.push_back({TextCell(budget.message)});
        return block;
    }
    block.rows.push_back({TextCell("Величина"), TextCell("Значение"), TextCell("u', %"),
                          TextCell("Коэффициент"), TextCell("Вклад, %²"), TextCell("Доля, %")});
    // Cells follow the order of the six headings above. Later rows are shorter, so a row's length
    // must not be assumed: 8 budget rows alone give 1 + 8 + 5 = 14 rows.
    for (const BudgetRow& r : budget.rows) {
        block.rows.push_back({TextCell(r.quantity), NumberCell(r.value), NumberCell(r.u),
                              NumberCell(r.coefficient), NumberCell(r.contribution),
                              NumberCell(r.share)});
    }
    block.rows.push_back({TextCell("u'qc, %"), NumberCell(budget.u)});
    block.rows.push_back({TextCell("U', % (k = 2)"), NumberCell(budget.U)});
    block.rows.push_back({TextCell("U объёма, м3"), NumberCell(budget.UVolume)});
    block.rows.push_back({TextCell("U расхода, м3/ч"), NumberCell(budget.UHourly)});
    block.rows.push_back({TextCell(DistributionText)});
    if (inputs) {
        block.rows.push_back({TextCell("Входные данные (" + inputs->fileName + "):")});
        // The index serves both as Key and as position in `entries`, so the two must keep the same
        // order, from 0 to KeyCount - 1.
        for (std::size_t i = 0; i < KeyCount; ++i) {
            block.rows.push_back({TextCell(KeyName(static_cast<Key>(i))),
                                  TextCell(FormText(inputs->entries[i], separator))});
        }
    }
    if (monteCarlo) {
        const MonteCarloResult& m = *monteCarlo;
        block.rows.push_back({TextCell("Монте-Карло: " + std::to_string(m.trials) +
                                       " испытаний, seed " + std::to_string(m.seed))});
        block.rows.push_back({TextCell("среднее, м3"), NumberCell(m.mean)});
        block.rows.push_back({TextCell("u, %"), NumberCell(m.u)});
        // The only Monte Carlo row with two numbers, the lower bound before the upper.
        block.rows.push_back({TextCell("интервал 95 %, % от номинального объёма"),
                              NumberCell(m.intervalLow), NumberCell(m.intervalHigh)});
        block.rows.push_back({TextCell("отношение к u'qc"), NumberCell(m.ratio)});
    }
    return block;
}

} // namespace gasflow::report
