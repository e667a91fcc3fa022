// The probe of the export's first line: a "non header" line on the console for every field that
// comes before a known column name.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "export/export_decode.h"

// The column names that count as header fields, each with its double quotes: a header field is
// recognised only when written quoted. The parentheses and slashes are ASCII.
inline constexpr std::array<std::string_view, 21> HEADER_LIST = {
    "\"関数\"",
    "\"ソース\"",
    "\"モジュール\"",
    "\"TP設定数\"",
    "\"通常\"",
    "\"未使用\"",
    "\"通過禁止\"",
    "\"非通過\"",
    "\"未確定\"",
    "\"無効TP\"",
    "\"有効TP総数\"",
    "\"通過(計算対象)\"",
    "\"通過(除外対象)\"",
    "\"C0\"",
    "\"C0(有効)\"",
    "\"分岐数\"",
    "\"分岐ルート/TP数\"",
    "\"無効分岐ルート/TP\"",
    "\"通過分岐ルート/TP\"",
    "\"C1\"",
    "\"C1(有効)\"",
};

// The line printed for each probed field that comes before a known column name.
inline constexpr std::string_view NON_HEADER_MESSAGE = "non header";

// Appends one NON_HEADER_MESSAGE line to *out for every field of the first line not starting
// with "#" that comes before a known quoted column name.
void probe_header(const DecodedExport& decoded, std::string* out);
