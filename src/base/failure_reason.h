// What an exception says of a failure, as a message gives it: the words of the library that
// threw are no help to the user where memory ran out.
#pragma once

#include <exception>
#include <string>

inline constexpr const char* NOT_ENOUGH_MEMORY = "not enough memory";

// "not enough memory" for std::bad_alloc, the exception's own text otherwise.
std::string failure_reason(const std::exception& error);
