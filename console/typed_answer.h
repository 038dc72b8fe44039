// The two ways of asking for an answer: typed_answer (prompt, "? ", values
// separated by commas as text/typed_line.h reads them, "Redo from start" on
// a line that does not parse) and whole_line_answer (the line exactly as
// typed).
#ifndef AMORTIZE_CONSOLE_TYPED_ANSWER_H_
#define AMORTIZE_CONSOLE_TYPED_ANSWER_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "text/typed_line.h"

namespace amortize {

/// Writes the prompt, "? ", reads and parses a line until it is accepted
/// ("Redo from start", after "Overflow" when that was the cause, otherwise).
std::vector<AnswerValue> typed_answer(Console& console, std::string_view prompt,
                                      std::initializer_list<FieldKind> fields);

/// Convenience forms of typed_answer with an empty prompt text.
std::string ask_text(Console& console);
float ask_single(Console& console);
double ask_double(Console& console);
std::pair<float, float> ask_two_singles(Console& console);

/// Writes the prompt unchanged, reads a line, writes a line end and returns
/// the line exactly as typed. Never refuses.
std::string whole_line_answer(Console& console, std::string_view prompt);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_TYPED_ANSWER_H_
