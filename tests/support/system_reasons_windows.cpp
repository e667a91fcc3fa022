#include "support/system_reasons.h"

// Windows looks for the folder and does not find one (ERROR_PATH_NOT_FOUND), and refuses to open
// or replace a folder as a file (ERROR_ACCESS_DENIED).
const char* const THROUGH_A_FILE_REASON = "No such file or directory";
const char* const FOLDER_AS_FILE_REASON = "Permission denied";
