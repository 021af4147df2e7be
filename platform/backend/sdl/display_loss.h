// A display that goes away under a running reader (the X server ends, the compositor
// quits) ends it the orderly way, saving its settings, instead of Xlib ending the
// process from inside whichever call noticed.
#pragma once

struct SDL_Window;

// Watches the window's display connection where the display system lets a program
// outlive it (X11 through Xlib's exit handler; SDL itself reports a lost Wayland
// display as SDL_QUIT). Does nothing on other systems or an older Xlib.
void WatchDisplayLoss(SDL_Window* window);
// True once the connection is gone: SDL must not be asked to draw, wait or even close
// the window any more (that can hang on a dead X connection).
bool DisplayLost();
void DisplayLossReset();
