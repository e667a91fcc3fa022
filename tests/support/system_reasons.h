// The reasons the system gives for a failed file operation, in the words covreport shows, where
// POSIX and Windows give different ones for the same mistake.
#pragma once

// A path leads through a plain file as if it were a folder ("plain/report.pdf").
extern const char* const THROUGH_A_FILE_REASON;
// A folder is opened as a file, or a file renamed over it.
extern const char* const FOLDER_AS_FILE_REASON;
