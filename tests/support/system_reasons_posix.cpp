/*
 * Defines both reasons in the POSIX wording for ENOTDIR and EISDIR.
 */
#include "support/system_reasons.h"

const char* const THROUGH_A_FILE_REASON = "Not a directory";
const char* const FOLDER_AS_FILE_REASON = "Is a directory";
