// A folder of a test's own under the system's temporary folder, removed with all it holds when
// the test is done, so that tests never meet each other's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the folder is the working folder for its life, for code that writes by bare name.
enum class FolderRole { aside, working };

struct TempFolder {
  std::string path;
  std::string previous_working_folder;  // set only for FolderRole::working

  explicit TempFolder(FolderRole role = FolderRole::aside);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes `bytes` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, std::string_view bytes) const;
  // The names in the folder, sorted.
  std::vector<std::string> entries() const;
};
