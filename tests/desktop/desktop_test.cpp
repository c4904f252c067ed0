/*
 * Runs the desktop host on a temporary folder: a test writes views as JSON and other assets there,
 * instantiates them, feeds SDL events, runs frames on a clock it steps itself, and looks at
 * screenshot pixels or component state. Unless anchored elsewhere, views place things from the
 * centre with y upwards, while pixels and mouse positions count from the top left. On the default
 * screen a unit of a 1280 by 720 canvas is one pixel, so position [0, 100] has its centre at pixel
 * 640, 260. Sound and other processes are waited for in real time.
 */
#include <array>
#include <chrono>
#include <cstring>
#include <span>
#include <thread>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "app/debug_panel.h"
#include "base/raii.h"
#include "base/text.h"
#include "desktop/desktop_host.h"
#include "desktop/layout.h"
#include "desktop/typesetter.h"
#include "engine/input.h"
#include "engine/media.h"
#include "engine/view_template.h"
#include "engine/widgets.h"
#include "support/temporary_folder.h"

namespace Pexa::Desktop {
namespace {

using Engine::Color;
using Engine::ScreenSize;
using ::testing::ElementsAre;

// The colour where nothing is drawn. Its channels add up to 30 + 36 + 48 = 114, so it counts as
// dark in IsDark.
constexpr Color kBackground{0x1E, 0x24, 0x30};

// A rectangle of pixels, from its left, top, right and bottom edges.
struct Box {
  // The left and top edges belong to the box, the right and bottom ones lie just past it: one
  // pixel at 3, 4 is {3, 4, 4, 5}.
  int left;
  int top;
  int right;
  int bottom;
};

// A screenshot, read back from its PNG file.
class Picture {
 public:
  explicit Picture(const fs::path& file) {
    int channels = 0;
    // Asks for three channels whatever the file has, which the step of 3 in At relies on; the
    // file's own count lands in channels and is not used.
    pixels_.reset(stbi_load(file.c_str(), &width_, &height_, &channels, 3));
    if (!pixels_) throw FormatError("{} is no PNG file", file.string());
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  Color At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
      throw RangeError("{},{} is off the picture", x, y);
    const stbi_uc* pixel = pixels_.get() + (static_cast<ptrdiff_t>(y) * width_ + x) * 3;
    return {pixel[0], pixel[1], pixel[2]};
  }

  // The smallest box around the pixels inside `area` that match.
  template <class Predicate>
  std::optional<Box> Bounds(Box area, Predicate matches) const {
    // Grows from the first match to take in each later one, with right and bottom one past the
    // last pixel. Nothing found gives an empty result, and an area reaching off the picture throws
    // from At.
    std::optional<Box> bounds;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (!matches(At(x, y))) continue;
        if (!bounds) bounds = Box{x, y, x + 1, y + 1};
        bounds = Box{std::min(bounds->left, x), std::min(bounds->top, y),
                     std::max(bounds->right, x + 1), std::max(bounds->bottom, y + 1)};
      }
    }
    return bounds;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  CHandle<stbi_uc, stbi_image_free> pixels_;
};

// A PNG file of RGBA pixels.
std::string Png(std::span<const uint8_t> pixels, int width, int height) {
  std::string png;
  // The encoder may hand over its output in several parts, so each is appended. The last argument
  // is the bytes in a row, four a pixel.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
      },
      &png, width, height, 4, pixels.data(), width * 4);
  return png;
}

// A WAV file of 16-bit samples, one channel, 8000 a second.
std::string Wav(const std::vector<int16_t>& samples, uint16_t format = 1) {
  // WAV numbers are little-endian: field(8000, 4), or 0x1F40, gives the bytes 40 1F 00 00.
  const auto field = [](uint32_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>(value >> (8 * i) & 0xFF);
    return text;
  };
  std::string data;
  for (const int16_t sample : samples) data += field(static_cast<uint16_t>(sample), 2);
  // 8000 samples of 2 bytes make 16000 bytes a second and 2 a frame; the six fields add up to the
  // 16 bytes stated as the chunk's size. The format argument lets a test write one the player
  // refuses.
  const std::string format_chunk = field(format, 2) + field(1, 2) + field(8000, 4) +
                                   field(16000, 4) + field(2, 2) + field(16, 2);
  const std::string chunks = "WAVEfmt " + field(16, 4) + format_chunk + "data" +
                             field(static_cast<uint32_t>(data.size()), 4) + data;
  // The RIFF size counts all that follows it, the WAVE mark included, so it is taken after the
  // chunks are put together.
  return "RIFF" + field(static_cast<uint32_t>(chunks.size()), 4) + chunks;
}

// Waits, in real time, for something that another process or thread does. Throws, which fails the
// test, when it has not happened in a minute.
template <class Condition>
void AwaitReal(Condition condition) {
  // A steady clock, since the wall clock may be set while waiting and the host's stepped clock
  // moves just when a test advances it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) throw Error("it never happened");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Fits dark text on a light ground; the bare background would match too, so the area searched must
// not include it.
bool IsDark(Color color) { return color.r + color.g + color.b < 240; }
bool IsLight(Color color) { return color.r > 200 && color.g > 200 && color.b > 200; }

// The styles that the views below use are looked up in the resources named by PEXA_RESOURCES; the
// test's own folder holds what PutResource writes.
Engine::HostInfo InfoIn(const fs::path& root) {
  return {.persistent_data_folder = root / "data",
          .resource_folders = {root / "resources", PEXA_RESOURCES},
          .app_name = "Desktop Test",
          .package_name = "com.example.desktop"};
}

// Counts what the host tells a component.
class Probe : public Engine::Component {
 public:
  std::vector<bool> focus_changes;
  int pointer_exits = 0;

 protected:
  void OnFocus(bool has_focus) override { focus_changes.push_back(has_focus); }
  void OnPointerExit() override { ++pointer_exits; }
};

class DesktopTest : public ::testing::Test {
 protected:
  // The folder is declared first, so its path exists when the host is built, and WithoutDisplay
  // runs while the arguments are evaluated, which sets the video driver before the host starts
  // SDL.
  explicit DesktopTest(ScreenSize screen = {}, bool headless = true)
      : host(InfoIn(folder.Path()), {.screen = screen,
                                     .headless = WithoutDisplay(headless),
                                     .fps = 0,
                                     .opener = (folder.Path() / "opener").string(),
                                     .clock = Engine::HeadlessHost::Clock::Stepped}) {}

  // Ends the engine while the host and the members of a derived fixture still exist.
  void TearDown() override { runtime.reset(); }

  // SDL's dummy video driver stands in for a display, so a window opens without one.
  static bool WithoutDisplay(bool headless) {
    // Replaces a value set before, such as the absent driver left in the environment by another
    // test.
    if (!headless) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    return headless;
  }

  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // 1/64 is exact in binary, so the frame times add up without rounding: 64 frames are one
      // second.
      host.AdvanceClock(1.0 / 64);
      host.RunFrame(*runtime);
    }
  }

  void PutResource(std::string_view file_name, std::string_view content) {
    Testing::PutFile(folder.Path() / "resources" / file_name, content);
  }

  // Takes a screenshot. With PEXA_SCREENSHOTS set, a copy goes to that folder, to be looked at.
  Picture Shot(std::string_view name) {
    const fs::path file = folder.Path() / "shots" / fmt::format("{}.png", name);
    host.Screenshot(file);
    if (const char* keep = std::getenv("PEXA_SCREENSHOTS")) {
      fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
    }
    return Picture(file);
  }

  // SDL gives 1 for an event put in the queue, 0 for a filtered one and a negative number on an
  // error. A failed assertion leaves just this function, and the caller goes on.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  void ClickAt(int x, int y) {
    SDL_Event event{};
    event.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_LEFT, .x = x, .y = y};
    // Queued without a frame of its own, so press and release are handled in the same frame.
    Push(event);
    event.button.type = SDL_MOUSEBUTTONUP;
    Send(event);
  }

  // Presses, moves with the button held, and lets go.
  void Drag(int x, int from_y, int to_y) {
    SDL_Event event{};
    event.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_LEFT, .x = x, .y = from_y};
    Push(event);
    // The held button is part of the motion event, and without it this would be a plain move.
    event.motion = {.type = SDL_MOUSEMOTION, .state = SDL_BUTTON_LMASK, .x = x, .y = to_y};
    Push(event);
    event.button = {.type = SDL_MOUSEBUTTONUP, .button = SDL_BUTTON_LEFT, .x = x, .y = to_y};
    Send(event);
  }

  void MoveTo(int x, int y) {
    SDL_Event event{};
    event.motion = {.type = SDL_MOUSEMOTION, .x = x, .y = y};
    Send(event);
  }

  void PressKey(SDL_Keycode key) {
    SDL_Event event{};
    event.key = {.type = SDL_KEYDOWN, .keysym = {.sym = key}};
    Send(event);
  }

  // What the player typed, or what the input method is composing.
  void Type(std::string_view text) { SendText(SDL_TEXTINPUT, text); }
  void Compose(std::string_view text) { SendText(SDL_TEXTEDITING, text); }

  void SendText(SDL_EventType type, std::string_view text) {
    SDL_Event event{};
    event.type = type;
    char* field = type == SDL_TEXTINPUT ? event.text.text : event.edit.text;
    // copy adds no terminator; the event was zeroed and one byte is left over, so the text still
    // ends. Longer text is cut at that size, even inside a character.
    text.copy(field, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    Send(event);
  }

  // Pushes the event, and runs the frame that handles it.
  void Send(SDL_Event event) {
    Push(event);
    Frame();
  }

  void Wheel(int x, int y, float notches) {
    SDL_Event event{};
    event.wheel = {.type = SDL_MOUSEWHEEL, .preciseY = notches, .mouseX = x, .mouseY = y};
    Send(event);
  }

  // These three stand in the order they depend on each other: the host takes its paths from the
  // folder and the runtime is built on the host, and they are destroyed the other way round.
  Testing::TemporaryFolder folder;
  DesktopHost host;
  std::optional<Engine::Runtime> runtime{std::in_place, host};
};

TEST(DesktopHostTest, WithoutADisplayOrAFontItSaysSoAndAHeadlessHostStillRuns) {
  const Testing::TemporaryFolder folder;
  // Without a display SDL would draw off screen, where no one sees the window.
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_THAT([&] { DesktopHost(InfoIn(folder.Path()), {}); },
              ::testing::ThrowsMessage<IoError>(::testing::HasSubstr("no display")));
  ::setenv("SDL_VIDEODRIVER", "absent", 1);
  EXPECT_THAT([&] { DesktopHost(InfoIn(folder.Path()), {}); },
              ::testing::ThrowsMessage<IoError>(::testing::HasSubstr("SDL")));
  EXPECT_THAT(
      [&] { DesktopHost(InfoIn(folder.Path()), {.headless = true, .font_file = "absent.ttf"}); },
      ::testing::ThrowsMessage<IoError>(::testing::HasSubstr("absent.ttf")));
  // The driver is still set to the absent one here, so a headless host must do without it.
  DesktopHost host(InfoIn(folder.Path()), {.headless = true, .fps = 0});
  Engine::Runtime runtime(host);
  EXPECT_TRUE(host.RunFrame(runtime));
  EXPECT_EQ(host.Screen().width, 1280);
}

TEST(TypesetterTest, LinesBreakBetweenCharactersButNotInsideWordsOrBeforeClosingMarks) {
  Typesetter typesetter(DesktopOptions().font_file);
  const Engine::TextStyle style;
  struct Case {
    std::string_view text;
    std::string_view as_wide_as;  // what just fits on a line
    std::vector<std::string_view> lines;
  };
  // In the second case 一二三四 fits, but the comma would then begin the next line, so 四 moves down
  // with it. In the fourth a word too long for a line is split. An empty sample gives a width of
  // 1, and x still gets a line of its own.
  for (const Case& test : std::initializer_list<Case>{
           {"一二三四五六七八", "一二三四五", {"一二三四五", "六七八"}},
           {"一二三四，五六", "一二三四", {"一二三", "四，五六"}},
           {"ab hello world", "ab hello wo", {"ab hello", "world"}},
           {"abcdefghijkl", "abcdef", {"abcdef", "ghijkl"}},
           {"登录 Login\n\n第二段", "登录 Login", {"登录 Login", "", "第二段"}},
           {"x", "", {"x"}},
           {"  缩进 of a paragraph", "  缩进 of a para", {"  缩进 of a", "paragraph"}},
       }) {
    const int width = typesetter.Width(style, 1, test.as_wide_as) + 1;
    EXPECT_EQ(typesetter.Wrap(style, 1, test.text, width), test.lines) << test.text;
    // A second time from what it remembers, and again once that is forgotten.
    EXPECT_EQ(typesetter.Wrap(style, 1, test.text, width), test.lines) << test.text;
    // The first call ends a frame in which the text was used, the second one in which it was not,
    // so two are needed before it is forgotten.
    typesetter.EndFrame();
    typesetter.EndFrame();
    EXPECT_EQ(typesetter.Wrap(style, 1, test.text, width), test.lines) << test.text;
  }
}

// Where a view's boxes land on a screen of each shape.
struct ScalingCase {
  ScreenSize screen;
  Box middle;
  Box corner;
};

class ScalingTest : public DesktopTest, public ::testing::WithParamInterface<ScalingCase> {
 protected:
  ScalingTest() : DesktopTest(GetParam().screen) {}
};

TEST_P(ScalingTest, TheCanvasFitsItsReferenceOnTheScreenAndLaterSiblingsLieOnTop) {
  PutResource("Views/Scaled.json", R"({
    "components": {"Canvas": {}, "CanvasScaler": {"referenceResolution": [1280, 720]}},
    "children": {
      "Middle": {"size": [640, 360], "components": {"Image": {"color": "#FF0000"}}},
      "Corner": {"anchor": [0, 1, 0, 1], "position": [60, -60], "size": [100, 100],
                 "portrait": {"anchor": [1, 0, 1, 0], "position": [-60, 60]},
                 "components": {"Image": {"color": "#0000FF"}}},
      "Over": {"size": [20, 20], "components": {"Image": {"color": "#00FF00"}}}}})");
  Engine::Instantiate("Views/Scaled");
  const Picture shot = Shot(GetParam().screen.IsPortrait() ? "scaled-portrait" : "scaled");
  ASSERT_EQ(shot.Width(), GetParam().screen.width);
  for (const auto& [box, color] : {std::pair{GetParam().middle, Color{255, 0, 0}},
                                   std::pair{GetParam().corner, Color{0, 0, 255}}}) {
    for (const int x : {box.left, box.right}) {
      for (const int y : {box.top, box.bottom}) {
        // Two or three pixels either side of an edge leave room for rounding: inside, the box's
        // colour is expected; the same distance outside, the background. The right and bottom
        // edges take -3 since they lie one past the last pixel.
        const int inward_x = x == box.left ? 2 : -3;
        const int inward_y = y == box.top ? 2 : -3;
        EXPECT_EQ(shot.At(x + inward_x, y + inward_y), color) << x << "," << y;
        EXPECT_EQ(shot.At(x - inward_x, y - inward_y), kBackground) << x << "," << y;
      }
    }
  }
  // Over is the last child and shares the centre with Middle, so its green covers the red.
  const int centre_x = GetParam().screen.width / 2;
  const int centre_y = GetParam().screen.height / 2;
  EXPECT_EQ(shot.At(centre_x, centre_y), (Color{0, 255, 0}));
}

// In portrait a unit is 720 / 1280 = 0.5625 pixels. Middle is then 360 by 202.5 around 360, 640,
// which is 539 to 741 from top to bottom after rounding. Corner changes to the lower right: its
// centre is 33.75 pixels in from both edges and it is 56.25 wide, so 658 to 714 and 1218 to 1274.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalingTest,
    ::testing::Values(ScalingCase{{1280, 720}, {320, 180, 960, 540}, {10, 10, 110, 110}},
                      // 0.5625 pixels a unit: the width decides.
                      ScalingCase{{720, 1280}, {180, 539, 540, 741}, {658, 1218, 714, 1274}}),
    [](const auto& info) { return info.param.screen.IsPortrait() ? "Portrait" : "Landscape"; });

class ViewTest : public DesktopTest {
 protected:
  // Other views take this canvas over through "use" and add their children. The raycaster is what
  // lets it receive clicks.
  ViewTest() {
    PutResource("Views/Canvas.json", R"({
      "components": {"Canvas": {}, "CanvasScaler": {"referenceResolution": [1280, 720]},
                     "GraphicRaycaster": {}}})");
  }
};

TEST_F(ViewTest, ButtonsPicturesAndWrappedTextStayInsideTheirRectangles) {
  // Red and green over blue and nothing.
  const std::array<uint8_t, 16> quarters = {255, 0, 0,   255, 0, 255, 0, 255,
                                            0,   0, 255, 255, 0, 0,   0, 0};
  PutResource("Icons/Quarters.png", Png(quarters, 2, 2));
  PutResource("Icons/Broken.png", "not a picture");
  PutResource("Views/Texts.json", R"({"use": "Views/Canvas", "children": {
    "Icon": {"position": [-500, 250], "size": [100, 100],
             "components": {"Image": {"sprite": "Icons/Quarters"}}},
    "Bad": {"position": [-350, 250], "size": [100, 100],
            "components": {"Image": {"sprite": "Icons/Broken"}}},
    "Busy": {"use": "Styles/Spinner", "position": [500, 250]},
    "Off": {"use": "Styles/Button", "position": [0, 100], "components": {"Button": {"interactable": false}},
            "children": {"Text": {"components": {"Text": {"text": "已售罄"}}}}},
    "Ok": {"use": "Styles/Button", "position": [0, 200],
           "children": {"Text": {"components": {"Text": {"text": "登录 Login"}}}}},
    "Paper": {"position": [0, -100], "size": [400, 300],
              "components": {"Image": {"color": "#FFFFFF"}},
              "children": {"Note": {"anchor": [0, 0, 1, 1], "size": [-100, -100],
                "components": {"Text": {"align": "topLeft", "fontSize": 24, "color": "#1B2433",
                  "text": "这是一段很长的说明文字，必须在框里换行。It wraps between words too."}}}}}}})");
  Engine::Instantiate("Views/Texts");
  const Picture shot = Shot("texts");

  // The icon spans 90..190 by 60..160.
  EXPECT_EQ(shot.At(95, 65), (Color{255, 0, 0}));
  EXPECT_EQ(shot.At(185, 65), (Color{0, 255, 0}));
  EXPECT_EQ(shot.At(95, 155), (Color{0, 0, 255}));
  EXPECT_EQ(shot.At(185, 155), kBackground);
  // Halfway between green and the transparent pixel. Mixing the transparent pixel's black into the
  // colour would give about 127 / 2 + 36 / 2 = 82, while green at half strength over the
  // background gives about 146.
  EXPECT_GT(shot.At(185, 110).g, 120) << "no dark fringe where the picture fades out";
  EXPECT_EQ(shot.At(85, 65), kBackground);
  EXPECT_EQ(shot.At(290, 110), kBackground) << "a picture that cannot be read is left out";

  // The button spans 520..760 by 128..192.
  EXPECT_EQ(shot.At(528, 160), (Color{0x25, 0x63, 0xEB}));
  EXPECT_EQ(shot.At(752, 135), (Color{0x25, 0x63, 0xEB}));
  const Color off = shot.At(528, 260);
  EXPECT_LT(off.r + off.g + off.b, 0x25 + 0x63 + 0xEB)
      << "a button that cannot be pressed is dimmed";
  // The area is wider than the button, so a label that ran over its edges would be caught. The
  // limits below keep it 20 pixels inside at the sides and 8 at the top and bottom.
  const auto label = shot.Bounds({500, 100, 780, 220}, IsLight);
  ASSERT_TRUE(label);
  EXPECT_GT(label->left, 540);
  EXPECT_LT(label->right, 740);
  EXPECT_GT(label->top, 136);
  EXPECT_LT(label->bottom, 184);

  // The note spans 490..790 by 360..560, on paper from 440..840 by 310..610.
  const auto note = shot.Bounds({440, 310, 840, 610}, IsDark);
  ASSERT_TRUE(note);
  EXPECT_GE(note->left, 490);
  EXPECT_LE(note->right, 790);
  EXPECT_GE(note->top, 360);
  EXPECT_GT(note->bottom - note->top, 2 * 30) << "it wraps to three lines";
  EXPECT_LE(note->bottom, 560);
}

TEST_F(ViewTest, WildSizesAndPositionsAreDrawnWithoutHarm) {
  PutResource("Icons/Dot.png", Png(std::array<uint8_t, 4>{255, 255, 255, 255}, 1, 1));
  PutResource("Views/Wild.json", R"({"use": "Views/Canvas", "children": {
    "Huge": {"size": [1e30, 1e30], "components": {
      "Image": {"sprite": "Icons/Dot", "borderWidth": 1e30, "cornerRadius": 1e30},
      "Text": {"text": "x", "fontSize": 1e30}}},
    "Far": {"position": [1e38, -1e38], "size": [-1e38, 1e38],
            "components": {"Image": {"shape": "spinner"}, "Text": {"text": "远", "fontSize": -5}}},
    "Rows": {"size": [100, 100], "components": {"ScrollView": {}, "Image": {"color": "#00000000"}},
             "children": {"Content": {"components": {"VerticalLayout": {"spacing": 1e38}},
                          "children": {"A": {"size": [10, 1e38]}, "B": {"size": [10, 10]}}}}},
    "Odd": {"size": [300, 100], "components": {"Text": {}}},
    "Mark": {"anchor": [0, 0, 0, 0], "position": [10, 10], "size": [10, 10],
             "components": {"Image": {"color": "#FF0000"}}}}})");
  Engine::SceneObject& wild = Engine::Instantiate("Views/Wild");
  using std::string_literals::operator""s;
  // The suffix keeps the two zero bytes, where a C string would end. 0xFF is not valid in UTF-8,
  // and the last character is cut after two of its three bytes.
  wild.At<Engine::Text>("Odd").text = "\xFF\xE5\x0A\0\0bc\xE5\xAF\x86\xE5\xAF"s;
  Wheel(640, 360, -3);
  // The mark is 10 wide around a point 10 from the lower left corner, so it covers rows 705 to
  // 714. Its colour shows that the drawing got through the wild siblings before it.
  EXPECT_EQ(Shot("wild").At(10, 709), (Color{255, 0, 0}));
}

TEST_F(ViewTest, AModalViewKeepsClicksFromWhatLiesBehindIt) {
  PutResource("Views/Behind.json", R"({"use": "Views/Canvas", "children": {
    "Back": {"use": "Styles/Button"}}})");
  PutResource("Views/Decoration.json", R"({
    "components": {"Canvas": {"sortingOrder": 5}},
    "children": {"Glass": {"anchor": [0, 0, 1, 1], "components": {"Image": {"color": "#FFFFFF10"}}}}})");
  PutResource("Views/Dialog.json",
              R"({"use": "Views/Canvas", "components": {"Canvas": {"sortingOrder": 10}},
    "children": {"Shade": {"use": "Styles/Modal"}, "Close": {"use": "Styles/Button", "position": [0, -200]}}})");
  int back_clicks = 0;
  const auto count_clicks = [&](Engine::SceneObject& view) {
    view.At<Engine::Button>("Back").on_click.Add([&] { ++back_clicks; });
  };
  count_clicks(Engine::Instantiate("Views/Behind"));
  Engine::Instantiate("Views/Decoration");
  ClickAt(640, 360);
  EXPECT_EQ(back_clicks, 1) << "a canvas without a raycaster lets clicks through";

  const Color bare = Shot("behind").At(100, 100);
  Engine::SceneObject& dialog = Engine::Instantiate("Views/Dialog");
  dialog.At<Engine::Button>("Close").on_click.Add([&] { dialog.SetActive(false); });
  // A view of a lower order stays below, though it comes later.
  count_clicks(Engine::Instantiate("Views/Behind"));
  const Picture modal = Shot("modal");
  const Color shaded = modal.At(100, 100);
  EXPECT_LT(shaded.r + shaded.g + shaded.b, bare.r + bare.g + bare.b);
  // The same button's colour, now under the shade; 340 keeps clear of its label in the middle.
  EXPECT_NE(modal.At(640, 340), (Color{0x25, 0x63, 0xEB}));

  ClickAt(640, 360);
  EXPECT_EQ(back_clicks, 1);
  ClickAt(640, 560);
  EXPECT_FALSE(dialog.ActiveSelf());
  ClickAt(640, 360);
  // Both views behind add to one counter and their buttons coincide, so a rise of one shows that a
  // click goes to a single button.
  EXPECT_EQ(back_clicks, 2) << "the later of the two views behind";
}

TEST_F(ViewTest, TypingGoesToTheFocusedFieldAtItsCaret) {
  PutResource("Views/Login.json", R"({"use": "Views/Canvas", "children": {
    "Panel": {"use": "Styles/Panel"},
    "Account": {"use": "Styles/InputField", "position": [0, 100],
                "components": {"InputField": {"hint": "请输入手机号 Phone"}}},
    "Password": {"use": "Styles/InputField", "components": {"InputField": {"password": true}}}}})");
  Engine::SceneObject& login = Engine::Instantiate("Views/Login");
  auto& account = login.At<Engine::InputField>("Account");
  auto& password = login.At<Engine::InputField>("Password");
  // The caret, when there is one, stands at 396..398, where the text begins.
  EXPECT_FALSE(IsDark(Shot("login-hint").At(397, 260)));
  ClickAt(640, 260);
  ASSERT_TRUE(account.IsFocused());
  EXPECT_TRUE(IsDark(Shot("login-focused").At(397, 260)));
  Type("ab");
  PressKey(SDLK_LEFT);
  Type("密");
  EXPECT_EQ(account.Text(), "a密b");
  Compose("zhong");
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(account.composition, "zhong") << "the input method owns the keys while it composes";
  EXPECT_EQ(account.Text(), "a密b");
  Shot("login-composing");
  Type("中");
  EXPECT_EQ(account.Text(), "a密中b");
  EXPECT_EQ(account.composition, "");
  // Takes 中 before the caret; Home and Delete then take the a, and the line break after the 1 is
  // dropped. So a密中b turns into a密b, 密b and then 1密b.
  PressKey(SDLK_BACKSPACE);
  PressKey(SDLK_HOME);
  PressKey(SDLK_DELETE);
  Type("1\n");
  EXPECT_EQ(account.Text(), "1密b");
  PressKey(SDLK_RETURN);
  EXPECT_TRUE(Engine::GetInput().KeyDown(Engine::Key::Enter));

  ClickAt(640, 360);
  Type("秘密pw");
  EXPECT_EQ(password.Text(), "秘密pw");
  EXPECT_EQ(account.Text(), "1密b");
  Shot("login-typed");
  // A click outside the fields takes the focus away; text typed after that goes nowhere.
  ClickAt(100, 100);
  EXPECT_EQ(Engine::InputField::Focused(), nullptr);
  EXPECT_FALSE(SDL_IsTextInputActive());
  Type("x");
  EXPECT_EQ(password.Text(), "秘密pw");

  ClickAt(640, 360);
  EXPECT_TRUE(SDL_IsTextInputActive());
  login.Destroy();
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive()) << "the input method closes with the field";
}

TEST_F(ViewTest, DropdownsTogglesAndScrollViewsAnswerTheMouse) {
  PutResource("Views/Choices.json", R"({"use": "Views/Canvas", "children": {
    "Server": {"position": [0, 250], "size": [400, 60],
               "components": {"Image": {"color": "#F5F7FB", "cornerRadius": 12},
                              "Dropdown": {"options": ["一区 Alpha", "二区 Beta", "三区 Gamma"],
                                           "color": "#1B2433"}}},
    "Agree": {"use": "Styles/Toggle", "position": [0, 170],
              "children": {"Text": {"components": {"Text": {"text": "同意条款", "color": "#FFFFFF"}}}}},
    "List": {"position": [0, -150], "size": [400, 200],
             "components": {"ScrollView": {}, "Image": {"color": "#FFFFFF"}},
             "children": {"Content": {"anchor": [0, 1, 1, 1],
               "components": {"VerticalLayout": {"spacing": 10}},
               "children": {
                 "One": {"size": [0, 60], "anchor": [0, 0.5, 1, 0.5], "components": {"Image": {"color": "#FF0000"}}},
                 "Two": {"size": [0, 60], "anchor": [0, 0.5, 1, 0.5], "components": {"Image": {"color": "#00FF00"}}},
                 "Three": {"size": [0, 60], "anchor": [0, 0.5, 1, 0.5], "components": {"Image": {"color": "#0000FF"}, "Button": {}}},
                 "Four": {"size": [0, 60], "anchor": [0, 0.5, 1, 0.5], "components": {"Image": {"color": "#FF00FF"}}}}}}}}})");
  Engine::SceneObject& choices = Engine::Instantiate("Views/Choices");
  auto& server = choices.At<Engine::Dropdown>("Server");
  std::vector<int32_t> chosen;
  server.on_value_changed.Add([&](int32_t index) { chosen.push_back(index); });

  // The drop-down spans 440..840 by 80..140; its options follow below, 60 each.
  ClickAt(640, 110);
  Shot("dropdown-open");
  // The options begin at 140, so 230 lies in the second one, 200 to 260, whose index is 1.
  ClickAt(640, 230);
  EXPECT_THAT(chosen, ElementsAre(1));
  ClickAt(640, 230);
  EXPECT_THAT(chosen, ElementsAre(1)) << "the options closed";

  auto& agree = choices.At<Engine::Toggle>("Agree");
  const auto& probe = agree.Owner().Add<Probe>();
  MoveTo(560, 190);
  ClickAt(560, 190);
  EXPECT_TRUE(agree.IsOn());
  MoveTo(565, 195);
  EXPECT_EQ(probe.pointer_exits, 0);
  MoveTo(100, 100);
  EXPECT_EQ(probe.pointer_exits, 1);

  // The list spans 440..840 by 410..610 and holds 270 units of rows.
  const auto& list = choices.At<Engine::ScrollView>("List");
  EXPECT_EQ(Shot("list-top").At(640, 440), (Color{255, 0, 0}));
  Wheel(640, 500, -1);
  // Four rows of 60 and three gaps of 10 make 270 units in a view of 200, so 70 can scroll. A
  // notch moves 60 of them, from 1 at the top to 1 - 60/70; the second would pass the end and
  // stops at 0.
  EXPECT_FLOAT_EQ(list.normalized_position.y, 1 - 60.0f / 70);
  Wheel(640, 500, -1);
  EXPECT_FLOAT_EQ(list.normalized_position.y, 0);
  const Picture scrolled = Shot("list-bottom");
  EXPECT_EQ(scrolled.At(640, 590), (Color{255, 0, 255}));
  EXPECT_EQ(scrolled.At(640, 405), kBackground) << "rows above the list are clipped";

  // Row Three spans 480..540, and after the drag 515..575.
  int three_clicks = 0;
  choices.At<Engine::Button>("List/Content/Three").on_click.Add([&] { ++three_clicks; });
  Drag(640, 500, 535);
  // 35 pixels down of 70 is half the way back up.
  EXPECT_FLOAT_EQ(list.normalized_position.y, 0.5f);
  EXPECT_EQ(three_clicks, 0) << "a drag clicks nothing";
  // The 3 pixels moved here stay under the distance at which a press turns into a drag; the 35
  // above did not.
  Drag(640, 545, 548);
  EXPECT_EQ(three_clicks, 1) << "a tap that wobbles still clicks";
}

class WindowTest : public DesktopTest {
 protected:
  WindowTest() : DesktopTest({960, 540}, /*headless=*/false) {}

  void SendWindowEvent(SDL_WindowEventID kind, int width = 0, int height = 0) {
    SDL_Event event{};
    event.window = {.type = SDL_WINDOWEVENT,
                    .event = static_cast<Uint8>(kind),
                    .data1 = width,
                    .data2 = height};
    Send(event);
  }
};

TEST_F(WindowTest, AWindowShowsFramesFollowsItsSizeAndFocusAndEndsTheLoopWhenClosed) {
  PutResource("Views/Main.json", R"({
    "components": {"Canvas": {}, "CanvasScaler": {}, "GraphicRaycaster": {}},
    "children": {"Start": {"use": "Styles/Button"}}})");
  int clicks = 0;
  Engine::Instantiate("Views/Main").At<Engine::Button>("Start").on_click.Add([&] { ++clicks; });
  auto& probe = Engine::SceneObject::Create("Probe").Add<Probe>();
  EXPECT_TRUE(host.RunFrame(*runtime));
  // The process's first window.
  SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(1));
  ASSERT_NE(shown, nullptr) << SDL_GetError();
  Uint8 red = 0;
  Uint8 green = 0;
  Uint8 blue = 0;
  // The middle of the 960 by 540 window. The pitch is in bytes and may be more than the pixels of
  // a row take, and the cast below reads four bytes a pixel.
  const auto* row = static_cast<const uint8_t*>(shown->pixels) + 270 * shown->pitch;
  SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[480], shown->format, &red, &green, &blue);
  EXPECT_EQ((Color{red, green, blue}), (Color{0x25, 0x63, 0xEB}));
  ClickAt(480, 270);
  EXPECT_EQ(clicks, 1);

  SendWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 540, 960);
  EXPECT_TRUE(host.Screen().IsPortrait());
  // A window has no notch: its safe area is all of it.
  EXPECT_EQ(host.SafeArea(), (Engine::ScreenRect{.width = 540, .height = 960}));
  const Picture portrait = Shot("window-portrait");
  EXPECT_EQ(portrait.Width(), 540);
  // 540 of 1280 units wide: the button's 240 come to about 101 pixels.
  EXPECT_EQ(portrait.At(270 + 45, 480), (Color{0x25, 0x63, 0xEB}));
  // Half of 101 is about 50: 45 from the centre is inside the button and 55 outside.
  EXPECT_EQ(portrait.At(270 + 55, 480), kBackground);

  probe.focus_changes.clear();
  SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_THAT(probe.focus_changes, ElementsAre(false, true));

  Push(SDL_Event{.type = SDL_QUIT});
  EXPECT_FALSE(host.RunFrame(*runtime));
  EXPECT_EQ(host.ExitStatus(), 0);
}

TEST_F(DesktopTest, SoundReachesTheDeviceAndVideoIsReportedUndecoded) {
  // SDL's disk driver writes the sound to this file instead of a sound card. It reads both
  // variables when audio starts, so they are set before the first Play.
  const fs::path played = folder.Path() / "played.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  auto& speaker = Engine::SceneObject::Create("Speaker");
  auto& source = speaker.Add<Engine::AudioSource>();
  source.clip =
      std::make_shared<Engine::AudioClip>("beep", Wav(std::vector<int16_t>(4000, 0x1234)));
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  // 0x1234 as little-endian bytes. All samples are alike, so the run is found wherever it starts
  // in the file.
  std::string samples;
  for (int i = 0; i < 512; ++i) samples += "\x34\x12";
  AwaitReal([&] { return FileExists(played) && Contains(ReadFile(played), samples); });
  // 4000 samples at 8000 a second last 0.5 s, and 33 frames of 1/64 s are 0.516 s; 32 would come
  // to exactly half a second.
  Frame(33);
  EXPECT_FALSE(source.IsPlaying()) << "half a second has passed";
  source.Play();
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  // The format is 0x99 here, where plain samples have 1; Play has to throw and name the clip.
  source.clip = std::make_shared<Engine::AudioClip>("odd", Wav({1, 2, 3}, 0x99));
  EXPECT_THAT([&] { source.Play(); },
              ::testing::ThrowsMessage<FormatError>(::testing::HasSubstr("odd")));

  auto& video = speaker.Add<Engine::VideoPlayer>();
  std::vector<std::string> errors;
  video.on_error.Add([&](const std::string& error) { errors.push_back(error); });
  video.url = "intro.mp4";
  video.Prepare();
  Frame();
  EXPECT_THAT(errors, ElementsAre(::testing::HasSubstr("no video")));
}

TEST_F(DesktopTest, AnAddressReachesTheOpenerAsItsOneArgumentWithNoShellBetween) {
  const fs::path log = folder.Path() / "opened.txt";
  // The script logs the number of arguments and the first one, so a split address would show as
  // another count than 1.
  Testing::PutFile(
      folder.Path() / "opener",
      fmt::format("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '{}'\n", log.string()));
  fs::permissions(folder.Path() / "opener", fs::perms::owner_all);
  // A shell would split this at the space and the semicolon and run what stands in $( ) and the
  // backquotes; it has to arrive unchanged.
  const std::string tricky = "https://example.com/a b?q=1;touch${IFS}x&n=$(id)`id`'\"";
  // This and the next two have no proper scheme: one looks like an option, one is a plain path,
  // one has a line break before its colon. None of them may reach the opener.
  host.OpenUrl("-h");
  host.OpenUrl("/etc/hosts");
  host.OpenUrl("file\n:x");
  host.OpenUrl(tricky);
  host.OpenUrl("mailto:help@example.com");
  std::vector<std::string_view> lines;
  std::string opened;
  AwaitReal([&] {
    Frame();
    opened = FileExists(log) ? ReadFile(log) : "";
    // The pieces point into opened, which therefore lives outside the lambda along with them.
    lines = Split(opened, '\n');
    // Two logged lines, and the empty piece after the last line break.
    return lines.size() == 3;
  });
  const std::string expected = fmt::format("1|{}", tricky);
  // The two openers run side by side.
  EXPECT_THAT(lines, ::testing::UnorderedElementsAre(expected, "1|mailto:help@example.com", ""));
}

// The debug panel on the screen of a phone held either way: by itself, and over a game's canvas
// whose scale follows the orientation.
struct PanelCase {
  const char* name;
  ScreenSize screen;
  bool over_game;
};

class DebugPanelTest : public DesktopTest, public ::testing::WithParamInterface<PanelCase> {
 protected:
  DebugPanelTest() : DesktopTest(GetParam().screen) {}

  void TearDown() override {
    // The settings are one instance for the process, so entries left here would show up as rows in
    // the next case.
    App::RuntimeDebugSettings::Instance().entries.clear();
    DesktopTest::TearDown();
  }

  // Where a control lies. It is big enough to hit, and inside the screen from side to side.
  Rect Place(const Engine::SceneObject& control) {
    // Works the layout out anew with the fixture's typesetter, whose font has to be the host's
    // default for the places to match what was drawn.
    const ScreenLayout layout(host.Screen(), typesetter);
    const Placed* placed = layout.Find(control);
    if (!placed) throw ArgumentError("{} is not laid out", control.Path());
    // A copy, since placed points into the local layout.
    const Rect rect = placed->rect;
    EXPECT_GE(rect.width, 20) << control.Path();
    EXPECT_GE(rect.height, 20) << control.Path();
    EXPECT_GE(rect.x, 0) << control.Path();
    EXPECT_LE(rect.x + rect.width, static_cast<float>(host.Screen().width)) << control.Path();
    return rect;
  }

  void ClickInside(const Rect& rect, float from_left) {
    ClickAt(WholePixel(rect.x + from_left), WholePixel(rect.y + rect.height / 2));
  }

  Typesetter typesetter{DesktopOptions().font_file};
};

TEST_P(DebugPanelTest, EverySwitchLiesOnScreenAndThePanelsOwnTurnsItOff) {
  PutResource("Game/Canvas.json", R"({
    "components": {"Canvas": {}, "CanvasScaler": {"referenceResolution": [1280, 720]},
                   "GraphicRaycaster": {}},
    "portrait": {"components": {"CanvasScaler": {"referenceResolution": [720, 1280]}}}})");
  if (GetParam().over_game) Engine::Instantiate("Game/Canvas");
  App::LaunchConfigGroup group = App::LaunchConfigGroup::FromJson(
      {{"DebugConfig", {{"uiEnable", true}}},
       {"SDKConfig", {{"domain", "http://127.0.0.1:8080"}, {"channelId", "1"}}}});
  App::RuntimeDebugProcesser step(group);
  step.Start();
  Frame();
  Shot(fmt::format("debug-panel-{}", GetParam().name));

  const Engine::SceneObject& rows = *Engine::FindObject("List/Rows");
  ASSERT_EQ(rows.Children().size(), App::RuntimeDebugSettings::Instance().entries.size());
  for (const Engine::SceneObject* row : rows.Children()) {
    // Place makes the checks itself; the rectangle is not needed here.
    for (const Engine::SceneObject* part : row->Children()) Place(*part);
  }

  // The panel's own switch is on; a click turns it off, and entering keeps it off.
  const auto& toggle = *Engine::FindObject("Header/DebugToggle")->Get<Engine::Toggle>();
  ASSERT_TRUE(toggle.IsOn());
  ClickInside(Place(toggle.Owner()), 20);
  EXPECT_FALSE(toggle.IsOn());
  const Rect enter = Place(*Engine::FindObject("Header/EnterGame"));
  ClickInside(enter, enter.width / 2);
  EXPECT_TRUE(step.IsCompleted);
  EXPECT_FALSE(App::RuntimeDebugSettings::IsEnable());
}

INSTANTIATE_TEST_SUITE_P(Screens, DebugPanelTest,
                         ::testing::Values(PanelCase{"landscape", {1280, 720}, false},
                                           PanelCase{"portrait", {720, 1280}, false},
                                           PanelCase{"landscape-over-game", {1280, 720}, true},
                                           PanelCase{"portrait-over-game", {720, 1280}, true}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // Test names may hold letters, digits and underscores, so
                           // landscape-over-game becomes landscapeovergame.
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace Pexa::Desktop
