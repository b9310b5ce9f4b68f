#pragma once
// Why a system call failed, in the system's own words.
#include <QString>

#include <cerrno>

namespace platform {

// error: the errno the call left (read at the call, before anything else can
// change it).
inline QString systemReason(int error = errno) { return qt_error_string(error); }

} // namespace platform
