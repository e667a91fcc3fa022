/*
 * Copies the variable's bytes unchanged; an unset one leaves *value untouched.
 */
#include "os/environment.h"

#include <cstdlib>

bool environment_variable(const std::string& name, std::string* value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) return false;
  *value = found;
  return true;
}
