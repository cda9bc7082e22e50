/*
 * Puts together the emulated PC that tests run a whole program on and reads back what reached its
 * screens. A test fills the key queue and file maps first, then both run methods go through
 * run_words into run_program. Afterwards screen_line reads the text console and read_text turns
 * pixels back into characters, so results compare as plain strings.
 */
#include "tests/test_support.h"

#include "display/display.h"
#include "intake/intake.h"
#include "platform/keyboard/scan_codes.h"
#include "text/font.h"

namespace ccd::test {
uint8_t ScriptedKeyboard::read_key() {
  // The scan code after a 0 belongs to the same key, so an extended key counts as one wait.
  if (!second_half_) ++waits;
  uint8_t byte = 0;
  if (!bytes.empty()) {
    byte = bytes.front();
    bytes.pop_front();
  } else {
    // An empty queue gives 0, then Alt+X's scan code on the next read, and so on in pairs.
    byte = second_half_ ? scan::kAltX : 0;
  }
  second_half_ = !second_half_ && byte == 0;
  return byte;
}

std::unique_ptr<ByteFile> MemoryFiles::open_binary(const std::string& name) {
  auto found = binary.find(name);
  if (found == binary.end()) return nullptr;
  return std::make_unique<MemoryByteFile>(found->second.bytes,
                                          found->second.error_after);
}

bool MemoryFiles::read_text(const std::string& name, std::string& out) {
  auto found = text.find(name);
  if (found == text.end()) return false;
  out = found->second;
  return true;
}

TestPc::TestPc() {
  files.text["special.cfg"] = "VGA640x480 5f\n";
  // The listener holds this, so the object has to stay where it was built.
  video.set_mode_listener(
      [this](const ModeInfo& mode) { blank_on_text_mode(console, mode); });
}

TestProgram::TestProgram() = default;

int run_words(State& st, System& sys, const std::vector<std::string>& words) {
  std::vector<std::string> args{std::string(sys.version.program)};
  args.insert(args.end(), words.begin(), words.end());
  // The pointers lead into args, which must be complete by now, as adding a word could move the
  // strings. One word gives a count of 2 and three pointers, the last null.
  std::vector<char*> argv;
  for (std::string& word : args) argv.push_back(word.data());
  argv.push_back(nullptr);
  try {
    return run_program(st, sys, static_cast<int>(args.size()), argv.data());
  } catch (const ProcessExit& exit) {
    return exit.status;
  }
}

int TestProgram::run(const std::vector<std::string>& words) {
  return run_words(st, sys, words);
}

void TestProgram::prepare_screen(bool wide) {
  allocate_buffer(st, machine.pc);
  st.size = 351937;  // a good file length: the panel's middle count stays short
  st.g_mode = wide ? kMode800x600 : kMode640x480;
  st.v_mode = wide ? 0x5C : 0x5F;
  st.factor = 100;
  settoppage(st);
  if (wide) set800page(st);
  initvgacard(st, machine.pc);
}

std::string TestProgram::line(int n) const {
  return screen_line(machine.console, n);
}

TestProgram4::TestProgram4() {
  // TestPc's constructor has already run and put special.cfg here; this program gets the driver
  // file instead.
  machine.files.text.clear();
  machine.files.text["SVGA256.BGI"] =
      "SVGA256 graphics driver\n2 640 480 5f\n3 800 600 5c\n";
}

int TestProgram4::run(const std::vector<std::string>& words) {
  return run_words(st, sys, words);
}

std::string TestProgram4::line(int n) const {
  return screen_line(machine.console, n);
}

std::string screen_line(const TextConsole& console, int n) {
  std::string text(console.line_text(n));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string read_text(const VideoAdapter& video, int x, int y, int n,
                      uint8_t colour) {
  std::string text;
  for (int cell = 0; cell < n; ++cell) {
    // Bit 7 is the leftmost pixel: a row lit at columns 0 and 7 becomes 0x81.
    Glyph lit{};
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (video.pixel(static_cast<uint16_t>(x + 8 * cell + c),
                        static_cast<uint16_t>(y + r)) == colour)
          lit[r] |= static_cast<uint8_t>(0x80 >> c);
    // A blank cell skips the font search; '?' starts it and remains if no glyph matches.
    char found = lit == Glyph{} ? ' ' : '?';
    for (int ch = 1; ch < 256 && found == '?'; ++ch) {
      const Glyph* glyph = glyph_for(static_cast<uint8_t>(ch));
      if (glyph && *glyph == lit) found = static_cast<char>(ch);
    }
    text += found;
  }
  return text;
}

}  // namespace ccd::test
