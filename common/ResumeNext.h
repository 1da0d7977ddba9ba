// The guard of a procedure that goes on past a failing statement and logs nothing ("On Error
// Resume Next" without a handler), as the setup programs' procedures do.
#pragma once

#include <string>
#include <utility>

#include "common/Guard.h"

namespace quorvel {

inline Guard ResumeNext(std::string procedureText) { return Guard(std::move(procedureText), nullptr); }

}  // namespace quorvel
