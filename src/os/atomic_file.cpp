#include "os/atomic_file.h"

#include <vector>

#include "os/atomic_file_steps.h"

namespace {

// Gives each ready file its final name, the earlier files kept until the last is in place; on a
// failure, those placed are undone in reverse order. *failed is the index that failed.
bool place_all(std::span<AtomicFile* const> files, std::size_t* failed, std::string* why) {
  std::size_t last_file = files.size();
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (!files[index]->into_stream) last_file = index;
  }
  std::vector<PlacedFile> placed;
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (files[index]->into_stream) continue;
    PlacedFile done;
    if (!place_atomic_file(files[index], index != last_file, &done, why)) {
      for (auto undone = placed.rbegin(); undone != placed.rend(); ++undone) {
        put_back_earlier_file(*undone);
      }
      *failed = index;
      return false;
    }
    placed.push_back(done);
  }
  for (const PlacedFile& done : placed) let_go_of_earlier_file(done);
  return true;
}

}  // namespace

bool commit_atomic_files(std::span<AtomicFile* const> files, std::size_t* failed,
                         std::string* why) {
  // Streams are written once every file is on disk, and before any file takes its name.
  for (const bool streams : {false, true}) {
    for (std::size_t index = 0; index < files.size(); ++index) {
      if (files[index]->into_stream != streams || ready_atomic_file(files[index], why)) continue;
      *failed = index;
      for (AtomicFile* file : files) discard_atomic_file(file);
      return false;
    }
  }
  hold_interrupts();
  const bool placed = place_all(files, failed, why);
  for (AtomicFile* file : files) discard_atomic_file(file);
  release_interrupts();
  return placed;
}

bool commit_atomic_file(AtomicFile* file, std::string* why) {
  std::size_t failed = 0;
  return commit_atomic_files(std::span<AtomicFile* const>(&file, 1), &failed, why);
}

std::string destination_refusal(DestinationKind kind) {
  switch (kind) {
    case DestinationKind::file:
      break;
    case DestinationKind::stream:
      return "it is a pipe or a device, not a regular file";
    case DestinationKind::folder:
      return "it is a folder";
    case DestinationKind::other:
      return "it is a socket or a block device, not a regular file";
  }
  return {};
}
