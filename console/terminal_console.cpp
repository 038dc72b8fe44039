#include "console/terminal_console.h"

// The curses names of screen operations (move, erase, border, ...) would
// otherwise be macros that clash with the console's own.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "console/screen_view.h"
#include "console/terminal_decoder.h"
#include "console/signals.h"
#include "engine/run_time_error.h"
#include "text/code_page_437.h"

namespace amortize {

namespace {

using Clock = std::chrono::steady_clock;

// The screen is redrawn at most this often while output goes on.
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);
constexpr int kEscapeDelayMs = 50;
// SUB: the shell's suspend key, which arrives as a key while typing (raw).
constexpr wint_t kCtrlZ = 26;

constexpr std::string_view kTooSmallNotice = "Please make the terminal at least 80 x 25.";

// The curses colour for each PC palette index 0..7; 8..15 are their bright
// forms, the same colour plus 8 on a terminal with 16 colours.
constexpr std::array<short, 8> kCursesColour = {
    COLOR_BLACK,    // 0 black
    COLOR_BLUE,     // 1 blue
    COLOR_GREEN,    // 2 green
    COLOR_CYAN,     // 3 cyan
    COLOR_RED,      // 4 red
    COLOR_MAGENTA,  // 5 magenta
    COLOR_YELLOW,   // 6 brown
    COLOR_WHITE,    // 7 light grey
};

// Every key the terminal console acts on, as curses reads it, and what it
// means to the line editor and to the review of the history. Printable ASCII
// not listed here is typed as itself; any other key is ignored.
constexpr KeyBinding kKeyBindings[] = {
    // The line editor's keys.
    {{true, KEY_LEFT}, editor_key::kLeft, ViewKey::kOther},
    {{true, KEY_RIGHT}, editor_key::kRight, ViewKey::kOther},
    {{true, KEY_HOME}, editor_key::kHome, ViewKey::kOther},
    {{true, KEY_END}, editor_key::kEnd, ViewKey::kOther},
    {{true, KEY_DC}, editor_key::kDelete, ViewKey::kOther},
    {{true, KEY_BACKSPACE}, editor_key::kBackspace, ViewKey::kOther},
    {{false, editor_key::kBackspace}, editor_key::kBackspace, ViewKey::kOther},  // BS, Ctrl-H
    {{false, editor_key::kRubout}, editor_key::kBackspace, ViewKey::kOther},     // DEL
    {{true, KEY_ENTER}, editor_key::kEnter, ViewKey::kOther},                    // keypad Enter
    {{false, editor_key::kLineFeed}, editor_key::kEnter, ViewKey::kOther},       // LF, Ctrl-J
    {{false, editor_key::kEnter}, editor_key::kEnter, ViewKey::kOther},          // CR, Return
    {{false, editor_key::kCtrlC}, editor_key::kCtrlC, ViewKey::kOther},          // ETX, raw
    {{false, editor_key::kEscape}, editor_key::kEscape, ViewKey::kOther},        // ESC alone
    // The review's keys.
    {{true, KEY_PPAGE}, 0, ViewKey::kPageUp},
    {{true, KEY_NPAGE}, 0, ViewKey::kPageDown},
    {{true, KEY_SR}, 0, ViewKey::kRowUp},        // Shift+Up
    {{true, KEY_SF}, 0, ViewKey::kRowDown},      // Shift+Down
    {{true, KEY_RESIZE}, 0, ViewKey::kResize},  // SIGWINCH, not a key of the operator's
};

const KeyBinding* binding_of(TerminalKey key) {
  for (const KeyBinding& binding : kKeyBindings)
    if (binding.key.function_key == key.function_key && binding.key.code == key.code) return &binding;
  return nullptr;
}

// The key as read: its kind (KEY_CODE_YES for a function key) and its code.
TerminalKey key_read(int kind, wint_t ch) { return {kind == KEY_CODE_YES, static_cast<int>(ch)}; }

// A cell's character as the terminal is to show it: ASCII as itself, the
// bytes 128-255 as their characters, control bytes as blanks.
wchar_t shown_character(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  if (is_control_byte(value)) return L' ';
  if (value >= 128) return static_cast<wchar_t>(code_page_437_glyph(value));
  return static_cast<wchar_t>(value);
}

// The text in the terminal's own encoding (its locale); a character it
// cannot encode becomes "?".
std::string in_terminal_encoding(std::string_view text) {
  std::string out;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  for (char byte : text) {
    const std::size_t n = std::wcrtomb(bytes, shown_character(byte), &state);
    if (n == static_cast<std::size_t>(-1)) {
      out += '?';
      state = std::mbstate_t{};
    } else {
      out.append(bytes, n);
    }
  }
  return out;
}

// Keys and the screen follow the terminal's locale (LC_CTYPE only: number
// texts never depend on it). A terminal without a locale of its own (the
// C locale knows nothing beyond ASCII) is taken to speak UTF-8, as terminals
// do in practice.
void use_terminal_locale() {
  const char* name = std::setlocale(LC_CTYPE, "");
  if (name == nullptr || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TerminalConsole : public Console {
 public:
  // The one console with a review of the rows that scrolled away.
  TerminalConsole(SCREEN* screen, bool colour)
      : Console(ScreenModel::History::kKept), screen_(screen), colour_(colour) {
    draw();
  }
  ~TerminalConsole() override { shut_down(); }

  void flush() override {
    if (active_) draw();
  }

  void shut_down() override {
    if (!active_) return;
    active_ = false;
    endwin();
    // The last screen stays in view above the shell prompt: the rows of the
    // text window as plain text, without the blank rows at the bottom.
    int last = ScreenModel::kWindowRows;
    while (last > 0 && blank_row(last)) --last;
    std::string text;
    for (int row = 1; row <= last; ++row) {
      std::string line = screen().row_text(row);
      line.erase(line.find_last_not_of(' ') + 1);
      text += in_terminal_encoding(line);
      text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    delscreen(screen_);
  }

 protected:
  void on_beep() override { ::beep(); }
  void on_stop() override { flushinp(); }
  void on_output() override {
    if (Clock::now() - last_draw_ >= kRefreshInterval) draw();
  }

  std::string read_edited_line() override {
    // Raw while typing: Ctrl-C arrives as a key and the editor acts on it.
    // Between reads the terminal makes it SIGINT, so that it also stops a
    // long report.
    raw();
    struct BackToCbreak {
      ~BackToCbreak() {
        noraw();
        cbreak();
      }
    } restore;
    return Console::read_edited_line();
  }

  int next_key() override {
    for (;;) {
      check_stop();
      draw();
      int kind = OK;
      int ch = 0;
      if (!decoded_.empty()) {
        // The characters the bytes read last completed, one a key.
        const TerminalDecoder::Character typed = decoded_.front();
        decoded_.erase(decoded_.begin());
        if (!typed) {
          // A sequence the terminal's set does not allow: one character
          // refused, the rest of the line kept.
          on_beep();
          continue;
        }
        ch = static_cast<int>(*typed);
      } else {
        // Bytes, not characters: they are decoded here by the terminal's
        // own set, so that a byte it does not allow costs one character.
        const int code = wgetch(stdscr);
        if (code == ERR) {
          // The wait timed out or a signal arrived, or the terminal is gone:
          // then every read ends at once and no key will ever come.
          if (terminal_input_ended(fileno(stdin))) raise_run_time_error(ErrorKind::kInputEnded);
          continue;
        }
        if (code >= KEY_MIN) {
          // A key that is no byte ends a sequence left open before it.
          decoder_.end_sequence(decoded_);
          if (!decoded_.empty()) {
            ungetch(code);
            continue;
          }
          kind = KEY_CODE_YES;
          ch = code;
        } else {
          decoder_.feed(static_cast<unsigned char>(code), decoded_);
          continue;
        }
      }
      const TerminalKey key = key_read(kind, static_cast<wint_t>(ch));
      const ViewKey view_key = view_key_of(key);
      if (view_key == ViewKey::kResize) {
        border_painted_ = false;
        erase();
        // What curses believes the terminal shows no longer holds after a
        // resize (the terminal cut, moved or kept rows its own way): the
        // next update repaints every cell instead of only what changed.
        clearok(curscr, TRUE);
      } else if (too_small() && !(kind == OK && ch == editor_key::kCtrlC)) {
        // Keys typed while the notice is shown would go to a line nobody
        // can see; only the stop request counts then.
        continue;
      }
      // The review keys move the view; any other key brings the live screen
      // back first and then goes on to the line editor.
      if (view_.take_key(view_key)) continue;
      if (kind == OK && ch == kCtrlZ) {
        // The suspend the terminal itself makes of Ctrl-Z between reads:
        // curses' handler gives the shell its terminal back, stops, and on
        // fg restores the typing mode and redraws the screen.
        ::raise(SIGTSTP);
        continue;
      }
      if (kind == OK && ch >= 128) {
        // A character beyond ASCII, decoded by the locale: typed as its code
        // page 437 byte (an accented letter the set lacks as its letter
        // without the accent), refused with a beep when the set has neither.
        if (const auto byte = typed_code_page_437_byte(static_cast<char32_t>(ch))) return *byte;
        on_beep();
        continue;
      }
      if (const int editor_key = editor_key_of(key); editor_key != 0) return editor_key;
    }
  }

 private:
  bool blank_row(int row) const {
    return screen().row_text(row).find_first_not_of(' ') == std::string::npos;
  }

  bool too_small() const { return LINES < ScreenModel::kRows || COLS < kLineWidth; }

  // The attribute of a PC colour pair: a curses colour pair made on first use.
  chtype attribute(int foreground, int background) {
    if (!colour_) return A_NORMAL;
    const TerminalColour fg = terminal_colour(foreground, COLORS);
    const TerminalColour bg = terminal_colour(background, COLORS);
    const chtype bold = fg.bold ? A_BOLD : 0;
    short& pair = pairs_[foreground & 15][background & 15];
    if (pair == 0) {
      if (next_pair_ >= COLOR_PAIRS || next_pair_ > 255) return bold;
      init_pair(next_pair_, fg.colour, bg.colour);
      pair = next_pair_++;
    }
    return static_cast<chtype>(COLOR_PAIR(pair)) | bold;
  }

  void paint_border() {
    const chtype blank = ' ' | attribute(kScreenForeground, screen().border());
    for (int row = 0; row < LINES; ++row) {
      const int from = row < ScreenModel::kRows ? kLineWidth : 0;
      if (from < COLS) mvhline(row, from, blank, COLS - from);
    }
    border_painted_ = true;
    border_colour_ = screen().border();
  }

  void draw() {
    last_draw_ = Clock::now();
    if (too_small()) {
      erase();
      mvaddnstr(0, 0, kTooSmallNotice.data(), std::min<int>(COLS, static_cast<int>(kTooSmallNotice.size())));
      border_painted_ = false;
      wnoutrefresh(stdscr);
      doupdate();
      return;
    }
    if (!border_painted_ || border_colour_ != screen().border()) paint_border();
    std::array<cchar_t, kLineWidth> cells;
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int column = 1; column <= kLineWidth; ++column) {
        const Cell cell = view_.cell(row, column);
        chtype attr = attribute(cell.foreground, cell.background);
        if (!colour_ && row == ScreenModel::kRows && view_.reviewing()) attr |= A_REVERSE;
        const wchar_t text[2] = {shown_character(cell.ch), L'\0'};
        setcchar(&cells[static_cast<std::size_t>(column - 1)], text, attr & ~A_COLOR,
                 static_cast<short>(PAIR_NUMBER(static_cast<int>(attr))), nullptr);
      }
      mvadd_wchnstr(row - 1, 0, cells.data(), kLineWidth);
    }
    // No cursor while the view is away from the live screen.
    if (cursor_hidden_ != view_.reviewing()) {
      cursor_hidden_ = view_.reviewing();
      curs_set(cursor_hidden_ ? 0 : 1);
    }
    // The wrap-pending column 81 shows the cursor in column 80.
    const int column = screen().cursor_column() > kLineWidth ? kLineWidth : screen().cursor_column();
    move(screen().cursor_row() - 1, column - 1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  SCREEN* screen_;
  bool colour_;
  TerminalDecoder decoder_{nl_langinfo(CODESET)};
  std::vector<TerminalDecoder::Character> decoded_;  ///< decoded, not yet taken as keys
  ScreenView view_{screen()};
  bool cursor_hidden_ = false;
  bool active_ = true;
  bool border_painted_ = false;
  int border_colour_ = -1;
  short pairs_[16][16] = {};
  short next_pair_ = 1;
  Clock::time_point last_draw_{};
};

}  // namespace

TerminalColour terminal_colour(int pc_index, int terminal_colours) {
  const short base = kCursesColour[static_cast<std::size_t>(pc_index & 7)];
  const bool bright = (pc_index & 8) != 0;
  if (!bright) return {base, false};
  if (terminal_colours >= 16) return {static_cast<short>(base + 8), false};
  return {base, true};
}

std::span<const KeyBinding> key_bindings() { return kKeyBindings; }

int editor_key_of(TerminalKey key) {
  if (const KeyBinding* binding = binding_of(key)) return binding->editor_key;
  // The characters beyond ASCII arrive as their code page 437 bytes.
  return !key.function_key && key.code < 128 && is_printable_byte(key.code) ? key.code : 0;
}

ViewKey view_key_of(TerminalKey key) {
  const KeyBinding* binding = binding_of(key);
  return binding ? binding->view_key : ViewKey::kOther;
}

bool terminal_input_ended(int fd) {
  pollfd source{fd, POLLIN, 0};
  if (::poll(&source, 1, 0) < 0) return false;  // a signal: the caller looks again
  if ((source.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  if ((source.revents & POLLIN) == 0) return false;
  // Readable with nothing to read: end of file.
  int waiting = 0;
  return ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting == 0;
}

std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options) {
  use_terminal_locale();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  // Shift+Up and Shift+Down as most terminals send them, where the
  // terminal's description does not name them.
  if (key_defined("\033[1;2A") == 0) define_key("\033[1;2A", KEY_SR);
  if (key_defined("\033[1;2B") == 0) define_key("\033[1;2B", KEY_SF);
  // Home, End and Delete in the other forms terminals send (a multiplexer
  // under another terminal's name, a console, xterm outside its keypad
  // mode): an unknown sequence would be an Escape, which clears the line,
  // and the rest of it typed.
  for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"})
    if (key_defined(home) == 0) define_key(home, KEY_HOME);
  for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"})
    if (key_defined(end) == 0) define_key(end, KEY_END);
  if (key_defined("\033[3~") == 0) define_key("\033[3~", KEY_DC);
  // getch gives up after the request check interval, so that a signal is
  // noticed while a key is awaited.
  wtimeout(stdscr, static_cast<int>(kRequestCheckInterval.count()));
  const bool colour = !options.no_colour && has_colors();
  if (colour) start_color();
  curs_set(1);
  return std::make_unique<TerminalConsole>(screen, colour);
}

}  // namespace amortize
