/*
 * Joins the pieces without adding blanks, since the number texts bring their own: 2 and 91 give "
 * 2 / 91 ".
 */
#include "text/rate_change_questions.h"

#include "text/number_text.h"

namespace amortize::rate_change_question {

std::string dated(std::string_view question, float month, float year, std::string_view tail) {
  std::string text(question);
  text += format_plain_number(month).view();
  text += '/';
  text += format_plain_number(year).view();
  text += tail;
  return text;
}

}  // namespace amortize::rate_change_question
