// The reference of the process benchmarks: a bare SDL2 program that opens the application's
// window (same title, size, flags and renderer) and font, presents one label, says
// "first frame shown" on stderr, then draws the label at most 60 times a second until it is
// ended or its window closed.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Dovrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window != nullptr && renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32);
    if (renderer == nullptr || font == nullptr) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Dovrel", SDL_Color{255, 255, 255, 255});
    SDL_Texture* label = SDL_CreateTextureFromSurface(renderer, text);
    const SDL_Rect at{40, 40, text->w, text->h};
    SDL_FreeSurface(text);
    bool shown = false;
    for (bool running = true; running;) {
        const Uint64 start = SDL_GetTicks64();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            running = running && e.type != SDL_QUIT;
        }
        SDL_SetRenderDrawColor(renderer, 11, 31, 58, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, label, nullptr, &at);
        SDL_RenderPresent(renderer);
        if (!shown) {
            shown = true;
            std::fprintf(stderr, "first frame shown\n");
            std::fflush(stderr);
        }
        const Uint64 spent = SDL_GetTicks64() - start;
        if (spent < 16) {
            SDL_Delay(static_cast<Uint32>(16 - spent));
        }
    }
    SDL_DestroyTexture(label);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
