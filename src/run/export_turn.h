// Runs in one folder take turns with its export: the coverage tool rewrites the export in place,
// and a run that read it meanwhile would fail on half a file or make its report from two
// exports mixed.
#pragma once

#include <string>

#include "os/folder_lock.h"

// The line a run writes to standard error, once, when another run holds the folder of its
// export: "this folder" for the working folder (`folder` empty), else the folder by name.
std::string waiting_line(const std::string& folder);

// Takes the lock of the folder holding `export_path`, first waiting without a time limit, after
// the waiting line, while another run holds it. A folder that cannot be locked is used without
// the lock, as it was before runs took turns.
void take_export_turn(const std::string& export_path, FolderLock* lock);
