// Time for the collaboration state: milliseconds since 1970-01-01 UTC, replaceable in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace okavix::wifi {

/** Gives the current instant in milliseconds; tests substitute a controllable one. */
using Horloge = std::function<std::uint64_t()>;

/** The system clock in milliseconds. */
std::uint64_t maintenantSystemeMs();

/** "AAAA-MM-JJTHH:MM:SS.mmmZ" (24 characters, UTC) for an instant in milliseconds. */
std::string instantIso(std::uint64_t ms);

}  // namespace okavix::wifi
