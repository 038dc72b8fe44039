// amortize-print: the pages a printer byte stream describes, as a PDF.
//
// Reads the whole stream from standard input, lays it out, draws it, and only
// then writes the PDF, to standard output or to the file of -o. A file is
// written beside its place and renamed into it, so it is never left half
// written.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "print/page_layout.h"
#include "print/pdf_pages.h"

namespace {

constexpr const char* kUsage =
    "Usage: amortize-print [-o FILE] [--help | --version]\n"
    "\n"
    "Reads the bytes of an Epson or IBM Proprinter compatible printer from\n"
    "standard input, such as the printed report of amortize, and writes the\n"
    "pages they describe as a PDF with real text: 8.5 x 11 inch pages of 66\n"
    "lines, 10 or 12 characters per inch, emphasized and underlined print,\n"
    "margins, perforation skip and form feeds as the printer would print them.\n"
    "\n"
    "  -o FILE    write the PDF to FILE (default: standard output)\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "For example:\n"
    "  AMORTIZE_PRINTER='|amortize-print -o schedule.pdf' amortize\n"
    "  AMORTIZE_PRINTER='|amortize-print | lp' amortize\n"
    "\n"
    "Exit status: 0 when the PDF was written, 1 when the input cannot be read\n"
    "or the PDF cannot be made or written, 2 for a usage error.\n";

constexpr const char* kProgram = "amortize-print";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
  return 2;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

bool read_all(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n >= 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Writes `pdf` over whatever `path` is (a device, a pipe, a file), truncating
// a file first. Returns "" or the reason it failed.
std::string write_in_place(const std::string& path, std::string_view pdf) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return std::strerror(errno);
  bool written = write_all(fd, pdf);
  int saved = errno;
  if (close(fd) != 0 && written) return std::strerror(errno);
  return written ? "" : std::strerror(saved);
}

// Writes `pdf` to `path`. A regular file, or a new one, is written to a
// temporary file in the same folder (the folder of the file a symbolic link
// names) and renamed into place, keeping the mode of the file it replaces;
// anything else (a device, a pipe), and a file whose folder takes no new
// file, is written in place. Returns "" or the reason it failed.
std::string write_file(const std::string& path, std::string_view pdf) {
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return write_in_place(path, pdf);
  std::string target = path;
  if (exists) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::string temporary = target + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return exists ? write_in_place(path, pdf) : std::strerror(errno);
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask)) == 0 &&
            write_all(fd, pdf) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return std::strerror(saved);
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},
      {nullptr, 0, nullptr, 0},
  };
  std::string output;
  bool to_file = false;
  opterr = 0;
  for (;;) {
    int option_index = 0;
    int c = getopt_long(argc, argv, "+:o:", kOptions, &option_index);
    if (c == -1) break;
    switch (c) {
      case 'o':
        output = optarg;
        to_file = true;
        break;
      case 'h':
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case 'v':
        std::printf("%s %s\n", kProgram, AMORTIZE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case ':':
        return usage_error("option -o needs a file name");
      default:
        return usage_error(optopt != 0 ? std::string("unknown option '-") + static_cast<char>(optopt) + "'"
                                       : std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  if (optind < argc) return usage_error(std::string("unexpected argument '") + argv[optind] + "'");
  if (to_file && output.empty()) return usage_error("option -o needs a file name");

  // A reader of standard output that goes away is a write error, not a kill.
  std::signal(SIGPIPE, SIG_IGN);

  std::string stream;
  if (!read_all(STDIN_FILENO, stream))
    return failure(std::string("cannot read standard input: ") + std::strerror(errno));

  amortize::PrintedDocument document = amortize::lay_out_pages(stream);
  std::string pdf;
  std::string error;
  if (!amortize::render_pdf(document, pdf, error)) return failure("cannot make the PDF: " + error);

  if (to_file) {
    std::string reason = write_file(output, pdf);
    if (!reason.empty()) return failure("cannot write " + output + ": " + reason);
  } else if (!write_all(STDOUT_FILENO, pdf)) {
    return failure(std::string("cannot write standard output: ") + std::strerror(errno));
  }
  if (document.skipped_commands > 0)
    std::fprintf(stderr, "%s: skipped %d unknown printer command%s\n", kProgram,
                 document.skipped_commands, document.skipped_commands == 1 ? "" : "s");
  return 0;
}
