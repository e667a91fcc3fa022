/*
 * Words a failure by the exception's dynamic type, subclasses included.
 */
#include "base/failure_reason.h"

#include <new>

std::string failure_reason(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return NOT_ENOUGH_MEMORY;
  return error.what();
}
