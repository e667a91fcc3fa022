// Widths in millimetres of the report columns whose names are wrapped to fit. Wrapping
// estimates 2.5 mm per character, so these widths also fix how many characters a line holds.
#pragma once

inline constexpr int M_MODULE_COL_WIDTH = 55;
inline constexpr int S_MODULE_COL_WIDTH = 55;
inline constexpr int S_SRC_COL_WIDTH = 50;
inline constexpr int E_MODULE_COL_WIDTH = 50;
inline constexpr int E_SRC_COL_WIDTH = 45;
inline constexpr int E_FUNC_COL_WIDTH = 50;
