/*
 * Defines the virtual destructor that destroying a derived stream also runs.
 */
#include "text/output_stream.h"

namespace amortize {

OutputStream::~OutputStream() = default;

}  // namespace amortize
