#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Tests take rights away from their folders (a read-only report folder); the owner gets them
// back so that everything below can be removed.
void give_owner_rights(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) give_owner_rights(it->path());
  }
}

}  // namespace

TempFolder::TempFolder(FolderRole role) {
  std::string pattern = (fs::temp_directory_path() / "covreport-test-XXXXXX").string();
  // Thrown rather than reported, so that the test stops before it writes anywhere else.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
  }
  path = pattern;
  if (role == FolderRole::working) {
    previous_working_folder = fs::current_path().string();
    fs::current_path(path);
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!previous_working_folder.empty()) fs::current_path(previous_working_folder, ignored);
  give_owner_rights(path);
  fs::remove_all(path, ignored);
}

std::string TempFolder::write(const std::string& name, std::string_view bytes) const {
  const std::string file = path + "/" + name;
  write_file(file, bytes);
  return file;
}

std::vector<std::string> TempFolder::entries() const { return folder_entries(path); }
