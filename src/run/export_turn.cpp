/*
 * Tries the folder's lock once without waiting, and only when another run holds it prints the line
 * and blocks until it is free.
 */
#include "run/export_turn.h"

#include "base/located_error.h"
#include "os/console.h"

std::string waiting_line(const std::string& folder) {
  const std::string where = folder.empty() ? "this folder" : "the folder " + quoted_value(folder);
  return "covreport: waiting for another covreport run in " + where +
         " to finish with its export\n";
}

void take_export_turn(const std::string& export_path, FolderLock* lock) {
  if (try_lock_folder_of(export_path, lock) != FolderLockTry::busy) return;
  // Written before the wait, which may be long and is otherwise silent.
  write_console(ConsoleStream::error, waiting_line(folder_of_file(export_path)));
  wait_for_folder_lock(export_path, lock);
}
