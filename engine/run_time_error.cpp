#include "engine/run_time_error.h"

#include <cstring>

namespace amortize {

void raise_run_time_error(const std::string& text) { throw RunTimeError(text); }

std::string output_failed_text(int error_number) {
  return std::string(error_text::kOutputFailed) + ": " + std::strerror(error_number);
}

}  // namespace amortize
