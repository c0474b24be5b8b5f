#pragma once

// Internal to preparing: a band evaluated for the current row.

#include "report/prepare/BandSink.h"

#include <functional>

namespace orvel::report::prepare
{

class ScriptEvents;

/// Evaluates bands for the current row: texts, stretched heights, items and subreports;
/// with a script, through its events (ScriptEvents).
class BandRenderer
{
public:
    using PlanLookup = std::function<const BandPlan*(const QString& pageName)>;
    BandRenderer(RowContext* ctx, PlanLookup plans) : m_ctx(ctx), m_plans(std::move(plans)) {}

    /// Runs the template's script's events as bands print; nullptr for none.
    void setScript(ScriptEvents* script) { m_script = script; }

    /// width is what objects of no width of their own stretch to.
    BandInstance evaluate(const CompiledBand& band, double width);
    /// The band laid out for the current row: with print (a script's view of its objects),
    /// from it, whose texts it then holds.
    BandInstance layout(const CompiledBand& band, double width, BandPrint* print);
    /// An evaluated band evaluated again for the same row (its page changed); a script's
    /// events do not run again.
    BandInstance again(const BandInstance& band);

    /// Whether a band's turn to print may print anything: with a script its events decide.
    bool mayPrint(const CompiledBand& band) const { return m_script || band.band->visible; }
    /// Adds an evaluated band to bands in print order: the bands a script showed before it,
    /// the band unless the script hid it, then those shown after it.
    static void append(BandInstance band, std::vector<BandInstance>* bands);
    /// A data band's cursor is on a new row (OnAfterData).
    void afterData(const CompiledBand& band);
    /// Bands a script showed while no band printed.
    std::vector<BandInstance> takeShown();

private:
    void addSubreport(const SubreportRef& sub, BandInstance* out);

    RowContext* m_ctx;
    PlanLookup m_plans;
    ScriptEvents* m_script = nullptr;
    std::vector<QString> m_open; // subreport pages being printed, innermost last
};

} // namespace orvel::report::prepare
