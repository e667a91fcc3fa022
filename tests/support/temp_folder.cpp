#include "support/temp_folder.h"

#include <filesystem>
#include <random>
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

// A folder of a name nobody has taken: create_directory says whether it made the folder or
// found one there, so a name another test or process holds is never shared.
fs::path new_folder() {
  static std::mt19937_64 names{std::random_device{}()};
  const fs::path parent = fs::temp_directory_path();
  constexpr int ATTEMPTS = 100;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const fs::path candidate = parent / ("covreport-test-" + std::to_string(names() % 1000000000));
    std::error_code error;
    if (fs::create_directory(candidate, error)) return candidate;
    // Thrown rather than reported, so that the test stops before it writes anywhere else.
    if (error) throw std::system_error(error, "cannot make a temporary folder");
  }
  throw std::runtime_error("cannot find a free name for a temporary folder");
}

}  // namespace

TempFolder::TempFolder(FolderRole role) {
  path = utf8_text(new_folder());
  if (role == FolderRole::working) {
    previous_working_folder = utf8_text(fs::current_path());
    fs::current_path(utf8_path(path));
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!previous_working_folder.empty()) {
    fs::current_path(utf8_path(previous_working_folder), ignored);
  }
  give_owner_rights(utf8_path(path));
  fs::remove_all(utf8_path(path), ignored);
}

std::string TempFolder::write(const std::string& name, std::string_view bytes) const {
  const std::string file = path + "/" + name;
  write_file(file, bytes);
  return file;
}

std::vector<std::string> TempFolder::entries() const { return folder_entries(path); }
