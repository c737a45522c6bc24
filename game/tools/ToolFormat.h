#pragma once
// Number formatting shared by the headless tools' tables and JSON lines, and
// their tracing switches.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Game::ToolFormat {

// `v` with `digits` decimals, as the tables print it.
inline std::string Fixed(float v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
    return buf;
}

// `v` rounded to `digits` decimals, for a JSON number.
inline double Rounded(float v, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(static_cast<double>(v) * scale) / scale;
}

// A tracing switch from the environment: set and not "0".
inline bool EnvSwitch(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

}  // namespace Game::ToolFormat
