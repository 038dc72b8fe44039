// amortize-print: the pages a printer byte stream describes, as a PDF.
//
// Reads the stream from standard input a block at a time and hands each
// sheet, once the paper has left it, to the PDF, which draws it and writes
// it out at once: the memory is that of one page however long the stream.
// The PDF is built in a temporary file and goes to its place only when it
// is whole: renamed into the file of -o, or copied to standard output or to
// a device. A failure leaves no output and says why on standard error.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "print/output_file.h"
#include "print/page_layout.h"
#include "print/pdf_pages.h"

namespace {

std::string usage() {
  return std::string(
    "Usage: amortize-print [-o FILE] [--max-pages N] [--font-dir DIR]\n"
    "       amortize-print -h | --help | -V | --version\n"
    "\n"
    "Reads the bytes of an Epson or IBM Proprinter compatible printer from\n"
    "standard input, such as the printed report of amortize, and writes the\n"
    "pages they describe as a PDF with real text: 8.5 x 11 inch pages of 66\n"
    "lines, 10 or 12 characters per inch, emphasized and underlined print,\n"
    "margins, perforation skip and form feeds as the printer would print them.\n"
    "\n"
    "  -o FILE          write the PDF to FILE (default: standard output, which\n"
    "                   must not be a terminal)\n"
    "  --max-pages N    fail on a stream of more than N pages (default 10000)\n"
    "  --font-dir DIR   read the DejaVu Sans Mono font files from DIR\n"
    "                   (default ") + amortize::kFontFolder + ")\n" +
    "  -h, --help       print this text and exit\n"
    "  -V, --version    print the version and exit\n"
    "\n"
    "For example:\n"
    "  AMORTIZE_PRINTER='|amortize-print -o schedule.pdf' amortize\n"
    "  AMORTIZE_PRINTER='|amortize-print | lp' amortize\n"
    "\n"
    "Exit status: 0 when the PDF was written, 1 when the input cannot be read\n"
    "or the PDF cannot be made or written, 2 for a usage error.\n";
}

constexpr const char* kProgram = "amortize-print";
constexpr std::uint64_t kDefaultMaxPages = 10000;

int usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
  return 2;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

// --help and --version: the text on standard output, or the reason it could
// not be written.
int print_text(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return failure(std::string("cannot write standard output: ") + std::strerror(errno));
  return 0;
}

bool parse_page_count(const char* text, std::uint64_t& count) {
  if (*text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || value == 0) return false;
  count = value;
  return true;
}

const char* plural(std::uint64_t count) { return count == 1 ? "" : "s"; }

struct Options {
  std::string output;  // empty: standard output
  std::uint64_t max_pages = kDefaultMaxPages;
  std::string font_folder = amortize::kFontFolder;
};

// The stream through the layout into the PDF. Returns the exit status.
int render(const Options& options) {
  amortize::PrintFonts fonts(options.font_folder);
  if (!fonts.loaded()) return failure(fonts.error());

  amortize::OutputFile output;
  std::string reason = output.open(options.output);
  if (!reason.empty()) return failure(reason);

  amortize::PdfPages pdf(output.fd(), fonts);
  amortize::PageLayout layout(pdf, options.max_pages);
  char block[65536];
  bool going = true;
  while (going) {
    ssize_t n = read(STDIN_FILENO, block, sizeof block);
    if (n > 0) {
      going = layout.feed(std::string_view(block, static_cast<std::size_t>(n)));
    } else if (n == 0) {
      going = layout.finish() && pdf.finish();
      break;
    } else if (errno != EINTR) {
      return failure(std::string("cannot read standard input: ") + std::strerror(errno));
    }
  }
  if (layout.too_many_pages())
    return failure("the stream has more than " + std::to_string(options.max_pages) + " page" +
                   plural(options.max_pages) + " (--max-pages)");
  if (pdf.failure() == amortize::PdfPages::Failure::kWrite)
    return failure(output.write_failure(pdf.reason()));
  if (!going) return failure("cannot make the PDF: " + pdf.reason());

  reason = output.commit();
  if (!reason.empty()) return failure(reason);
  if (layout.skipped_commands() > 0)
    std::fprintf(stderr, "%s: skipped %" PRIu64 " unknown printer command%s\n", kProgram,
                 layout.skipped_commands(), plural(layout.skipped_commands()));
  if (layout.dropped_strikes() > 0)
    std::fprintf(stderr, "%s: dropped %" PRIu64 " character%s struck over %d others on one place\n",
                 kProgram, layout.dropped_strikes(), plural(layout.dropped_strikes()),
                 amortize::kStrikesPerPlace);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"max-pages", required_argument, nullptr, 'm'},
      {"font-dir", required_argument, nullptr, 'f'},
      {nullptr, 0, nullptr, 0},
  };
  Options options;
  bool to_file = false;
  opterr = 0;
  for (;;) {
    int option_index = 0;
    int c = getopt_long(argc, argv, "+:o:hV", kOptions, &option_index);
    if (c == -1) break;
    switch (c) {
      case 'o':
        options.output = optarg;
        to_file = true;
        break;
      case 'm':
        if (!parse_page_count(optarg, options.max_pages))
          return usage_error(std::string("option --max-pages needs a whole number of pages from 1 up, not '") +
                             optarg + "'");
        break;
      case 'f':
        options.font_folder = optarg;
        break;
      case 'h':
        return print_text(usage());
      case 'V':
        return print_text(std::string(kProgram) + " " + AMORTIZE_VERSION + "\n");
      case ':':
        if (optopt == 'm') return usage_error("option --max-pages needs a number of pages");
        if (optopt == 'f') return usage_error("option --font-dir needs a folder");
        return usage_error("option -o needs a file name");
      default:
        return usage_error(optopt != 0 ? std::string("unknown option '-") + static_cast<char>(optopt) + "'"
                                       : std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  if (optind < argc) return usage_error(std::string("unexpected argument '") + argv[optind] + "'");
  if (to_file && options.output.empty()) return usage_error("option -o needs a file name");
  // A PDF is no text to show: its bytes would only garble the terminal.
  if (!to_file && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: the PDF would go to a terminal: give -o FILE or redirect standard output\n",
                 kProgram);
    return 2;
  }

  // A reader of standard output that goes away, and a file that reaches the
  // file-size limit (ulimit -f), are write errors, not a kill that would
  // leave the temporary file behind.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  // Out of memory anywhere in the program's own code is a failure like any
  // other; the drawing library reports its own as a status.
  try {
    return render(options);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", kProgram);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
  }
  return 1;
}
