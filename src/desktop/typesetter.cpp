/*
 * Lays out and draws text with SDL_ttf. Styles become open fonts through FontFor, which opens each
 * font and size on first need and keeps it in fonts_. Wrap caches the line offsets that Break
 * finds in wrapped_, under keys that contain the font's address, so emptying fonts_ must empty
 * wrapped_ too. EndFrame ages that cache and belongs after the frame's last Wrap.
 */
#include "desktop/typesetter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <SDL_ttf.h>

#include "base/text.h"
#include "desktop/characters.h"
#include "desktop/layout.h"

namespace Pexa::Desktop {
namespace {

// The length in bytes of the first `count` characters.
size_t PrefixBytes(std::string_view text, int count) {
  // Stops at the end of a text with fewer characters; a count of 0 gives 0.
  size_t end = 0;
  for (; end < text.size() && count > 0; --count) end = NextCharacter(text, end);
  return end;
}

// Counts ASCII punctuation as well as letters and digits, so "3.5%" moves as one word. Bytes of
// multi-byte UTF-8 characters are 0x80 or more and never match.
bool InLatinWord(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  return c >= 0x21 && c < 0x80;
}

// Chinese punctuation that must not begin a line.
bool StartsWithClosingMark(std::string_view text) {
  constexpr std::array<std::string_view, 17> kMarks = {"，", "。", "、", "：", "；", "！",
                                                       "？", "）", "》", "」", "』", "】",
                                                       "〕", "〉", "”",  "’",  "…"};
  return std::ranges::any_of(kMarks,
                             [text](std::string_view mark) { return text.starts_with(mark); });
}

// Where a line that must end before `fit` best ends: before a Latin word that would be cut, or
// one character early when a closing mark would begin the next line.
size_t BreakBefore(std::string_view text, size_t fit) {
  // The rest fits whole. This also keeps text[fit] below in range.
  if (fit >= text.size()) return fit;
  // With room for two characters of "你好，", fit is 6 and the mark comes next, so the line ends at 3
  // and "好，" begins the next one. A result of 0 would take nothing from the text, hence the
  // fallback to fit.
  if (StartsWithClosingMark(text.substr(fit))) {
    const size_t start = PreviousCharacter(text, fit);
    return start > 0 ? start : fit;
  }
  if (!InLatinWord(text[fit]) || !InLatinWord(text[fit - 1])) return fit;
  // In "see window" with fit 6, the cut falls inside "window" and start walks back to 4. A word
  // that reaches back to 0 is cut at fit.
  size_t start = fit;
  while (start > 0 && InLatinWord(text[start - 1])) --start;
  return start > 0 ? start : fit;
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// SDL_ttf wants a terminating null, which a view need not have. The temporary lives until the end
// of the calling expression.
std::string Terminated(std::string_view text) { return std::string(text); }

}  // namespace

void Typesetter::CloseFont::operator()(_TTF_Font* font) const { TTF_CloseFont(font); }

Typesetter::Typesetter(const fs::path& font_file) : host_font_(ReadFile(font_file)) {
  if (TTF_Init() != 0) throw SdlError("cannot start the text renderer");
}

Typesetter::~Typesetter() {
  // Fonts must be closed while SDL_ttf still runs; the members' own destructors would run only
  // after TTF_Quit.
  fonts_.clear();
  TTF_Quit();
}

int Typesetter::LineHeight(const Engine::TextStyle& style, float scale) {
  return TTF_FontLineSkip(&FontFor(style, scale));
}

int Typesetter::Width(const Engine::TextStyle& style, float scale, std::string_view text) {
  int width = 0;
  if (!text.empty())
    TTF_SizeUTF8(&FontFor(style, scale), Terminated(text).c_str(), &width, nullptr);
  return width;
}

std::vector<std::string_view> Typesetter::Wrap(const Engine::TextStyle& style, float scale,
                                               std::string_view text, int width) {
  // A negative width would turn into a huge size_t in Break.
  width = std::max(width, 1);
  TTF_Font& font = FontFor(style, scale);
  // The font's address stands for both the asset and the pixel size.
  std::string key = fmt::format("{}:{}:{}:", static_cast<const void*>(&font), width, text.size());
  key += text;
  auto [entry, added] = wrapped_.try_emplace(std::move(key));
  entry->second.used = true;
  if (added) entry->second.lines = Break(font, text, width);
  // The cache holds offsets because a later call may pass the same text from another address; the
  // views are cut from the text given now.
  std::vector<std::string_view> lines;
  for (const auto& [start, length] : entry->second.lines)
    lines.push_back(text.substr(start, length));
  return lines;
}

void Typesetter::EndFrame() {
  // A text last used in frame 1 survives that frame's call with its flag cleared, and goes at the
  // end of frame 2.
  std::erase_if(wrapped_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, wrapped] : wrapped_) wrapped.used = false;
}

std::vector<std::pair<size_t, size_t>> Typesetter::Break(_TTF_Font& font, std::string_view text,
                                                         int width) {
  // No glyph is narrower than a fifth of the size, so a line holds at most so many characters; a
  // paragraph is measured that much at a time, as measuring reads all it is given.
  const size_t most_per_line = static_cast<size_t>(width / std::max(TTF_FontHeight(&font) / 5, 1));
  std::vector<std::pair<size_t, size_t>> lines;
  const auto add = [&](std::string_view line) {
    lines.emplace_back(static_cast<size_t>(line.data() - text.data()), line.size());
  };
  for (std::string_view rest : Split(text, '\n')) {
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    if (rest.empty()) add(rest);
    while (!rest.empty()) {
      size_t fit = 0;
      // At width 400 and font height 20, most_per_line is 100 and the first window 108 characters.
      // If the whole window fits, the line might go on, so the window doubles until the text
      // overflows or ends.
      for (size_t characters = most_per_line + 8;; characters *= 2) {
        const size_t window =
            PrefixBytes(rest, static_cast<int>(std::min<size_t>(characters, INT32_MAX)));
        int extent = 0;
        int count = 0;
        TTF_MeasureUTF8(&font, Terminated(rest.substr(0, window)).c_str(), width, &extent, &count);
        fit = PrefixBytes(rest, count);
        if (fit < window || window == rest.size()) break;
      }
      // Taking at least one character, even one wider than the line, makes the loop end and gives
      // BreakBefore the non-zero fit it relies on.
      const size_t end = BreakBefore(rest, std::max(fit, PrefixBytes(rest, 1)));
      add(WithoutTrailingSpaces(rest.substr(0, end)));
      // Spaces at a break belong to neither line, while those that open a paragraph stay.
      rest.remove_prefix(end);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
  }
  return lines;
}

Surface Typesetter::Render(const Engine::TextStyle& style, float scale, std::string_view line) {
  if (line.empty()) return nullptr;
  const SDL_Color color{style.color.r, style.color.g, style.color.b, 255};
  Surface rendered(TTF_RenderUTF8_Blended(&FontFor(style, scale), Terminated(line).c_str(), color));
  if (!rendered) throw SdlError("cannot draw a text");
  SDL_SetSurfaceAlphaMod(rendered.get(), style.color.a);
  return rendered;
}

_TTF_Font& Typesetter::FontFor(const Engine::TextStyle& style, float scale) {
  const int size = std::clamp(WholePixel(std::round(style.size * scale)), 1, 1000);
  // Resizing the window changes every size at once, so the old ones go together.
  constexpr size_t kMostFonts = 48;
  // Clearing invalidates every font reference handed out before, so none may be kept across calls.
  if (fonts_.size() >= kMostFonts && !fonts_.contains({style.font.get(), size})) {
    wrapped_.clear();
    fonts_.clear();
  }
  // A miss inserts an empty entry, which the failure path below has to erase again.
  auto& [asset, font] = fonts_[{style.font.get(), size}];
  if (font) return *font;
  const std::string& data = style.font ? style.font->Data() : host_font_;
  if (data.size() > std::numeric_limits<int>::max()) throw IoError("the font is too large");
  // The stream reads the bytes in place, so they must outlive the font: host_font_ is a member,
  // and the entry holds on to an asset. The 1 makes SDL_ttf close the stream.
  font.reset(TTF_OpenFontIndexRW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1,
                                 size, 0));
  if (!font) {
    fonts_.erase({style.font.get(), size});
    throw SdlError(style.font ? fmt::format("cannot read the font {}", style.font->Name())
                              : "cannot read the host's font");
  }
  asset = style.font;
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
  return *font;
}

}  // namespace Pexa::Desktop
