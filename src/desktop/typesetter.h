// Measures, wraps and renders text in the host's font or in a view's own. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/files.h"
#include "desktop/sdl.h"
#include "engine/widgets.h"

struct _TTF_Font;

namespace Pexa::Desktop {

class Typesetter {
 public:
  // Reads the host's font, a TrueType file or collection. Throws IoError.
  explicit Typesetter(const fs::path& font_file);
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;
  ~Typesetter();

  // Sizes are in pixels: the style's size times `scale`. Each throws IoError when a view's own
  // font cannot be read.

  int LineHeight(const Engine::TextStyle& style, float scale);
  int Width(const Engine::TextStyle& style, float scale, std::string_view text);

  // Breaks text into lines no wider than `width`: at line feeds, after spaces, and between any two
  // characters but the letters and digits of a Latin word, which move to the next line whole
  // unless the word alone is too wide; a Chinese closing mark such as "，" never begins a line.
  // Each line holds at least one character. The lines point into `text`.
  std::vector<std::string_view> Wrap(const Engine::TextStyle& style, float scale,
                                     std::string_view text, int width);

  // One line, in the style's colour; null for an empty line.
  Surface Render(const Engine::TextStyle& style, float scale, std::string_view line);

  // Forgets the wrapped texts that were not asked for since the last call. Wrap remembers its
  // answers, since a long text is laid out and drawn in every frame.
  void EndFrame();

 private:
  struct CloseFont {
    void operator()(_TTF_Font* font) const;
  };
  using FontHandle = std::unique_ptr<_TTF_Font, CloseFont>;

  struct Wrapped {
    std::vector<std::pair<size_t, size_t>> lines;  // the start and length of each
    bool used = true;
  };

  _TTF_Font& FontFor(const Engine::TextStyle& style, float scale);
  static std::vector<std::pair<size_t, size_t>> Break(_TTF_Font& font, std::string_view text,
                                                      int width);

  std::string host_font_;
  // Each entry keeps its asset, whose bytes the font reads from, and so its address unique.
  std::map<std::pair<const Engine::Font*, int>,
           std::pair<std::shared_ptr<const Engine::Font>, FontHandle>>
      fonts_;
  // By font, width and text.
  std::unordered_map<std::string, Wrapped> wrapped_;
};

}  // namespace Pexa::Desktop
