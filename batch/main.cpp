// amortize-batch: every loan of a CSV loan book figured as amortize figures
// it, its rows written as amortize's CSV export writes them, in the book's
// order, on several threads.
//
// The one place that meets the outside: the arguments, the input, the
// output, standard error and the exit status.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/book_output.h"
#include "batch/book_reader.h"
#include "batch/book_run.h"

namespace {

using namespace amortize;

constexpr const char* kUsageLine = "Usage: amortize-batch [--jobs N] [-o FILE] [LOANS.csv | -]\n";
constexpr const char* kHelp =
    "Usage: amortize-batch [--jobs N] [-o FILE] [LOANS.csv | -]\n"
    "\n"
    "Figures every loan of a CSV loan book (one loan a row, a header row of\n"
    "column names) as amortize figures it from the same answers, and writes\n"
    "each loan's rows as amortize's CSV export writes them, in the book's\n"
    "order: loan_id in place of run, a last column reason. A loan that cannot\n"
    "be figured is one row of kind error with its reason. The book is read\n"
    "from LOANS.csv, or from standard input when it is - or not given.\n"
    "\n"
    "  --jobs N    figure N loans at a time (default: the processors the\n"
    "              program may run on)\n"
    "  -o FILE     write FILE, put in its place only once complete (default:\n"
    "              standard output, written as the loans are figured)\n"
    "  -h, --help  show this help\n"
    "  -V, --version\n"
    "              show the version\n"
    "\n"
    "For example:\n"
    "  printf 'loan_type,term_years,term_months,first_due_year,first_due_month,first_period_days,principal,rate\\r\\n'"
    " > book.csv\n"
    "  printf 'HOME,30,0,1991,1,30,100000,10\\r\\n' >> book.csv\n"
    "  amortize-batch -o schedules.csv book.csv\n"
    "\n"
    "Exit status: 0 when every loan was figured, 1 when some were not, 2 for\n"
    "a usage error, a book that cannot be read or an output that cannot be\n"
    "written. The columns are described in amortize-batch(1).\n";

constexpr unsigned kMostJobs = 1024;  // as the usage error says
// Progress is redrawn at most about five times a second, however often it is reported.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

// The book from a descriptor: a read cut short by a signal is read again,
// a failed one ends the book with the system's reason.
class DescriptorSource final : public ByteSource {
 public:
  // The descriptor is borrowed: nothing here closes it, so it must stay open for as long as the
  // source is read.
  explicit DescriptorSource(int fd) : fd_(fd) {}
  std::size_t read(char* into, std::size_t size) override {
    for (;;) {
      // A short read is passed on as it is, and so is 0, which read() gives at the end of the
      // input.
      const ssize_t n = ::read(fd_, into, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw BookError(0, 0, std::string("cannot read: ") + std::strerror(errno));
    }
  }

 private:
  int fd_;
};

// Counts the processors this process is allowed to run on, not those of the machine: bound to 4 of
// 16, it gives 4. When the set cannot be had or is empty the answer is 1, so the result is never
// 0.
unsigned processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return 1;
}

// Returns the exit status, so that a caller can report and leave in one statement.
int usage_error(const std::string& what) {
  std::fprintf(stderr, "amortize-batch: %s\n%s", what.c_str(), kUsageLine);
  return 2;
}

// Output to stdout is buffered, so a full disk may show only at the flush or the close; all three
// are checked before success is returned. The chain stops at the first failure, which leaves errno
// as that call set it. Standard output is closed afterwards, so the program has to end without
// writing to it again.
int print_and_close(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || close(STDOUT_FILENO) != 0) {
    std::fprintf(stderr, "amortize-batch: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
  }
  return 0;
}

struct Options {
  // 0 means not given, and run_program() then puts processors() in its place. It cannot be typed,
  // since parse_arguments() refuses a value below 1.
  unsigned jobs = 0;
  // Empty means standard output; an empty name after -o is refused, so the two cannot be confused.
  std::string output;
  std::string input;  // empty: standard input
};

// The arguments, or the exit status when they end the program.
std::optional<int> parse_arguments(int argc, char** argv, Options& options) {
  // Kept apart from options.input, because the operand "-" stores an empty name there: "-
  // book.csv" must still be refused for its second operand.
  bool input_given = false;
  bool only_operands = false;
  // Help and version are looked for through all the words before anything is checked, so "--jobs 0
  // --help" prints the help and not a usage error.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!only_operands && (arg == "-h" || arg == "--help")) return print_and_close(kHelp);
    if (!only_operands && (arg == "-V" || arg == "--version"))
      return print_and_close(std::string("amortize-batch ") + AMORTIZE_VERSION + "\n");
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!only_operands && arg == "--") {
      only_operands = true;
      continue;
    }
    if (!only_operands && (arg == "--jobs" || arg.starts_with("--jobs="))) {
      std::string value;
      if (arg == "--jobs") {
        if (i + 1 == argc) return usage_error("--jobs needs a number");
        // The next word is taken as the value whatever it looks like, and the step of i keeps it
        // from being read again as an argument.
        value = argv[++i];
      } else {
        // "--jobs=" is 7 characters long: "--jobs=8" leaves "8", and "--jobs=" leaves an empty
        // value that is refused below.
        value = arg.substr(7);
      }
      unsigned long jobs = 0;
      char* end = nullptr;
      errno = 0;
      // strtoul() alone would accept leading blanks and a sign, turn "-1" into a huge number and
      // stop quietly at the x of "12x". Only plain digits reach it; for anything else jobs stays 0
      // and fails the range check.
      if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
        jobs = std::strtoul(value.c_str(), &end, 10);
      // A number too large for unsigned long sets errno to ERANGE, which is why errno is cleared
      // before the conversion.
      if (jobs < 1 || jobs > kMostJobs || errno != 0)
        return usage_error("--jobs takes a whole number from 1 to 1024, not '" + value + "'");
      options.jobs = static_cast<unsigned>(jobs);
      continue;
    }
    // The name may also be joined to the option: "-oout.csv" writes out.csv.
    if (!only_operands && (arg == "-o" || (arg.starts_with("-o") && arg.size() > 2))) {
      if (arg == "-o") {
        if (i + 1 == argc) return usage_error("-o needs a file");
        options.output = argv[++i];
      } else {
        options.output = arg.substr(2);
      }
      if (options.output.empty()) return usage_error("-o needs a file");
      continue;
    }
    // A lone "-" is no option but the name for standard input, hence the size test.
    if (!only_operands && arg.size() > 1 && arg[0] == '-')
      return usage_error("unknown option '" + arg + "'");
    if (input_given) return usage_error("unexpected argument '" + arg + "'");
    input_given = true;
    options.input = arg == "-" ? "" : arg;
  }
  return std::nullopt;
}

int run_program(int argc, char** argv) {
  Options options;
  // An empty optional means go on. A status of 0 cannot say so, because it is what help and
  // version end with.
  if (const std::optional<int> status = parse_arguments(argc, argv, options)) return *status;
  if (options.jobs == 0) options.jobs = processors();
  // A file that reaches the file-size limit (ulimit -f) is a write error,
  // not a kill that would leave the temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);

  const std::string input_name = options.input.empty() ? "standard input" : options.input;
  int input_fd = STDIN_FILENO;
  if (!options.input.empty()) {
    // The book is opened before the output, so a name that cannot be read ends the program with no
    // output begun.
    input_fd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) {
      std::fprintf(stderr, "amortize-batch: cannot read %s: %s\n", input_name.c_str(), std::strerror(errno));
      return 2;
    }
  }
  DescriptorSource source(input_fd);

  BookOutput output;
  // open() and commit() report failure by a text and success by an empty one.
  if (const std::string failed = output.open(options.output); !failed.empty()) {
    std::fprintf(stderr, "amortize-batch: %s\n", failed.c_str());
    return 2;
  }

  const bool on_terminal = isatty(STDERR_FILENO) == 1;
  const auto started = std::chrono::steady_clock::now();
  auto last_progress = started;
  const auto show_progress = [&](long done) {
    const auto now = std::chrono::steady_clock::now();
    // last_progress moves only when a line is really shown; the clean-up after the run relies on
    // that.
    if (now - last_progress < kProgressInterval) return;
    last_progress = now;
    const double seconds = std::chrono::duration<double>(now - started).count();
    std::fprintf(stderr, "\r%ld loans done, %.0f loans per second ", done,
                 seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
  };
  // Without a terminal the callback is empty, which keeps carriage returns and progress lines out
  // of a redirected standard error.
  BookRunEnd end = run_book(source, input_name, options.jobs, output,
                            on_terminal ? std::function<void(long)>(show_progress) : nullptr);
  // Only when progress was shown: 60 blanks cover the line, and the second return leaves the
  // cursor at its start for the closing message.
  if (on_terminal && last_progress != started) std::fprintf(stderr, "\r%60s\r", "");

  // Loans that could not be figured do not hold back the output: their error rows are committed
  // with the rest. A failed commit turns into status 2 and so takes the same way out as a failed
  // run.
  if (end.status != 2) {
    if (std::string failed = output.commit(); !failed.empty()) {
      end.status = 2;
      end.message = std::move(failed);
    }
  }
  if (end.status == 2) {
    // On standard output the loans before a malformed row stand; a file is
    // not left behind.
    if (end.book_at_fault && options.output.empty()) output.flush();
    output.discard();
    std::fprintf(stderr, "amortize-batch: %s\n", end.message.c_str());
    return 2;
  }
  if (end.not_figured > 0) {
    std::fprintf(stderr, "amortize-batch: %ld of %ld loans not figured\n", end.not_figured, end.loans);
    return 1;
  }
  // The summary goes to standard error, because standard output may be carrying the CSV rows.
  std::fprintf(stderr, "amortize-batch: %ld %s figured\n", end.loans, end.loans == 1 ? "loan" : "loans");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run_program(argc, argv);
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the next one: std::bad_alloc is itself a std::exception and
    // would be reported as an internal error.
    std::fprintf(stderr, "amortize-batch: out of memory\n");
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "amortize-batch: internal error: %s\n", error.what());
    return 2;
  }
}
