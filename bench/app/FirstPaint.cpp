// How long a program with windows takes from its start to the first moment the screen shows its
// page: bench_first_paint [--give-up SECONDS] PROGRAM [ARGUMENT...] starts the program on the X display in DISPLAY
// (a virtual server with nothing else on it) and reads the whole screen back, over and over,
// counting its dark pixels (text on a page). Once the count has settled, the first paint is the
// first reading that held at least half of the settled count, so a caption or a toolbar alone
// does not pass for the page whatever the viewer's zoom. Prints that time in milliseconds and
// the settled count, then ends the program. The same reader for every viewer measured, so the
// comparison holds: the time includes the read-back's granularity (a few milliseconds) for all.
#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Reading {
    double ms;
    long dark;
};

constexpr double kSettledMs = 500;      // no change beyond kSettledShare for this long: settled
constexpr double kSettledShare = 0.01;  // a blinking caret is not a change
constexpr int kDarkLevel = 0x80;        // every channel below this: a text pixel

// Dark pixels on the screen; -1 when the screen cannot be read.
long DarkPixels(xcb_connection_t* x, const xcb_screen_t* screen)
{
    const xcb_get_image_cookie_t cookie = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                                        screen->width_in_pixels, screen->height_in_pixels, ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(xcb_get_image_reply(x, cookie, nullptr),
                                                                             &std::free);
    if (!image || image->depth < 24) return -1;
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    long dark = 0;
    for (int i = 0; i + 3 < length; i += 4)
        if (data[i] < kDarkLevel && data[i + 1] < kDarkLevel && data[i + 2] < kDarkLevel) ++dark;
    return dark;
}

}  // namespace

int main(int argc, char** argv)
{
    double giveUpMs = 20000;
    if (argc > 2 && std::strcmp(argv[1], "--give-up") == 0) {
        giveUpMs = std::atof(argv[2]) * 1000;
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || giveUpMs <= 0) {
        std::fputs("usage: bench_first_paint [--give-up SECONDS] PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fputs("bench_first_paint: cannot connect to the X display in DISPLAY\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    // The windows of a program measured just before may take a moment to go.
    long before = DarkPixels(x, screen);
    for (int wait = 0; before > 0 && wait < 200; ++wait) {
        usleep(10000);
        before = DarkPixels(x, screen);
    }
    if (before != 0) {
        std::fprintf(stderr, "bench_first_paint: the screen is not empty before the start (%ld dark pixels)\n", before);
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }

    std::vector<Reading> readings;
    int status = 0;
    bool ended = false;
    for (;;) {
        const long dark = DarkPixels(x, screen);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (dark < 0) break;
        readings.push_back({ms, dark});
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        if (ms > giveUpMs) break;
        // Settled: every reading of the last kSettledMs within kSettledShare of this one.
        if (dark > 0 && readings.front().ms + kSettledMs < ms) {
            bool settled = true;
            for (auto r = readings.rbegin(); r != readings.rend() && r->ms >= ms - kSettledMs; ++r)
                if (std::labs(r->dark - dark) > static_cast<long>(dark * kSettledShare)) settled = false;
            if (settled) break;
        }
    }
    if (!ended) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    xcb_disconnect(x);
    if (ended) {
        std::fprintf(stderr, "bench_first_paint: %s ended before its page settled (status %d)\n", argv[1], status);
        return 1;
    }
    const long settled = readings.back().dark;
    if (settled <= 0) {
        std::fprintf(stderr, "bench_first_paint: %s showed nothing dark in %.0f ms\n", argv[1], giveUpMs);
        return 1;
    }
    for (const Reading& r : readings)
        if (r.dark * 2 >= settled) {
            std::printf("%.1f %ld\n", r.ms, settled);
            return 0;
        }
    return 1;
}
