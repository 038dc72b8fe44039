#include "engine/run_time_error.h"

namespace amortize {

void raise_run_time_error(const std::string& text) { throw RunTimeError(text); }

}  // namespace amortize
