#include "os/atomic_file.h"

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
