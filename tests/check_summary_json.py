#!/usr/bin/env python3
"""Reads a JSON summary back with Python's json module and checks it against its report as PDF
readers show it: every row's figures as pdftotext extracts them from the pages, in order, each
row's names on its lines, and the provenance and totals as pdfinfo shows the document
information. Prints each difference and exits 1 if there is any.

usage: check_summary_json.py SUMMARY.json REPORT.pdf
"""
import json
import re
import subprocess
import sys

COUNTS = ["effective_test_points", "passed_test_points", "branch_routes", "passed_branch_routes"]
# The page titles of the tables, and how many figures end each of their rows.
EXCLUSION_TITLE = "Exclusion data"
SUMMARY_FIGURES = 6
EXCLUSION_FIGURES = 4
# The table's header takes the three lines after the page's heading.
HEADING_LINES = 3
HEADER_LINES = 4
FIGURE = re.compile(r"^(-?\d+(\.\d+)?(e[+-]\d+)?|X|nan|-?inf)$")
# Characters per line of each name column, as the report wraps them.
WRAP = {
    ("module", "module"): 22,
    ("source", "module"): 22,
    ("source", "source"): 20,
    ("exclusion", "module"): 20,
    ("exclusion", "source"): 18,
    ("exclusion", "function"): 20,
}


def shown(value):
    """The text the report prints for a JSON value."""
    if value is None:
        return "nan"
    if isinstance(value, float):
        return repr(value)
    return str(value)


def run(*command):
    return subprocess.run(command, capture_output=True, check=True, text=True).stdout


def page_rows(text):
    """(table, figures, lines) for every row drawn, in page order: the figures of the line that
    ends with them, and the row's lines (those since the row before it)."""
    rows = []
    for page in text.split("\f"):
        lines = page.splitlines()
        if not lines:
            continue
        table = "exclusion" if lines[0].strip() == EXCLUSION_TITLE else "summary"
        wanted = EXCLUSION_FIGURES if table == "exclusion" else SUMMARY_FIGURES
        pending = []
        for line in lines[HEADING_LINES + HEADER_LINES:]:
            tokens = line.split()
            pending.append(line)
            if len(tokens) >= wanted and all(FIGURE.match(t) for t in tokens[-wanted:]):
                rows.append((table, tokens[-wanted:], pending))
                pending = []
            elif not tokens:
                pending = []
        # A name's last lines may follow its figures' line.
        if rows and pending:
            rows[-1][2].extend(pending)
    return rows


def main():
    summary_path, report_path = sys.argv[1:]
    with open(summary_path, encoding="utf-8") as f:
        summary = json.load(f)
    problems = []

    def expect(what, got, wanted):
        if got != wanted:
            problems.append(f"{what}: the summary has {got!r}, the report {wanted!r}")

    expect("version", summary["version"], 1)
    info = {}
    for line in run("pdfinfo", "-custom", report_path).splitlines():
        key, _, value = line.partition(":")
        info[key] = value.strip()
    expect("producer", summary["producer"], info["Producer"])
    expect("report kind", summary["report"]["kind"], info["ReportKind"])
    expect("analysis", summary["report"]["analysis"], info["AnalysisKind"])
    export = summary["export"]
    for key, name in [("file_name", "ExportFileName"), ("sha256", "ExportFileSHA256"),
                      ("encoding", "ExportFileEncoding")]:
        expect(key, export[key], info[name])
    expect("size", str(export["size_bytes"]), info["ExportFileSizeBytes"])
    expect("data rows", str(export["data_rows"]), info["ExportDataRows"])
    totals = summary["totals"]
    for key, name in [("effective_test_points", "TotalEffectiveTestPoints"),
                      ("passed_test_points", "TotalPassedTestPoints"),
                      ("branch_routes", "TotalBranchRoutes"),
                      ("passed_branch_routes", "TotalPassedBranchRoutes"),
                      ("c0", "TotalStatementCoverageC0"), ("c1", "TotalBranchCoverageC1")]:
        expect("total " + key, shown(totals[key]), info[name])

    kind = summary["report"]["kind"]
    table_name = "module" if kind == "module" else "source"
    wanted_rows = [("summary", row, table_name) for row in summary["summary"]]
    wanted_rows += [("exclusion", row, "exclusion") for row in summary["exclusions"]]
    drawn = page_rows(run("pdftotext", "-layout", report_path, "-"))
    expect("rows", len(wanted_rows), len(drawn))
    previous_module = None
    for number, ((table, row, layout), (drawn_table, figures, lines)) in enumerate(
            zip(wanted_rows, drawn), 1):
        expect(f"row {number}'s table", table, drawn_table)
        keys = COUNTS + (["c0", "c1"] if table == "summary" else [])
        expect(f"row {number}'s figures", [shown(row[k]) for k in keys], figures)
        names = [k for k in ("module", "source", "function") if k in row]
        for key in names:
            name = shown(row[key])
            # A source report prints a module on its first row alone.
            if layout == "source" and key == "module":
                if name == previous_module and name != "-":
                    continue
                previous_module = name
            first_line = name[:WRAP[(layout, key)]].split("\n")[0].strip()
            if first_line and not any(first_line in line for line in lines):
                problems.append(f"row {number}: {key} {name!r} is not on its lines {lines!r}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
