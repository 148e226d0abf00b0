// The reference of the lightness benchmark: a bare SDL2 + OpenGL window of the game's size
// that draws a scene like the game's with the fixed-function pipeline (two full-window
// backgrounds, 81 cells, 9 tiles, 9 buttons: 101 textured, blended quads) on its first event
// and whenever the window is exposed, and otherwise rests in SDL_WaitEvent. It links SDL2 and
// GL only, so what it costs is what any such window costs here.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 894, kHeight = 567;

// A texture of w x h made from a pattern, so the driver has real texels to store.
GLuint MakeTexture(int w, int h, std::uint32_t seed)
{
    std::vector<std::uint32_t> texels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texels[static_cast<size_t>(y) * w + x] = 0xff000000u | ((x * 3 + seed) & 0xff) |
                                                     (((y * 5 + seed) & 0xff) << 8) |
                                                     (((x ^ y) & 0xff) << 16);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

void Quad(float x, float y, float w, float h)
{
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
}

struct Scene {
    GLuint background = 0, overlay = 0, cell = 0, tile = 0, button = 0;
};

void Draw(const Scene& s, SDL_Window* window)
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.1f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto draw = [](GLuint texture, auto&& quads) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_QUADS);
        quads();
        glEnd();
    };
    draw(s.background, [] { Quad(0, 0, kWidth, kHeight); });
    draw(s.overlay, [] { Quad(0, 0, kWidth, kHeight); });
    draw(s.cell, [] {
        for (int i = 0; i < 81; ++i) Quad(200 + (i % 9) * 52.f, 50 + (i / 9) * 52.f, 48, 48);
    });
    draw(s.tile, [] {
        for (int i = 0; i < 9; ++i) Quad(40, 40 + i * 52.f, 48, 48);
    });
    draw(s.button, [] {
        for (int i = 0; i < 9; ++i) Quad(740, 40 + i * 52.f, 120, 40);
    });
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    Scene scene;
    scene.background = MakeTexture(1024, 512, 1);
    scene.overlay = MakeTexture(1024, 512, 2);
    scene.cell = MakeTexture(64, 64, 3);
    scene.tile = MakeTexture(64, 64, 4);
    scene.button = MakeTexture(128, 64, 5);
    bool drawn = false;
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT) break;
        const bool exposed = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
        if (!drawn || exposed) {
            Draw(scene, window);
            drawn = true;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
