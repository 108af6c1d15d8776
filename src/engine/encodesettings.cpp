/*
 * Joins the filter steps, in order, into libavfilter's chain text, such as "yadif,scale=720:480";
 * no steps give an empty string.
 */
#include "engine/encodesettings.h"

namespace marvane {

std::string EncodeSettings::filterChain() const
{
    std::string chain;
    for (const FilterStep &step : videoFilters) {
        if (!chain.empty())
            chain += ',';
        chain += step.name;
        if (!step.arguments.empty())
            chain += '=' + step.arguments;
    }
    return chain;
}

} // namespace marvane
