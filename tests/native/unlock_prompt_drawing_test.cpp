#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <string>
#include <vector>

#include "unlock/prompt_drawing.h"

namespace {

// A canvas that owns its pixels, with a stride wider than a row, filled with a pattern so that
// any pixel the prompt writes shows.
struct Canvas {
    int32_t width, height, stride;
    std::vector<uint32_t> pixels;

    Canvas(int32_t w, int32_t h, int32_t padding = 0)
        : width(w), height(h), stride(w + padding), pixels(static_cast<size_t>(stride) * h) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    }
    PixelCanvas View() { return {pixels.data(), width, height, stride}; }
};

Prompt Shows(PromptShows shows, size_t characters = 0, bool caps = false, std::string reason = "") {
    Prompt prompt;
    prompt.shows = shows;
    prompt.characters = characters;
    prompt.capsLock = caps;
    prompt.reason = std::move(reason);
    return prompt;
}

const std::string longReason = "PAM refuses the account: " + std::string(300, 'x') + " \xE2\x80\xA6 \xC3\xA9 \x01 end";

std::vector<Prompt> EveryLook() {
    return {Shows(PromptShows::typing),
            Shows(PromptShows::typing, 3),
            Shows(PromptShows::typing, 4),
            Shows(PromptShows::typing, 12),
            Shows(PromptShows::typing, 13),
            Shows(PromptShows::typing, 14),
            Shows(PromptShows::typing, 3, true),
            Shows(PromptShows::checking),
            Shows(PromptShows::checking, 2),
            Shows(PromptShows::wrong),
            Shows(PromptShows::wrong, 0, true),
            Shows(PromptShows::error, 0, false, "PAM has no service file /etc/pam.d/corvantis"),
            Shows(PromptShows::error, 0, false, "PAM refuses the account: Permission denied"),
            Shows(PromptShows::error, 0, true, longReason)};
}

bool Inside(const PixelBox& box, int32_t x, int32_t y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// Every look on every size from a small output to 4K, with a stride wider than the row: the box
// lies in the canvas, is what PromptBox said, the prompt drew in it, and not one pixel outside
// it (nor in the stride's padding) changed.
TEST(UnlockPromptDrawing, DrawsOnlyInsideTheBoxItReturns) {
    const struct {
        int32_t width, height;
    } sizes[] = {{320, 200}, {640, 480}, {1366, 768}, {1920, 1080}, {3840, 2160}, {2160, 3840}};
    for (const auto& size : sizes) {
        Canvas canvas(size.width, size.height, 7);
        const Canvas before = canvas;
        for (const Prompt& prompt : EveryLook()) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " " << PromptMessage(prompt)
                                            << " characters " << prompt.characters << " caps " << prompt.capsLock);
            const PixelBox box = DrawPrompt(canvas.View(), prompt);
            ASSERT_FALSE(IsEmptyBox(box));
            EXPECT_GE(box.left, 0);
            EXPECT_GE(box.top, 0);
            EXPECT_LE(box.right, size.width);
            EXPECT_LE(box.bottom, size.height);
            const PixelBox said = PromptBox(prompt, size.width, size.height);
            EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom),
                      std::tie(said.left, said.top, said.right, said.bottom));
            size_t changedInside = 0, changedOutside = 0;
            for (int32_t y = 0; y < canvas.height; ++y) {
                for (int32_t x = 0; x < canvas.stride; ++x) {
                    const size_t i = static_cast<size_t>(y) * canvas.stride + x;
                    if (canvas.pixels[i] == before.pixels[i]) continue;
                    if (x < size.width && Inside(box, x, y)) {
                        ++changedInside;
                    } else {
                        ++changedOutside;
                    }
                    canvas.pixels[i] = before.pixels[i];  // the next look starts from the pattern
                }
            }
            EXPECT_EQ(changedOutside, 0u);
            EXPECT_GT(changedInside, static_cast<size_t>(box.right - box.left) * (box.bottom - box.top) / 2);
        }
    }
}

// A hidden prompt draws nothing and covers nothing.
TEST(UnlockPromptDrawing, HiddenDrawsNothing) {
    Canvas canvas(640, 480);
    const Canvas before = canvas;
    EXPECT_TRUE(IsEmptyBox(DrawPrompt(canvas.View(), Shows(PromptShows::hidden, 3, true))));
    EXPECT_TRUE(IsEmptyBox(PromptBox(Shows(PromptShows::hidden), 640, 480)));
    EXPECT_EQ(canvas.pixels, before.pixels);
}

// Every state, every count up to the row's end and past it, and Caps Lock give a picture of their
// own: what a person must tell apart at a glance, and a change for each key.
TEST(UnlockPromptDrawing, EachLookIsDifferent) {
    const std::vector<Prompt> looks = EveryLook();
    std::vector<std::vector<uint32_t>> pictures;
    for (const Prompt& prompt : looks) {
        Canvas canvas(1280, 720);
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0);
        DrawPrompt(canvas.View(), prompt);
        pictures.push_back(canvas.pixels);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            EXPECT_NE(pictures[i], pictures[j]) << "looks " << i << " and " << j << " are the same";
        }
    }
    // Each key changes the row, also long past its twelve places.
    std::vector<uint32_t> previous;
    for (size_t characters = 0; characters <= 40; ++characters) {
        Canvas canvas(1280, 720);
        DrawPrompt(canvas.View(), Shows(PromptShows::typing, characters));
        EXPECT_NE(canvas.pixels, previous) << characters << " characters look like " << characters - 1;
        previous = canvas.pixels;
    }
}

// Sizes a compositor may give: nothing at all, a pixel, a thin strip, a small output, and very
// wide or tall ones. No crash, nothing outside the canvas, and on 640x480 and up the whole
// panel fits with room around it and grows with the output.
TEST(UnlockPromptDrawing, TinyAndHugeSurfaces) {
    const struct {
        int32_t width, height;
    } sizes[] = {{0, 0}, {1, 1}, {2, 3}, {1, 600}, {600, 1}, {40, 30}, {100, 20}, {160, 120}, {16384, 16}, {16, 16384}};
    for (const auto& size : sizes) {
        for (const Prompt& prompt : EveryLook()) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
            Canvas canvas(size.width, size.height, 1);
            const Canvas before = canvas;
            const PixelBox box = DrawPrompt(canvas.View(), prompt);
            for (int32_t y = 0; y < canvas.height; ++y) {
                for (int32_t x = 0; x < canvas.stride; ++x) {
                    const size_t i = static_cast<size_t>(y) * canvas.stride + x;
                    if (x >= size.width || !Inside(box, x, y)) {
                        ASSERT_EQ(canvas.pixels[i], before.pixels[i]);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(IsEmptyBox(DrawPrompt({nullptr, 640, 480, 640}, Shows(PromptShows::typing))));

    int32_t lastWidth = 0;
    for (const auto& size : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        for (const Prompt& prompt : EveryLook()) {
            const PixelBox box = PromptBox(prompt, size.first, size.second);
            EXPECT_GT(box.left, 0);
            EXPECT_GT(box.top, 0);
            EXPECT_LT(box.right, size.first);
            EXPECT_LT(box.bottom, size.second);
        }
        const PixelBox typing = PromptBox(Shows(PromptShows::typing), size.first, size.second);
        EXPECT_GT(typing.right - typing.left, lastWidth);
        lastWidth = typing.right - typing.left;
    }
}

}  // namespace
