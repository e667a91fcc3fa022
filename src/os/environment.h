// Reading the environment.
#pragma once

#include <string>

// The value of the environment variable `name` in *value, as UTF-8; false when it is not set.
bool environment_variable(const std::string& name, std::string* value);
