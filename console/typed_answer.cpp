/*
 * Prompts on the console and turns the typed line into values, starting over until parse_answer
 * accepts the line. The ask_ functions all run that one loop with an empty prompt and unpack its
 * result, while whole_line_answer goes around the parser and so has nothing to refuse.
 */
#include "console/typed_answer.h"

#include "engine/run_time_error.h"

namespace amortize {

namespace {

constexpr std::string_view kQuestionMark = "? ";
constexpr std::string_view kRedoFromStart = "Redo from start";

}  // namespace

std::vector<AnswerValue> typed_answer(Console& console, std::string_view prompt,
                                      std::initializer_list<FieldKind> fields) {
  // A view of the caller's braced list, whose array lives only until the calling expression ends,
  // so the span must not be kept beyond this call.
  const std::span<const FieldKind> kinds(fields.begin(), fields.size());
  for (;;) {
    console.write_text(prompt);
    console.write_text(kQuestionMark);
    const std::string line = console.read_line();
    console.end_line();
    ParsedAnswer answer = parse_answer(line, kinds);
    if (answer.outcome == ParsedAnswer::Outcome::kAccepted) return std::move(answer.values);
    console.end_line();
    if (answer.outcome == ParsedAnswer::Outcome::kOverflow) console.write_line(error_text::kOverflow);
    console.write_line(kRedoFromStart);
  }
}

std::string ask_text(Console& console) {
  // Index 0 relies on an accepted answer holding one value for each field kind passed in.
  return std::move(typed_answer(console, "", {FieldKind::kText})[0].text);
}

float ask_single(Console& console) { return typed_answer(console, "", {FieldKind::kSingle})[0].single; }

double ask_double(Console& console) {
  return typed_answer(console, "", {FieldKind::kDouble})[0].number;
}

std::pair<float, float> ask_two_singles(Console& console) {
  const std::vector<AnswerValue> values =
      typed_answer(console, "", {FieldKind::kSingle, FieldKind::kSingle});
  return {values[0].single, values[1].single};
}

std::string whole_line_answer(Console& console, std::string_view prompt) {
  console.write_text(prompt);
  std::string line = console.read_line();
  console.end_line();
  return line;
}

}  // namespace amortize
