#include "platform/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/cp437.h"
#include "platform/key_words.h"
#include "platform/signals.h"
#include "platform/terminal_console_needs.h"

namespace platform {
namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kEscape = 0x1B;

// What a signal handler needs to give the terminal back and to take it again after a
// suspension: the terminal modes found at start and those of the program, the bytes
// that leave the alternate screen and those that enter it, prepared beforehand
// because a handler may only write() and tcsetattr().
struct TerminalRestore {
  volatile sig_atomic_t taken = 0;
  struct termios modes {};
  struct termios program_modes {};
  char bytes[512] = {};
  size_t length = 0;
  char resume_bytes[512] = {};
  size_t resume_length = 0;
};
TerminalRestore g_restore;
volatile sig_atomic_t g_resized = 0;
TerminalConsole* g_console = nullptr;
SCREEN* g_screen = nullptr;

// The extended keyboard reports that tell Ctrl-Enter from Enter: xterm's
// modifyOtherKeys and the kitty protocol's "disambiguate" flag. Terminals that know
// neither ignore both.
constexpr char kKeyReportsOn[] = "\x1b[>4;1m\x1b[>1u";
constexpr char kKeyReportsOff[] = "\x1b[<u\x1b[>4m";

// The signals that end the program, the terminal given back first. Under the address
// sanitizer its own handlers take SIGSEGV and SIGBUS, so that its report comes out.
#ifdef DORVEN_ADDRESS_SANITIZER
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGFPE};
#else
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
#endif

void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

void RestoreFromHandler() {
  if (!g_restore.taken) return;
  g_restore.taken = 0;
  WriteAll(g_restore.bytes, g_restore.length);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
}

void OnTerminationSignal(int signal_number) {
  if (NotedForKeyWait(signal_number)) return;  // the program saves its work first
  const int saved_errno = errno;
  RestoreFromHandler();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  errno = saved_errno;
}

void OnResize(int) { g_resized = 1; }

// Ctrl-Z or SIGTSTP: the shell's screen and modes back, stopped by the default
// action; on SIGCONT the program's screen and modes again, redrawn whole as after
// a resize (the size may have changed meanwhile too).
void OnSuspend(int) {
  const int saved_errno = errno;
  const bool taken = g_restore.taken;
  RestoreFromHandler();
  signal(SIGTSTP, SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until SIGCONT
  signal(SIGTSTP, OnSuspend);
  if (taken) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.program_modes);
    WriteAll(g_restore.resume_bytes, g_restore.resume_length);
    g_restore.taken = 1;
    g_resized = 1;
  }
  errno = saved_errno;
}

void CopyInto(const std::string& bytes, char* buffer, size_t capacity, size_t& length) {
  length = std::min(bytes.size(), capacity);
  std::memcpy(buffer, bytes.data(), length);
}

void InstallSignalHandlers() {
  struct sigaction terminate {};
  terminate.sa_handler = OnTerminationSignal;
  sigemptyset(&terminate.sa_mask);
  for (int signal_number : kTerminationSignals) sigaction(signal_number, &terminate, nullptr);
  // A program started where job control ignores SIGTSTP keeps it ignored.
  struct sigaction suspend {
  }, found{};
  sigaction(SIGTSTP, nullptr, &found);
  if (found.sa_handler != SIG_IGN) {
    suspend.sa_handler = OnSuspend;
    sigemptyset(&suspend.sa_mask);
    sigaction(SIGTSTP, &suspend, nullptr);
  }
}

void RestoreAtExit() {
  if (g_console != nullptr) g_console->Restore();
}

bool HasStringCapability(const char* value) { return value != nullptr && value != reinterpret_cast<const char*>(-1); }

void AppendCapability(std::string& out, const char* name) {
  const char* value = tigetstr(name);
  if (HasStringCapability(value)) out += value;
}

// What the terminal database says of the terminal type in TERM, read without
// writing anything to the terminal (newterm would already switch screens).
TerminalDescription DescribeTerminal() {
  TerminalDescription terminal;
  const char* type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') return terminal;
  terminal.type = type;
  int found = 0;
  const bool loaded = setupterm(type, STDOUT_FILENO, &found) == OK;
  // A hard-copy terminal is found but refused: it has no screen to address.
  terminal.described = loaded || found == 1;
  terminal.addresses_cursor = loaded && HasStringCapability(tigetstr("cup"));
  if (cur_term != nullptr) del_curterm(cur_term);
  return terminal;
}

// Terminals that understand the key-report requests or ignore them quietly; the
// Linux console and old vt terminals could show them as text.
bool WantsKeyReports() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  const std::string name = term;
  for (const char* family : {"xterm", "tmux", "screen", "rxvt", "kitty", "foot", "alacritty", "wezterm", "ghostty"}) {
    if (name.rfind(family, 0) == 0) return true;
  }
  return false;
}

bool NoColourWanted() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && no_colour[0] != '\0';
}

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) to curses colour numbers.
constexpr short kCursesOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a foreground and background; light grey on black (the PC's
// default, attribute 07h) falls on pair 0, which curses keeps for the default colours.
short PairFor(int foreground, int background, int foregrounds) {
  return static_cast<short>((background * foregrounds + foreground) ^ 0x07);
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(Clock& clock, std::string& error) {
  if (g_console != nullptr) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(clock));
  if (!console->TakeTerminal(error)) return nullptr;
  return console;
}

TerminalConsole::TerminalConsole(Clock& clock) : clock_(clock), key_poll_(clock) {}

TerminalConsole::~TerminalConsole() { Restore(); }

bool TerminalConsole::TakeTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  if (std::optional<std::string> refusal = WhyConsoleCannotDrive(DescribeTerminal())) {
    error = *refusal;
    return false;
  }
  // The character type only: numbers must keep their "." whatever the locale says.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    // The glyphs go out as UTF-8 whatever the locale says; terminals speak it.
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  if (tcgetattr(STDIN_FILENO, &g_restore.modes) != 0) {
    error = "cannot read the terminal's modes";
    return false;
  }
  // Our own resize handler, installed first so that curses does not add its own.
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);
  // Before the terminal is switched: a signal from here on gives it back.
  InstallSignalHandlers();

  g_screen = newterm(nullptr, stdout, stdin);
  if (g_screen == nullptr) {
    error = "unknown terminal type (TERM)";
    return false;
  }
  raw();  // every key reaches us, Ctrl-C, Ctrl-S and Ctrl-Z included
  noecho();
  nonl();
  meta(stdscr, TRUE);
  keypad(stdscr, FALSE);  // we decode the keys ourselves
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never cut a screen update short because keys wait
  leaveok(stdscr, FALSE);
  SetUpColours();
  erase();
  refresh();

  key_reports_ = WantsKeyReports();
  if (key_reports_) WriteAll(kKeyReportsOn, sizeof kKeyReportsOn - 1);

  std::string restore;
  if (key_reports_) restore += kKeyReportsOff;
  AppendCapability(restore, "sgr0");
  AppendCapability(restore, "cnorm");
  AppendCapability(restore, "rmcup");
  CopyInto(restore, g_restore.bytes, sizeof g_restore.bytes, g_restore.length);
  std::string resume;
  AppendCapability(resume, "smcup");
  if (key_reports_) resume += kKeyReportsOn;
  CopyInto(resume, g_restore.resume_bytes, sizeof g_restore.resume_bytes, g_restore.resume_length);
  // Read now: the terminal's description goes with the screen when it is given back.
  AppendCapability(bold_on_, "bold");
  AppendCapability(bold_off_, "sgr0");
  if (bold_off_.empty()) bold_on_.clear();  // a bold never switched off would stay on
  tcgetattr(STDIN_FILENO, &g_restore.program_modes);
  g_restore.taken = 1;

  g_console = this;
  taken_ = true;
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(RestoreAtExit);
    at_exit_registered = true;
  }
  speaker_ = std::make_unique<ConsoleSpeaker>(STDOUT_FILENO);
  return true;
}

void TerminalConsole::SetUpColours() {
  colours_ = ColourDepth::kNone;
  if (NoColourWanted() || !has_colors()) return;
  start_color();
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    colours_ = ColourDepth::kSixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours_ = ColourDepth::kEight;
  } else {
    return;
  }
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  const int foregrounds = colours_ == ColourDepth::kSixteen ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      const short pair = PairFor(foreground, background, foregrounds);
      if (pair == 0) continue;
      const short fg = static_cast<short>(kCursesOfPc[foreground & 7] + (foreground & 8));
      init_pair(pair, fg, kCursesOfPc[background]);
    }
  }
}

void TerminalConsole::Restore() {
  if (!taken_) return;
  taken_ = false;
  if (speaker_) speaker_->Stop();
  refresh();
  // The key reports belong to the alternate screen: switched off before leaving it.
  if (key_reports_) WriteAll(kKeyReportsOff, sizeof kKeyReportsOff - 1);
  curs_set(1);
  endwin();
  tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
  g_restore.taken = 0;
  for (int signal_number : kTerminationSignals) signal(signal_number, SIG_DFL);
  struct sigaction suspend {};
  sigaction(SIGTSTP, nullptr, &suspend);
  if (suspend.sa_handler == OnSuspend) signal(SIGTSTP, SIG_DFL);  // an ignored SIGTSTP stays so
  signal(SIGWINCH, SIG_DFL);
  delscreen(g_screen);
  g_screen = nullptr;
  g_console = nullptr;
}

void TerminalConsole::WriteBoldLine(std::string_view text) const {
  if (bold_on_.empty()) return;
  const std::string line = bold_on_ + std::string(text) + bold_off_ + "\n";
  WriteAll(line.data(), line.size());
}

// ---- Input ------------------------------------------------------------------

int TerminalConsole::MillisUntilEscapeTimeout() const {
  const std::optional<int64_t> deadline = decoder_.Deadline();
  if (!deadline) return -1;
  const int64_t left = *deadline - clock_.MonotonicMicros();
  return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

void TerminalConsole::DecodeReady() {
  const int64_t now = clock_.MonotonicMicros();
  while (std::optional<TerminalInput> input = decoder_.Next(now)) {
    // The raw terminal hands Ctrl-Z over as a key; it suspends as the shell's own would.
    if (input->kind == TerminalInput::Kind::kKey && input->key == KeyWordForCharacter(0x1A)) {
      raise(SIGTSTP);
      continue;
    }
    // While the size notice stands in for the screen the operator cannot see where a
    // key would go: it is refused now rather than kept to act unseen later. Only the
    // ways out work: Ctrl-C as the interrupt, ESC as the program's own quit.
    const bool key = input->kind == TerminalInput::Kind::kKey;
    if (key && !FitsScreen() && input->key == KeyWordForCharacter(kCtrlC)) {
      raise(SIGINT);
      continue;
    }
    if (key && !FitsScreen() && input->key == KeyWordForCharacter(kEscape) && NoteQuitForKeyWait()) continue;
    if (key && FitsScreen()) {
      keys_.push_back(input->key);
    } else {
      Beep();  // also a character code page 437 lacks: refused, never stored mangled
    }
  }
}

void TerminalConsole::ReadInput(int timeout_ms) {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  const int ready = poll(&input, 1, timeout_ms);
  if (ready <= 0) return;  // time out, or a signal (a resize) woke us
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), clock_.MonotonicMicros());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal is gone: end as a hang-up does, terminal modes restored.
    raise(SIGHUP);
  }
}

bool TerminalConsole::KeyReady() {
  if (g_resized) RedrawAfterResize();
  // What came since the last poll is read at the next one; a pending sequence's
  // timeout is looked at then too.
  if (keys_.empty() && key_poll_.Due()) {
    ReadInput(0);
    DecodeReady();
  }
  return !keys_.empty();
}

uint16_t TerminalConsole::ReadKey() {
  DecodeReady();
  while (keys_.empty()) {
    if (g_resized) RedrawAfterResize();
    ReadInput(MillisUntilEscapeTimeout());
    DecodeReady();
  }
  const uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalConsole::Idle(std::chrono::milliseconds max_wait) {
  const int64_t end = clock_.MonotonicMicros() + std::chrono::microseconds(max_wait).count();
  DecodeReady();
  while (keys_.empty()) {
    if (g_resized) RedrawAfterResize();
    if (TerminationAsked() != 0) return;  // the key wait that called us ends the program
    const int64_t left = end - clock_.MonotonicMicros();
    if (left <= 0) return;
    int timeout = static_cast<int>((left + 999) / 1000);
    const int escape = MillisUntilEscapeTimeout();
    if (escape >= 0 && escape < timeout) timeout = escape;
    ReadInput(timeout);
    DecodeReady();
  }
}

// ---- Output -----------------------------------------------------------------

bool TerminalConsole::FitsScreen() const { return LINES >= kScreenRows && COLS >= kScreenColumns; }

void TerminalConsole::Present(const ScreenMemory& screen, const Cursor& cursor) {
  if (!taken_) return;
  if (g_resized) RedrawAfterResize();
  wanted_ = screen;
  wanted_cursor_ = cursor;
  Draw(!shown_valid_);
}

void TerminalConsole::Draw(bool everything) {
  if (!FitsScreen()) {
    if (!notice_shown_) {
      erase();
      curs_set(0);
      // Row by row, so that a narrow terminal shows all of it.
      const std::string notice = "needs " + std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) +
                                 ", has " + std::to_string(COLS) + " x " + std::to_string(LINES) +
                                 ": enlarge the window, or ESC to quit";
      const size_t width = static_cast<size_t>(std::max(COLS, 1));
      for (size_t at = 0, row = 0; at < notice.size() && row < static_cast<size_t>(LINES); at += width, ++row) {
        mvaddnstr(static_cast<int>(row), 0, notice.c_str() + at, static_cast<int>(std::min(width, notice.size() - at)));
      }
      refresh();
      notice_shown_ = true;
    }
    shown_valid_ = false;
    return;
  }
  if (notice_shown_) {
    erase();
    notice_shown_ = false;
    everything = true;
  }
  bool changed = everything;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = wanted_.At(row, column);
      if (!everything && cell == shown_.At(row, column)) continue;
      changed = true;
      attr_t attributes = A_NORMAL;
      short pair = 0;
      uint8_t ch = cell.ch;
      const int foreground = cell.attr & 0x0F, background = (cell.attr >> 4) & 0x07;  // blink bit ignored
      if (colours_ == ColourDepth::kSixteen) {
        pair = PairFor(foreground, background, 16);
      } else if (colours_ == ColourDepth::kEight) {
        pair = PairFor(foreground & 7, background, 8);
        if (foreground & 8) attributes |= A_BOLD;
      } else {
        // Monochrome as the PC's monochrome adapter reads attributes: 70h reversed,
        // 01h underlined, 00h hidden, the intensity bit bold.
        if ((cell.attr & 0x77) == 0x70) attributes |= A_REVERSE;
        if ((cell.attr & 0x77) == 0x01) attributes |= A_UNDERLINE;
        if ((cell.attr & 0x77) == 0x00) ch = ' ';
        if (cell.attr & 0x08) attributes |= A_BOLD;
      }
      const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), L'\0'};
      cchar_t character;
      setcchar(&character, glyph, attributes, pair, nullptr);
      mvadd_wch(row - 1, column - 1, &character);
    }
  }
  if (everything || wanted_cursor_ != shown_cursor_) changed = true;
  if (!changed) return;
  switch (wanted_cursor_.shape) {
    case CursorShape::kOff: curs_set(0); break;
    case CursorShape::kLine: curs_set(1); break;
    case CursorShape::kHalf: curs_set(2); break;
  }
  move(wanted_cursor_.row - 1, wanted_cursor_.column - 1);
  refresh();
  shown_ = wanted_;
  shown_cursor_ = wanted_cursor_;
  shown_valid_ = true;
}

void TerminalConsole::RedrawAfterResize() {
  g_resized = 0;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  // After a suspension the terminal's cursor and colours are the shell's: curses is
  // told so by a shape and an attribute it must send out again.
  curs_set(0);
  curs_set(1);
  vid_attr(A_NORMAL, 0, nullptr);
  clearok(curscr, TRUE);
  erase();
  notice_shown_ = false;
  shown_valid_ = false;
  Draw(true);
}

void TerminalConsole::Beep() {
  if (taken_) beep();
}

void TerminalConsole::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void TerminalConsole::PlayTone(int hertz) {
  if (speaker_ && speaker_->Available()) {
    speaker_->Start(hertz);
  } else if (burst_.StartsBurst(clock_.MonotonicMicros())) {
    Beep();
  }
}

void TerminalConsole::StopTone() {
  if (speaker_) speaker_->Stop();
  burst_.NoteStop(clock_.MonotonicMicros());
}

}  // namespace platform
