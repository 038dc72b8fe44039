#include "console/line_console.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/signals.h"
#include "tests/support/test_console.h"
#include "console/typed_answer.h"
#include "tests/support/raw_terminal.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

// The transcript rules, through the test console that shares them with line
// mode.
TEST(TranscriptTest, ScreenOperations) {
  struct Case {
    const char* name;
    void (*steps)(Console&);
    std::string transcript;
  };
  const Case cases[] = {
      {"clear", [](Console& c) { c.clear_screen(); }, "\f"},
      {"eighty then line end",
       [](Console& c) {
         c.write_text(std::string(80, 'x'));
         c.end_line();
       },
       std::string(80, 'x') + "\n"},
      {"eighty-one wraps",
       [](Console& c) { c.write_text(std::string(81, 'x')); },
       std::string(80, 'x') + "\nx"},
      {"wrap in two writes",
       [](Console& c) {
         c.write_text(std::string(80, 'x'));
         c.write_text("y");
       },
       std::string(80, 'x') + "\ny"},
      {"empty line", [](Console& c) { c.end_line(); }, "\n"},
      {"move from column 1", [](Console& c) { c.move_cursor(5, 10); }, "         "},
      {"move off a used row",
       [](Console& c) {
         c.write_text("abc");
         c.move_cursor(5, 10);
         c.write_text("d");
       },
       "abc\n         d"},
      {"move to column 1", [](Console& c) {
         c.write_text("abc");
         c.move_cursor(3, 1);
       },
       "abc\n"},
      {"move from the wrap column",
       [](Console& c) {
         c.write_text(std::string(80, 'x'));
         c.move_cursor(1, 2);
       },
       std::string(80, 'x') + "\n "},
      // A control byte takes its one column and shows as a blank, as on the
      // terminal: the transcript never carries a tab, a CR or an escape.
      {"control bytes as blanks",
       [](Console& c) { c.write_text("A\tB\x1b[2J\rC\x7f\x01" "D"); },
       "A B [2J C  D"},
      {"a control byte in column 80 still wraps",
       [](Console& c) { c.write_text(std::string(79, 'x') + "\x1b" + "y"); },
       std::string(79, 'x') + " \ny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    c.steps(console);
    EXPECT_EQ(console.transcript(), c.transcript);
  }
}

// Line mode over pipes: answers written into one, the transcript read back
// from the other.
class LineConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(input_), 0);
    ASSERT_EQ(pipe(output_), 0);
    ASSERT_EQ(fcntl(output_[0], F_SETFL, O_NONBLOCK), 0);
    console_ = make_line_console(input_[0], output_[1]);
  }
  void TearDown() override {
    console_.reset();
    for (int fd : {input_[0], input_[1], output_[0], output_[1]})
      if (fd >= 0) close(fd);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void end_input() {
    close(input_[1]);
    input_[1] = -1;
  }
  // What has reached the output pipe so far.
  std::string written() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(output_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
  std::unique_ptr<Console> console_;
};

TEST_F(LineConsoleTest, InputLines) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "HOME\n", "HOME"},
      {"CR dropped", "HOME\r\n", "HOME"},
      {"only one CR dropped", "HOME\r\r\n", "HOME\r"},
      {"blanks kept", "  A, \"B\"  \n", "  A, \"B\"  "},
      {"empty", "\n", ""},
      {"255 and a CR", std::string(255, 'n') + "\r\n", std::string(255, 'n')},
      {"first 255 kept", std::string(300, 'a') + "\n", std::string(255, 'a')},
      {"256 and a CR", std::string(256, 'b') + "\r\n", std::string(255, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.typed + "NEXT\n");
    EXPECT_EQ(whole_line_answer(*console_, ""), c.line);
    EXPECT_EQ(whole_line_answer(*console_, ""), "NEXT");
    console_->flush();
    // The echo follows the wrap rule of written text; a CR kept in the line
    // shows as a blank.
    std::string echo;
    for (std::size_t i = 0; i < c.line.size(); ++i) {
      if (i > 0 && i % 80 == 0) echo += '\n';
      echo += c.line[i] == '\r' ? ' ' : c.line[i];
    }
    EXPECT_EQ(written(), echo + "\nNEXT\n");
  }
}

// Answers arrive as UTF-8 and are kept as code page 437; the echo shows
// them in UTF-8 again, one column a character.
TEST_F(LineConsoleTest, Utf8AnswersAreKeptAsCodePage437) {
  const std::string e_acute = "\xC3\x89";  // 0x90
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
    std::string echo;
  };
  const Case cases[] = {
      {"accented letters", "JOS\xC3\x89 MU\xC3\x91OZ\n", "JOS\x90 MU\xA5OZ", "JOS\xC3\x89 MU\xC3\x91OZ"},
      {"pound and an emoji", "\xC2\xA3" "5 \xF0\x9F\x98\x80\r\n", "\x9C" "5 ?", "\xC2\xA3" "5 ?"},
      {"an invalid byte", "A\xFF" "B\n", "A?B", "A?B"},
      // Control bytes stay in the answer (the printer gets them) but the
      // echo shows blanks.
      {"control bytes", "A\tB\x1b[31mC\rD\x01\n", "A\tB\x1b[31mC\rD\x01", "A B [31mC D "},
      {"first 255 characters kept", [&] {
         std::string typed;
         for (int i = 0; i < 300; ++i) typed += e_acute;
         return typed + "\n";
       }(),
       std::string(255, '\x90'), ""},
      {"255 characters and a CR", [&] {
         std::string typed;
         for (int i = 0; i < 255; ++i) typed += e_acute;
         return typed + "\r\n";
       }(),
       std::string(255, '\x90'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.typed);
    EXPECT_EQ(whole_line_answer(*console_, ""), c.line);
    console_->flush();
    if (!c.echo.empty()) {
      EXPECT_EQ(written(), c.echo + "\n");
    } else {
      // 255 characters: three full rows of 80 and 15 on the fourth.
      std::string row;
      for (int i = 0; i < 80; ++i) row += e_acute;
      std::string last;
      for (int i = 0; i < 15; ++i) last += e_acute;
      EXPECT_EQ(written(), row + "\n" + row + "\n" + row + "\n" + last + "\n");
    }
  }
}

TEST_F(LineConsoleTest, TranscriptOfADialog) {
  type("abc\n5\n");
  console_->clear_screen();
  console_->set_colours(7, 1, 1);
  console_->write_text("HOW MUCH");
  console_->end_line();
  EXPECT_EQ(ask_single(*console_), 5.0f);
  console_->move_cursor(10, 4);
  console_->write_text("END");
  console_->flush();
  EXPECT_EQ(written(), "\fHOW MUCH\n? abc\n\nRedo from start\n? 5\n   END");
}

// Only the terminal reviews the rows that scrolled away: the line and test
// consoles keep none of them, however long the report.
TEST_F(LineConsoleTest, RowsLeavingTheWindowAreNotKept) {
  TestConsole test_console;
  for (Console* console : {console_.get(), static_cast<Console*>(&test_console)}) {
    for (int n = 1; n <= 500; ++n) {
      console->write_text("row " + std::to_string(n));
      console->end_line();
    }
    console->flush();
    EXPECT_EQ(console->screen().scroll_count(), 477);
    EXPECT_EQ(console->screen().row_text(23).substr(0, 7), "row 500");
    EXPECT_EQ(console->screen().history_size(), 0u);
  }
}

TEST_F(LineConsoleTest, OutputIsWrittenBeforeEachRead) {
  type("SMITH\n");
  console_->write_text("NAME");
  EXPECT_EQ(written(), "");  // buffered until something needs it
  EXPECT_EQ(ask_text(*console_), "SMITH");
  EXPECT_EQ(written(), "NAME? ");
  console_->flush();
  EXPECT_EQ(written(), "SMITH\n");
}

// An answer file saved with a UTF-8 byte order mark: the mark at the very
// start of the input belongs to no answer; anywhere later it is a character
// the PC set lacks.
TEST_F(LineConsoleTest, ByteOrderMarkAtTheStartOfTheInputIsDropped) {
  type("\xEF\xBB\xBF" "E\r\n\xEF\xBB\xBF" "S\n");
  EXPECT_EQ(ask_text(*console_), "E");
  EXPECT_EQ(ask_text(*console_), "?S");
  console_->flush();
  EXPECT_EQ(written(), "? E\n? ?S\n");
}

TEST_F(LineConsoleTest, LastLineWithoutLineFeedCountsThenInputEnds) {
  type("LAST");
  end_input();
  EXPECT_EQ(ask_text(*console_), "LAST");
  EXPECT_RUN_TIME_ERROR(ask_text(*console_), "input ended");
  console_->flush();
  EXPECT_EQ(written(), "? LAST\n? ");
}

TEST_F(LineConsoleTest, SigintWhileWaitingForALineIsAStopRequest) {
  install_signal_handlers();
  const pthread_t reader = pthread_self();
  std::thread interrupter([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(reader, SIGINT);
  });
  EXPECT_THROW(ask_text(*console_), StopRequest);
  interrupter.join();
  EXPECT_FALSE(stop_requested());
  // The prompt was written before the wait.
  EXPECT_EQ(written(), "? ");
}

TEST_F(LineConsoleTest, SigintBetweenStepsStopsTheNextStepOnce) {
  install_signal_handlers();
  raise(SIGINT);
  EXPECT_THROW(console_->write_text("never"), StopRequest);
  console_->write_text("*Break*");
  console_->flush();
  EXPECT_EQ(written(), "*Break*");
}

// Line mode on a dumb terminal (main finds both descriptors on one): the
// terminal has echoed the typed line and its Enter, so the transcript leaves
// both out; on another terminal, or a file or pipe, it keeps them. The screen model has the answer either way.
TEST(LineConsoleOnATerminalTest, TheTerminalsOwnEchoStandsInForTheTranscripts) {
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "input and output on one terminal" : "input and output on two terminals");
    RawTerminal keyboard;
    RawTerminal other;
    ASSERT_TRUE(keyboard.ready() && other.ready());
    RawTerminal& screen = same ? keyboard : other;
    std::unique_ptr<Console> console = make_line_console(keyboard.fd(), screen.fd(), same);
    ASSERT_TRUE(keyboard.type("JOS\xC3\x89\n5\n"));
    console->write_text("NAME");
    EXPECT_EQ(ask_text(*console), "JOS\x90");
    EXPECT_EQ(ask_single(*console), 5.0f);
    console->write_text("DONE");
    console->flush();
    EXPECT_EQ(screen.shown(), same ? "NAME? ? DONE" : "NAME? JOS\xC3\x89\n? 5\nDONE");
    EXPECT_EQ(console->screen().row_text(1).substr(0, 10), "NAME? JOS\x90");
    EXPECT_EQ(console->screen().cursor_row(), 3);
    EXPECT_EQ(console->cursor_column(), 5);
  }
}

// Standard input that cannot be read (a directory) ends the input as its
// end does, with the system's reason as its cause.
TEST(LineConsoleFailureTest, AnUnreadableInputEndsItWithTheReason) {
  const int folder = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  std::unique_ptr<Console> console = make_line_console(folder, output[1]);
  EXPECT_RUN_TIME_REASON(ask_text(*console), "input ended: Is a directory");
  console.reset();
  close(folder);
  close(output[0]);
  close(output[1]);
}

TEST(LineConsoleFailureTest, FailedWriteIsOutputFailed) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  std::unique_ptr<Console> console = make_line_console(input[0], full);
  console->write_text("PROGRAM ENDED");
  EXPECT_RUN_TIME_ERROR(console->flush(), "output failed: No space left on device");
  console.reset();
  close(full);
  close(input[0]);
  close(input[1]);
}

TEST(LineConsoleFailureTest, ClosedPipeIsOutputFailedNotAKilledProgram) {
  install_signal_handlers();
  int output[2];
  int input[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(input), 0);
  close(output[0]);
  std::unique_ptr<Console> console = make_line_console(input[0], output[1]);
  console->write_text("? ");
  EXPECT_RUN_TIME_ERROR(console->read_line(), "output failed: Broken pipe");
  console.reset();
  close(output[1]);
  close(input[0]);
  close(input[1]);
}

TEST(SignalsTest, TerminateSignalIsATerminateRequest) {
  // In a child process: the flag of a terminate signal cannot be taken back.
  EXPECT_EXIT(
      {
        install_signal_handlers();
        raise(SIGHUP);
        TestConsole console;
        try {
          console.write_text("x");
        } catch (const TerminateRequest& request) {
          std::_Exit(request.signal_number == SIGHUP ? 0 : 3);
        }
        std::_Exit(4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace amortize
