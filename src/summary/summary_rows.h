// The summary rows of the report: one per module or one per source file, with statement (C0)
// and branch (C1) coverage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "summary/summary_types.h"

// Which of the row walk's two module tables rows are made from.
enum class ModuleTableKind : std::uint8_t { named, unnamed };

// Gives *rows room for the summary rows of `report_kind` of both module tables, so that their
// cells, one block, are allocated once: grown by doubling, a million source rows would take
// fresh memory twice their size on the way, and each first touch of fresh memory costs time.
void reserve_summary_rows(const ModuleTable& named, const ModuleTable& unnamed,
                          ReportKind report_kind, CellRows* rows);

// Appends the summary rows of `table` to *rows: a row of seven cells per module for
// ReportKind::module, a row of eight per source record for ReportKind::source (whose coverages
// are stored back into the records), none for ReportKind::exclusions_only. Returns false with a
// message naming the module, source, column and value when a coverage or total has no defined
// result.
bool add_summary_rows(ModuleTable* table, ModuleTableKind table_kind, ReportKind report_kind,
                      CellRows* rows, std::string* err);
