/*
 * Draws the prompt as a centred panel on a canvas of 32-bit pixels: a border coloured by state, a
 * line of text, a row of dots for the typed characters and, with Caps Lock on, a warning line.
 * LayOut derives every position from the prompt and the canvas size alone, so PromptBox and
 * DrawPrompt compute the same panel independently. DrawPrompt fills the border, then the inside,
 * then text, dots and the Caps Lock line, keeping each within the box PromptBox gives. Text wider
 * than the room is cut and ends in an ellipsis.
 */
#include "unlock/prompt_drawing.h"

#include <algorithm>
#include <string>

#include "unlock/bitmap_font.h"

namespace {

// The dot row has twelve places; past twelve characters one place moves instead of the row
// growing, so the panel's width does not follow the password's length.
constexpr int32_t dotPlaces = 12;

constexpr uint32_t panelColour = 0x101418;
constexpr uint32_t textColour = 0xE8E8E8;
constexpr uint32_t dotOffColour = 0x3A4048;
constexpr uint32_t capsColour = 0xF0D040;

struct StateLook {
    uint32_t border;
    uint32_t text;
};

StateLook LookOf(PromptShows shows) {
    switch (shows) {
    case PromptShows::checking:
        return {0xD8B04A, 0xF0D8A0};  // amber
    case PromptShows::wrong:
        return {0xE04848, 0xFF8080};  // red
    case PromptShows::error:
        return {0xE07828, 0xFFB070};  // orange
    // Covers typing and hidden; hidden is never drawn, since PromptBox gives an empty box for it.
    default:
        return {0x5A8FD8, textColour};  // blue
    }
}

// Where everything goes, in canvas pixels.
struct Layout {
    PixelBox panel;
    int32_t scale;
    int32_t border;
    int32_t textX, textY;
    std::string text;  // cut to the panel's width
    int32_t dotsX, dotsY, dotStep, dotSize;
    bool caps;
    int32_t capsX, capsY;
    std::string capsText;
};

const char* const capsMessage = "Caps Lock is on";

// `text` cut to at most `characters` characters, its end replaced by an ellipsis when cut.
std::string CutText(const std::string& text, int32_t characters) {
    if (TextCharacters(text) <= characters) return text;
    // No room at all yields an empty string, not a lone ellipsis.
    if (characters <= 0) return "";
    std::string cut;
    int32_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // Bytes not of the form 10xxxxxx start characters; reaching the characters-th one stops
        // the copy before it, leaving its place to the ellipsis. Example: "Wrong password" cut to
        // 5 keeps "Wron" and adds the ellipsis, five characters in all.
        if ((byte & 0xC0) != 0x80 && ++count == characters) break;  // the last place: the ellipsis
        cut += text[i];
    }
    return cut + "\xE2\x80\xA6";
}

Layout LayOut(const Prompt& prompt, int32_t width, int32_t height) {
    Layout layout = {};
    // One scale unit per 240 pixels of the shorter side, from 1 to 64: a 1920 by 1080 canvas gives
    // 4, so a border of 2 and a pad of 16.
    layout.scale = std::clamp(std::min(width, height) / 240, 1, 64);
    const int32_t s = layout.scale;
    layout.border = std::max(1, s / 2);
    const int32_t pad = 4 * s;
    layout.dotStep = glyphAdvance * s;
    layout.dotSize = 4 * s;
    // Twelve steps less the gap after the last dot, as the row ends at its last dot's edge.
    const int32_t dotsWidth = dotPlaces * layout.dotStep - (layout.dotStep - layout.dotSize);
    layout.caps = prompt.capsLock;

    // The widest the panel may be: the canvas less a margin of one pad each side.
    const int32_t widest = std::max(width - 2 * pad, 0);
    const int32_t textRoom = std::max(widest - 2 * pad, 0);
    // Glyphs that number n span n advances less one trailing gap, so n fits while n times the
    // advance less (advance minus width), all scaled by s, stays within the room; solving for n
    // gives this.
    const int32_t fits = (textRoom + (glyphAdvance - glyphWidth) * s) / (glyphAdvance * s);
    layout.text = CutText(PromptMessage(prompt), fits);
    layout.capsText = CutText(capsMessage, fits);
    int32_t content = std::max(TextWidth(layout.text, s), dotsWidth);
    if (layout.caps) content = std::max(content, TextWidth(layout.capsText, s));
    // Capped at the canvas width, so left is never negative; the height is not capped, so top can
    // be, and PromptBox clips.
    const int32_t panelWidth = std::min(content + 2 * pad, std::max(width, 0));
    const int32_t lines = layout.caps ? 3 : 2;  // text, dots, and Caps Lock
    // The rows of lineAdvance less the spacing below the last glyph row, plus a pad above and
    // below.
    const int32_t panelHeight = 2 * pad + lines * lineAdvance * s - (lineAdvance - glyphHeight) * s;

    const int32_t left = (width - panelWidth) / 2;
    const int32_t top = (height - panelHeight) / 2;
    layout.panel = {left, top, left + panelWidth, top + panelHeight};
    layout.textX = left + (panelWidth - TextWidth(layout.text, s)) / 2;
    layout.textY = top + pad;
    layout.dotsX = left + (panelWidth - dotsWidth) / 2;
    // The dots sit on the second row, centred vertically on its glyph height.
    layout.dotsY = layout.textY + lineAdvance * s + (glyphHeight * s - layout.dotSize) / 2;
    layout.capsX = left + (panelWidth - TextWidth(layout.capsText, s)) / 2;
    layout.capsY = layout.textY + 2 * lineAdvance * s;
    return layout;
}

PixelBox Clip(const PixelBox& box, const PixelCanvas& canvas) {
    return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, canvas.width),
            std::min(box.bottom, canvas.height)};
}

void Fill(const PixelCanvas& canvas, const PixelBox& box, uint32_t colour) {
    const PixelBox clipped = Clip(box, canvas);
    if (IsEmptyBox(clipped)) return;
    for (int32_t y = clipped.top; y < clipped.bottom; ++y) {
        // Stride counts pixels per row; the row offset is widened to 64 bits before the product.
        uint32_t* line = canvas.pixels + static_cast<int64_t>(y) * canvas.stride;
        std::fill(line + clipped.left, line + clipped.right, colour);
    }
}

// A dot: a square with its corners cut, round enough at every scale.
void Dot(const PixelCanvas& canvas, const PixelBox& clip, int32_t x, int32_t y, int32_t size, uint32_t colour) {
    // Two overlapping bars with corners cut by a quarter of the size: size 16 gives a cut of 4, a
    // 16 by 8 bar and an 8 by 16 bar. Each is kept within `clip` as well as the canvas.
    const int32_t cut = size / 4;
    const PixelBox middle = {x, y + cut, x + size, y + size - cut};
    const PixelBox tall = {x + cut, y, x + size - cut, y + size};
    for (const PixelBox& part : {middle, tall}) {
        Fill(canvas,
             {std::max(part.left, clip.left), std::max(part.top, clip.top), std::min(part.right, clip.right),
              std::min(part.bottom, clip.bottom)},
             colour);
    }
}

}  // namespace

const char* PromptMessage(const Prompt& prompt) {
    switch (prompt.shows) {
    case PromptShows::checking:
        return "Checking\xE2\x80\xA6";
    case PromptShows::wrong:
        return "Wrong password";
    case PromptShows::error:
        // A pointer into prompt.reason: valid while the prompt lives and its reason is unchanged.
        return prompt.reason.c_str();
    default:
        return "Type your password";
    }
}

PixelBox PromptBox(const Prompt& prompt, int32_t width, int32_t height) {
    // A hidden prompt or an empty canvas covers nothing; otherwise the panel is kept within the
    // canvas.
    if (prompt.shows == PromptShows::hidden || width <= 0 || height <= 0) return emptyBox;
    const PixelBox box = LayOut(prompt, width, height).panel;
    const PixelBox clipped = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width),
                              std::min(box.bottom, height)};
    return IsEmptyBox(clipped) ? emptyBox : clipped;
}

PixelBox DrawPrompt(const PixelCanvas& canvas, const Prompt& prompt) {
    if (canvas.pixels == nullptr) return emptyBox;
    const PixelBox box = PromptBox(prompt, canvas.width, canvas.height);
    if (IsEmptyBox(box)) return emptyBox;
    const Layout layout = LayOut(prompt, canvas.width, canvas.height);
    const StateLook look = LookOf(prompt.shows);
    const int32_t b = layout.border;

    // The whole box takes the border colour, then the inside, inset by the border width and kept
    // within the box, is painted over, leaving only the border.
    Fill(canvas, box, look.border);
    const PixelBox inside = {layout.panel.left + b, layout.panel.top + b, layout.panel.right - b,
                             layout.panel.bottom - b};
    Fill(canvas,
         {std::max(inside.left, box.left), std::max(inside.top, box.top), std::min(inside.right, box.right),
          std::min(inside.bottom, box.bottom)},
         panelColour);
    DrawText(canvas, box, layout.textX, layout.textY, layout.text, layout.scale, look.text);

    const int32_t lit = static_cast<int32_t>(std::min<size_t>(prompt.characters, dotPlaces));
    // Past twelve characters every place stays lit and one place in the border colour steps along:
    // 13 characters mark place 0, 24 place 11, 25 place 0 again.
    const int32_t moving =
        prompt.characters > dotPlaces ? static_cast<int32_t>((prompt.characters - 1) % dotPlaces) : -1;
    for (int32_t place = 0; place < dotPlaces; ++place) {
        const uint32_t colour = place == moving ? look.border : place < lit ? textColour : dotOffColour;
        Dot(canvas, box, layout.dotsX + place * layout.dotStep, layout.dotsY, layout.dotSize, colour);
    }
    if (layout.caps) DrawText(canvas, box, layout.capsX, layout.capsY, layout.capsText, layout.scale, capsColour);
    // The area drawn, the same box PromptBox gives; empty when nothing was drawn.
    return box;
}
