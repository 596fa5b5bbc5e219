#pragma once

#include <cstdio>
#include <string>

// A value as printf prints it: values that are quoted rounded compare to the
// quoted digits, not within a tolerance.
inline std::string Printed(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}
