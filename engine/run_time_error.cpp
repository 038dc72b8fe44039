/*
 * Throws run-time errors with text and detail kept apart, and composes their one-line forms.
 */
#include "engine/run_time_error.h"

#include <cstring>
#include <utility>

namespace amortize {

void raise_run_time_error(const std::string& text, std::string detail) {
  throw RunTimeError(text, std::move(detail));
}

std::string with_detail(const std::string& text, const std::string& detail) {
  return detail.empty() ? text : text + ": " + detail;
}

// Concatenation copies strerror's message at once, since a later call may overwrite its buffer.
std::string output_failed_text(int error_number) {
  return std::string(error_text::kOutputFailed) + ": " + std::strerror(error_number);
}

}  // namespace amortize
