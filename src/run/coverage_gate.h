// The coverage gate of a build job: --fail-under-c0 and --fail-under-c1 compare the whole
// project's statement (C0) or branch (C1) coverage with a threshold in percent, exactly on the
// counts, so that a figure just below the threshold never passes for rounding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run_settings.h"
#include "summary/summary_rows.h"

// The most decimals a threshold may have.
inline constexpr int MAX_THRESHOLD_DECIMALS = 9;

// Reads a threshold, its text kept: decimal digits, at most one point with digits after it and
// at most MAX_THRESHOLD_DECIMALS of them, from 0 to 100; nothing else (no sign, blank or
// exponent).
bool parse_threshold(std::string_view text, CoverageThreshold* threshold);

// Which coverage a gate checks.
enum class CoverageFigure { c0, c1 };

// Checks `figure` of the project's totals against the threshold. Empty when the coverage is at
// or above it; otherwise the line that says so, naming the figure, its value and the
// threshold, or that the project has no such coverage (no effective test points, or branch
// routes; passed ones that every record marks "X"; or totals with no defined value), which
// fails too: a gate that cannot be checked must not pass.
std::string gate_failure(CoverageFigure figure, const ProjectTotals& totals,
                         const CoverageThreshold& threshold);
