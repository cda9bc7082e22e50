#include "host/web/page_calls.h"

#include <emscripten.h>

// Each call goes to a function the page's script sets on the module
// object. The key wait returns a promise; Asyncify suspends the whole
// program until it settles.

EM_JS(void, ccd_js_show_frame, (const uint8_t* rgba, int width, int height),
      { Module["ccdShowFrame"](rgba, width, height); });

EM_JS(void, ccd_js_show_console,
      (const char* text, int length, const uint8_t* attributes),
      { Module["ccdShowConsole"](UTF8ToString(text, length), attributes); });

EM_JS(void, ccd_js_set_text_colours, (const uint8_t* rgb),
      { Module["ccdSetTextColours"](rgb); });

EM_JS(void, ccd_js_show_screen_text, (const char* text, int length),
      { Module["ccdShowScreenText"](UTF8ToString(text, length)); });

EM_JS(void, ccd_js_notice, (const char* text, int length),
      { Module["ccdNotice"](UTF8ToString(text, length)); });

EM_ASYNC_JS(int, ccd_js_wait_key, (), { return await Module["ccdWaitKey"](); });

namespace ccd {

void page_show_frame(const uint8_t* rgba, int width, int height) {
  ccd_js_show_frame(rgba, width, height);
}

void page_show_console(std::string_view text, const uint8_t* attributes) {
  ccd_js_show_console(text.data(), static_cast<int>(text.size()), attributes);
}

void page_set_text_colours(const uint8_t* rgb) { ccd_js_set_text_colours(rgb); }

void page_show_screen_text(std::string_view lines) {
  ccd_js_show_screen_text(lines.data(), static_cast<int>(lines.size()));
}

void page_notice(std::string_view text) {
  ccd_js_notice(text.data(), static_cast<int>(text.size()));
}

int page_wait_key() { return ccd_js_wait_key(); }

}  // namespace ccd
