// An OutputStream in memory for tests: records every character written and
// each line end as "\n". Width 80; there is no device wrap, so the column is
// simply the count of characters since the last line end.
#ifndef AMORTIZE_TESTS_SUPPORT_STRING_STREAM_H_
#define AMORTIZE_TESTS_SUPPORT_STRING_STREAM_H_

#include <string>
#include <string_view>

#include "text/output_stream.h"

namespace amortize {

class StringStream : public OutputStream {
 public:
  int column() const override { return column_; }
  void write_text(std::string_view text) override {
    text_.append(text);
    column_ += static_cast<int>(text.size());
  }
  void end_line() override {
    text_ += '\n';
    column_ = 0;
  }

  /// Everything written so far.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int column_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_STRING_STREAM_H_
